#include "ui/logon/ULogonClassInit.h"

#include "core/URttiUtil.h"
#include "ui/framework/UFormClassRegistry.h"
#include "ui/logon/UMsSqlLogonForm.h"
#include "ui/logon/UMysqlLogonForm.h"

namespace larkspan {

void RegisterLogonFormClasses() {
  TFormClassRegistry::Register(GetKindClassName("MsSql", "LogonForm"),
                               [] { return std::make_unique<TMsSqlLogonForm>(); });
  TFormClassRegistry::Register(GetKindClassName("Mysql", "LogonForm"),
                               [] { return std::make_unique<TMysqlLogonForm>(); });
}

}  // namespace larkspan
