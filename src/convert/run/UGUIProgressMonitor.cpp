/*
 * Turns the copy's counts into a bar position, a percent and a status line with elapsed and
 * estimated remaining time, writing to the bound display when there is one. SetTotal decides
 * whether the total is known. For an unknown total, Progress and Complete stretch the bar's
 * maximum so the position never runs past it.
 */
#include "convert/run/UGUIProgressMonitor.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "convert/run/UProgressDisplay.h"
#include "convert/run/UTickCount.h"

namespace larkspan {

void TGUIProgressMonitor::Bind(TProgressDisplay* display) {
  display_ = display;
  Unit = "records";
  Reset();
}

void TGUIProgressMonitor::SetTotal(std::int64_t count) {
  totalUnknown_ = count < 0;
  // A negative count marks the total unknown and leaves the bar's maximum at 0 until Progress
  // stretches it.
  barMaximum_ = totalUnknown_ ? 0 : count;
  if (display_) display_->SetBarMaximum(barMaximum_);
  total_ = count;
}

void TGUIProgressMonitor::Progress(std::int64_t count) {
  // With a step of 100, counts 100 and 200 refresh, while 150 returns at once.
  if (count % step_ != 0) return;
  if (totalUnknown_) {
    // One more than the count keeps the bar just short of full while the end is unknown.
    barMaximum_ = count + 1;
    if (display_) display_->SetBarMaximum(barMaximum_);
  }
  ShowPosition(count);
  ShowPercent(count);
  // A total of 0 or -1 shows as "> count".
  const std::string totalText = total_ > 0 ? std::to_string(total_) : "> " + std::to_string(count);
  const std::int64_t elapsed = TickCount() - StartTick;
  // Only a known total gives an estimate; an unknown one (-1) would give a
  // negative time.
  std::int64_t remaining = 0;
  if (count != 0 && total_ > 0) {
    const double done = static_cast<double>(count) / static_cast<double>(total_);
    // Elapsed time divided by the fraction done gives the whole time: 250 of 1000 rows in 2000 ms
    // gives 8000 ms, so 6000 ms remain.
    remaining = std::max<std::int64_t>(0, static_cast<std::int64_t>(static_cast<double>(elapsed) / done) - elapsed);
  }
  SetStatusText(std::to_string(count) + " " + Unit + " / " + totalText + " " + Unit +
                "    Elapsed: " + FormatElapsed(elapsed) + "    Remaining: " + FormatElapsed(remaining));
}

void TGUIProgressMonitor::Complete(std::int64_t count) {
  if (totalUnknown_) {
    // At the end an unknown total becomes the final count, so the bar shows full.
    barMaximum_ = count;
    if (display_) display_->SetBarMaximum(barMaximum_);
  }
  ShowPosition(count);
  ShowPercent(count);
}

void TGUIProgressMonitor::Reset() {
  statusText_.clear();
  if (!display_) return;
  display_->SetBarPosition(0);
  display_->SetStatusText("");
  display_->SetPercentText("");
  display_->SetErrorText("");
}

void TGUIProgressMonitor::SetErrorText(const std::string& text) {
  if (display_) display_->SetErrorText(text);
}

void TGUIProgressMonitor::SetStatusText(const std::string& text) {
  statusText_ = text;
  if (display_) display_->SetStatusText(text);
}

void TGUIProgressMonitor::AppendStatusText(const std::string& text) { SetStatusText(statusText_ + "    " + text); }

void TGUIProgressMonitor::ShowPosition(std::int64_t count) {
  // The clamp keeps the position inside the bar for a count past the total, and for any count
  // while the maximum is still 0.
  if (display_) display_->SetBarPosition(std::clamp<std::int64_t>(count, 0, std::max<std::int64_t>(barMaximum_, 0)));
}

void TGUIProgressMonitor::ShowPercent(std::int64_t count) {
  if (!display_ || total_ <= 0) return;
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%.0f %%",
                std::round(static_cast<double>(count) * 100.0 / static_cast<double>(total_)));
  display_->SetPercentText(buffer);
}

}  // namespace larkspan
