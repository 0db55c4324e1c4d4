#pragma once

#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

#include "log/ULogAppender.h"

namespace larkspan {

// Keeps messages in memory for dialogs and error checks. The text is bounded
// by MaxLength characters, but only measured once every 1001 messages, so it
// may grow beyond the cap in between.
// Append, GetText and Clear may be called from different threads.
class TMemoryLogAppender : public TLogAppender {
public:
  std::vector<std::string> Lines;  // read directly only while no one logs
  std::size_t MaxLength = 0;  // characters; 0 = no cap
  int AppendCount = 0;        // messages since the last length check

  void Append(const std::string& text) override;
  // Entries joined by CR LF, with a trailing CR LF.
  std::string GetText() const;
  void Clear();

private:
  void TrimToMaxLength();
  std::string TextLocked() const;

  mutable std::mutex mutex_;
};

}  // namespace larkspan
