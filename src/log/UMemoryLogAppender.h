#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "log/ULogAppender.h"

namespace larkspan {

// Keeps messages in memory for dialogs and error checks. The text is bounded
// by MaxLength characters, but only measured once every 1001 messages, so it
// may grow beyond the cap in between.
class TMemoryLogAppender : public TLogAppender {
public:
  std::vector<std::string> Lines;
  std::size_t MaxLength = 0;  // characters; 0 = no cap
  int AppendCount = 0;        // messages since the last length check

  void Append(const std::string& text) override;
  // Entries joined by CR LF, with a trailing CR LF.
  std::string GetText() const;
  void Clear();

private:
  void TrimToMaxLength();
};

}  // namespace larkspan
