#pragma once

#include <cstdint>
#include <string>

namespace larkspan {

// The window's part of a progress monitor: a progress bar, a status label,
// a percent label and an error label. The window implements it; every
// change is painted at once, since the window only processes its messages
// between rows. The status and error labels also show their text as a hint
// (long texts stay readable), and the error label is blue.
class TProgressDisplay {
public:
  virtual ~TProgressDisplay() = default;

  virtual void SetBarMaximum(std::int64_t maximum) = 0;
  virtual void SetBarPosition(std::int64_t position) = 0;
  virtual void SetPercentText(const std::string& text) = 0;
  virtual void SetStatusText(const std::string& text) = 0;
  virtual void SetErrorText(const std::string& text) = 0;
};

}  // namespace larkspan
