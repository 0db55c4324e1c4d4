#include "log/ULogger.h"

#include <algorithm>

namespace larkspan {

void TLogger::AddAppender(TLogAppender* appender) { appenders_.push_back(appender); }

void TLogger::RemoveAppender(TLogAppender* appender) {
  std::erase(appenders_, appender);
}

void TLogger::Log(TLogLevel level, const std::string& msg) {
  if (!IsEnabled(level)) return;
  std::string text;
  text.reserve(msg.size() + 8);
  text.append(LogLevelTag(level)).append(msg);
  for (TLogAppender* appender : appenders_) {
    if (level >= appender->Level) appender->Append(text);
  }
}

bool TLogger::IsEnabled(TLogLevel level) const {
  return std::any_of(appenders_.begin(), appenders_.end(),
                     [level](const TLogAppender* a) { return level >= a->Level; });
}

}  // namespace larkspan
