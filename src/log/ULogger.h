#pragma once

#include <functional>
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
  friend class TThreadLogDiversion;

  mutable std::mutex mutex_;
  std::vector<TLogAppender*> appenders_;
};

// While it lives, the messages any logger takes on the constructing thread go
// to Sink instead of the logger's sinks (messages no sink would take are
// dropped as before). A worker uses it to keep the lines of one piece of work
// together and write them in one go later. Diversions nest; an empty Sink
// writes through (for replaying what was diverted on the same thread).
class TThreadLogDiversion {
public:
  using TSink = std::function<void(TLogger& logger, TLogLevel level, const std::string& msg)>;

  explicit TThreadLogDiversion(TSink sink);
  ~TThreadLogDiversion();
  TThreadLogDiversion(const TThreadLogDiversion&) = delete;
  TThreadLogDiversion& operator=(const TThreadLogDiversion&) = delete;

private:
  friend class TLogger;
  static TThreadLogDiversion*& Current();

  TSink sink_;
  TThreadLogDiversion* previous_;
};

}  // namespace larkspan
