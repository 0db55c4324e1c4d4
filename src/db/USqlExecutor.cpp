#include "db/USqlExecutor.h"

#include <stdexcept>

#include "log/ULog.h"
#include "platform/data/Script.h"

namespace larkspan {

bool TUniSqlExecutor::Execute(const std::string& sql) {
  TLog::GetGlobalLogger().Debug(sql);
  if (!connection_) throw std::runtime_error("TUniSqlExecutor: no connection");
  data::TScript script(*connection_);
  script.SetSQL(sql);
  script.Execute();  // stops at the first failing statement with its error
  return true;
}

}  // namespace larkspan
