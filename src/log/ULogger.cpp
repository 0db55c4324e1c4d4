/*
 * Manages each logger's sink list and sends messages to the sinks, under the logger's mutex. Log
 * first checks whether the current thread has a diversion with a sink. If it does, the untagged
 * message goes there, but only when some sink would accept its level. Otherwise the message is
 * tagged once and handed to each sink whose Level it reaches. Diversions form a per-thread stack
 * through a thread-local pointer.
 */
#include "log/ULogger.h"

#include <algorithm>

namespace larkspan {

void TLogger::AddAppender(TLogAppender* appender) {
  std::lock_guard lock(mutex_);
  appenders_.push_back(appender);
}

void TLogger::RemoveAppender(TLogAppender* appender) {
  std::lock_guard lock(mutex_);
  // Removes every copy of the pointer, so a sink that was added twice is fully detached.
  std::erase(appenders_, appender);
}

void TLogger::Log(TLogLevel level, const std::string& msg) {
  // A diversion with an empty sink falls through to the normal path, which is how diverted lines
  // are replayed.
  if (const TThreadLogDiversion* diversion = TThreadLogDiversion::Current(); diversion && diversion->sink_) {
    if (IsEnabled(level)) diversion->sink_(*this, level, msg);
    return;
  }
  std::lock_guard lock(mutex_);
  const bool wanted = std::any_of(appenders_.begin(), appenders_.end(),
                                  [level](const TLogAppender* a) { return level >= a->Level; });
  // Returns before the tagged text is built when no sink would accept this level.
  if (!wanted) return;
  std::string text;
  text.reserve(msg.size() + 8);
  text.append(LogLevelTag(level)).append(msg);
  for (TLogAppender* appender : appenders_) {
    if (level >= appender->Level) appender->Append(text);
  }
}

bool TLogger::IsEnabled(TLogLevel level) const {
  std::lock_guard lock(mutex_);
  return std::any_of(appenders_.begin(), appenders_.end(),
                     [level](const TLogAppender* a) { return level >= a->Level; });
}

TThreadLogDiversion*& TThreadLogDiversion::Current() {
  thread_local TThreadLogDiversion* current = nullptr;
  return current;
}

TThreadLogDiversion::TThreadLogDiversion(TSink sink) : sink_(std::move(sink)), previous_(Current()) {
  // The constructor pushes this diversion and the destructor pops it. Diversions must therefore be
  // destroyed in reverse order, on the thread that created them.
  Current() = this;
}

TThreadLogDiversion::~TThreadLogDiversion() { Current() = previous_; }

}  // namespace larkspan
