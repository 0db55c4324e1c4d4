#pragma once

#include <cstdint>
#include <string>

#include "convert/run/UProgressMonitor.h"

namespace larkspan {

class TProgressDisplay;

// Drives the window's progress bar and labels: counts, percent, elapsed and
// remaining time, refreshed every Step counts so that painting does not slow
// the copy. Without a display it only keeps its state.
class TGUIProgressMonitor : public TProgressMonitor {
public:
  // The word after counts; "records" after Bind.
  std::string Unit;
  // TickCount() when the counted work began.
  std::int64_t StartTick = 0;

  // Not owned. Sets Unit to "records" and resets the display.
  void Bind(TProgressDisplay* display);

  std::int64_t Step() const { return step_; }
  // 0 (or less) gives 1.
  void SetStep(std::int64_t step) { step_ = step > 0 ? step : 1; }
  std::int64_t Total() const { return total_; }
  bool IsTotalUnknown() const { return totalUnknown_; }

  void SetTotal(std::int64_t count) override;
  // Refreshes only when count is a multiple of Step.
  void Progress(std::int64_t count) override;
  void Complete(std::int64_t count) override;
  void Reset() override;
  void SetErrorText(const std::string& text) override;
  void SetStatusText(const std::string& text) override;
  // The status text, four blanks, then text.
  void AppendStatusText(const std::string& text);

private:
  void ShowPosition(std::int64_t count);
  void ShowPercent(std::int64_t count);

  TProgressDisplay* display_ = nullptr;
  std::int64_t step_ = 1;
  std::int64_t total_ = 0;
  bool totalUnknown_ = false;
  std::int64_t barMaximum_ = 0;
  std::string statusText_;
};

}  // namespace larkspan
