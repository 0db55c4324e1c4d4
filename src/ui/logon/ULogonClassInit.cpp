/*
 * Registers three dialog factories with TFormClassRegistry: the two per-kind logon forms under
 * their kind class names, and the dual logon dialog, which is built over both published sides.
 */
#include "ui/logon/ULogonClassInit.h"

#include <stdexcept>

#include "core/URttiUtil.h"
#include "db/UDBGlobalStore.h"
#include "ui/framework/UFormClassRegistry.h"
#include "ui/logon/UMsSqlLogonForm.h"
#include "ui/logon/UMysqlLogonForm.h"
#include "ui/logon/UVestmarLogonForm.h"

namespace larkspan {

void RegisterLogonFormClasses() {
  TFormClassRegistry::Register(GetKindClassName("MsSql", "LogonForm"),
                               [] { return std::make_unique<TMsSqlLogonForm>(); });
  TFormClassRegistry::Register(GetKindClassName("Mysql", "LogonForm"),
                               [] { return std::make_unique<TMysqlLogonForm>(); });
  // The sides are read when the dialog is created, not at registration, so they only need to be
  // published before Create. If either side is missing, Create throws std::logic_error.
  TFormClassRegistry::Register(TVestmarLogonForm::ClassName, []() -> std::unique_ptr<QDialog> {
    TDBObjectFactory* source = TDBGlobalStore::SourceDBObjectFactory();
    TDBObjectFactory* target = TDBGlobalStore::TargetDBObjectFactory();
    if (!source || !target) throw std::logic_error("The logon dialog needs the source and the target side");
    return std::make_unique<TVestmarLogonForm>(*source, *target);
  });
}

}  // namespace larkspan
