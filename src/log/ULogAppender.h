#pragma once

#include <string>
#include <string_view>

namespace larkspan {

// Ordered lowest first; a sink takes every message at or above its Level.
enum class TLogLevel { Debug = 0, Info = 1, Warn = 2, Error = 3, Fatal = 4 };

// The tag put in front of every message text, ending with a tab.
std::string_view LogLevelTag(TLogLevel level);

// A log sink. Loggers hold sinks by reference only: whoever creates a sink
// frees it, after detaching it from every logger it was added to.
class TLogAppender {
public:
  virtual ~TLogAppender() = default;

  TLogLevel Level = TLogLevel::Debug;

  // Text is the tagged message.
  virtual void Append(const std::string& text) = 0;
};

}  // namespace larkspan
