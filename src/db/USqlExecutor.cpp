#include "db/USqlExecutor.h"

#include <stdexcept>

#include "db/USqlPasswordMask.h"
#include "log/ULog.h"
#include "platform/data/Script.h"

namespace larkspan {

bool TUniSqlExecutor::Execute(const std::string& sql) {
  TLogger& log = TLog::GetGlobalLogger();
  // Scripts create users and logins: their passwords never reach a log.
  if (log.IsEnabled(TLogLevel::Debug)) log.Debug(MaskSqlPasswords(sql));
  if (!connection_) throw std::runtime_error("TUniSqlExecutor: no connection");
  data::TScript script(*connection_);
  script.SetSQL(sql);
  script.Execute();  // stops at the first failing statement with its error
  return true;
}

}  // namespace larkspan
