#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "log/ULogAppender.h"

namespace larkspan {

// Fans each message out to its sinks in the order they were attached.
// The SSH tunnel's thread logs too, so attaching, detaching and logging are
// serialised per logger.
class TLogger {
public:
  // No duplicate check: a sink added twice receives every message twice.
  void AddAppender(TLogAppender* appender);
  // Detaches every attachment of the sink; its owner calls this before freeing it.
  void RemoveAppender(TLogAppender* appender);

  void Log(TLogLevel level, const std::string& msg);
  void Debug(const std::string& msg) { Log(TLogLevel::Debug, msg); }
  void Info(const std::string& msg) { Log(TLogLevel::Info, msg); }
  void Warn(const std::string& msg) { Log(TLogLevel::Warn, msg); }
  void Error(const std::string& msg) { Log(TLogLevel::Error, msg); }

  // True when some sink would take a message of this level, so callers can
  // skip building an expensive message nobody reads.
  bool IsEnabled(TLogLevel level) const;

private:
  mutable std::mutex mutex_;
  std::vector<TLogAppender*> appenders_;
};

}  // namespace larkspan
