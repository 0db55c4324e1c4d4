#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

#include "convert/run/UProgressMonitor.h"

namespace larkspan {

// A live line per item for an unattended run watched in a terminal: rows
// done, "of N" when the total is known, rows per second and the elapsed
// time, redrawn in place with a carriage return at most every 200 ms. It
// writes nothing when its output is not a terminal (cron, pipes), and never
// into the run's log.
//
// Progress is called for every row: it only counts down until the next
// clock reading, and the rows between readings follow the row rate, so a
// fast copy reads the clock rarely and a slow one still redraws in time.
class TTerminalProgressMonitor : public TProgressMonitor {
public:
  // fd is not owned; isTerminal says whether it is a terminal (isatty).
  TTerminalProgressMonitor(int fd, bool isTerminal);
  // Standard error, drawn on only when it is a terminal.
  static TTerminalProgressMonitor ForStandardError();
  // Ends a line left open by an item that did not complete.
  ~TTerminalProgressMonitor() override;

  TTerminalProgressMonitor(const TTerminalProgressMonitor&) = delete;
  TTerminalProgressMonitor& operator=(const TTerminalProgressMonitor&) = delete;
  TTerminalProgressMonitor(TTerminalProgressMonitor&& other) noexcept;
  TTerminalProgressMonitor& operator=(TTerminalProgressMonitor&&) = delete;

  bool IsTerminal() const { return isTerminal_; }

  // -1: unknown. Keeps the item's clock running.
  void SetTotal(std::int64_t count) override;
  void Progress(std::int64_t count) override;
  // Draws the final state and ends the line.
  void Complete(std::int64_t count) override;
  // A new item: ends an open line and restarts the clock.
  void Reset() override;
  // The log carries these texts.
  void SetErrorText(const std::string&) override {}
  void SetStatusText(const std::string&) override {}

  // Ends the current line, if one is open.
  void EndLine();

  // "1234 of 5000 rows, 617 rows/s, 00:00:02"; total -1 leaves out "of".
  static std::string LineText(std::int64_t count, std::int64_t total, std::int64_t elapsedMilliseconds);

private:
  using Clock = std::chrono::steady_clock;

  void Draw(std::int64_t count, Clock::time_point now);
  void Write(const std::string& text) const;

  int fd_;
  bool isTerminal_;
  std::int64_t total_ = -1;
  Clock::time_point start_;
  Clock::time_point lastCheck_;
  Clock::time_point lastDraw_;
  bool lineOpen_ = false;
  std::size_t lastLength_ = 0;
  std::int64_t rowsBetweenChecks_ = 1;
  std::int64_t rowsUntilCheck_ = 1;
};

}  // namespace larkspan
