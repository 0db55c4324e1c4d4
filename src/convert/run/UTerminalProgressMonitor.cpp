/*
 * Draws one self-overwriting progress line per item on a file descriptor, and only when that
 * descriptor is a terminal. Progress counts rows down to the next clock reading and sets the
 * number of rows between readings from how far apart the readings were. It redraws when no line is
 * open or enough time has passed. Complete draws the final state and ends the line, and Reset
 * starts the next item on fresh counters.
 */
#include "convert/run/UTerminalProgressMonitor.h"

#include <algorithm>
#include <cerrno>
#include <unistd.h>

#include "convert/run/UTickCount.h"

namespace larkspan {
namespace {

using namespace std::chrono_literals;

constexpr auto kRedrawInterval = 200ms;
// Clock readings closer than this make the rows between readings double,
// farther ones halve them.
constexpr auto kCheckTooSoon = 20ms;
// Readings 20 to 50 ms apart leave the number of rows between readings as it is.
constexpr auto kCheckTooLate = 50ms;
// Doubling stops here, so the count runs 1, 2, 4 ... 256 rows per clock reading.
constexpr std::int64_t kMaxRowsBetweenChecks = 256;

}  // namespace

TTerminalProgressMonitor::TTerminalProgressMonitor(int fd, bool isTerminal)
    : fd_(fd), isTerminal_(isTerminal), start_(Clock::now()), lastCheck_(start_), lastDraw_(start_) {}

TTerminalProgressMonitor TTerminalProgressMonitor::ForStandardError() {
  return TTerminalProgressMonitor(STDERR_FILENO, ::isatty(STDERR_FILENO) == 1);
}

TTerminalProgressMonitor::TTerminalProgressMonitor(TTerminalProgressMonitor&& other) noexcept
    : fd_(other.fd_),
      isTerminal_(other.isTerminal_),
      total_(other.total_),
      start_(other.start_),
      lastCheck_(other.lastCheck_),
      lastDraw_(other.lastDraw_),
      lineOpen_(other.lineOpen_),
      lastLength_(other.lastLength_),
      rowsBetweenChecks_(other.rowsBetweenChecks_),
      rowsUntilCheck_(other.rowsUntilCheck_) {
  // The moved-from object must not write a second newline from its destructor.
  other.lineOpen_ = false;
}

TTerminalProgressMonitor::~TTerminalProgressMonitor() { EndLine(); }

// Any negative count is stored as -1, which LineText reads as an unknown total.
void TTerminalProgressMonitor::SetTotal(std::int64_t count) { total_ = count < 0 ? -1 : count; }

void TTerminalProgressMonitor::Progress(std::int64_t count) {
  // With rowsUntilCheck_ at 1, the decrement reaches 0 and the clock is read, so a count of N
  // reads the clock on every Nth call.
  if (!isTerminal_ || --rowsUntilCheck_ > 0) return;
  const Clock::time_point now = Clock::now();
  const auto sinceCheck = now - lastCheck_;
  if (sinceCheck < kCheckTooSoon) {
    rowsBetweenChecks_ = std::min(rowsBetweenChecks_ * 2, kMaxRowsBetweenChecks);
  } else if (sinceCheck > kCheckTooLate) {
    rowsBetweenChecks_ = std::max<std::int64_t>(rowsBetweenChecks_ / 2, 1);
  }
  lastCheck_ = now;
  rowsUntilCheck_ = rowsBetweenChecks_;
  // Right after Reset no line is open, so the first clock reading draws at once.
  if (!lineOpen_ || now - lastDraw_ >= kRedrawInterval) Draw(count, now);
}

void TTerminalProgressMonitor::Complete(std::int64_t count) {
  if (!isTerminal_) return;
  Draw(count, Clock::now());
  EndLine();
}

void TTerminalProgressMonitor::Reset() {
  EndLine();
  total_ = -1;
  start_ = Clock::now();
  lastCheck_ = start_;
  lastDraw_ = start_;
  lastLength_ = 0;
  rowsBetweenChecks_ = 1;
  rowsUntilCheck_ = 1;
}

void TTerminalProgressMonitor::EndLine() {
  if (!lineOpen_) return;
  Write("\n");
  lineOpen_ = false;
  lastLength_ = 0;
}

std::string TTerminalProgressMonitor::LineText(std::int64_t count, std::int64_t total,
                                               std::int64_t elapsedMilliseconds) {
  // For example, 1234 rows after 2000 ms give 617 rows/s; zero elapsed time gives 0 instead of
  // dividing by zero.
  const std::int64_t perSecond = elapsedMilliseconds > 0 ? count * 1000 / elapsedMilliseconds : 0;
  std::string text = std::to_string(count);
  if (total >= 0) text += " of " + std::to_string(total);
  text += " rows, " + std::to_string(perSecond) + " rows/s, " + FormatElapsed(elapsedMilliseconds);
  return text;
}

void TTerminalProgressMonitor::Draw(std::int64_t count, Clock::time_point now) {
  const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(now - start_).count();
  std::string line = "\r" + LineText(count, total_, elapsed);
  // The length leaves out the leading "\r". If the previous line was 30 characters and this one is
  // 25, five blanks follow.
  const std::size_t length = line.size() - 1;
  // Blanks over the rest of a longer previous line.
  if (length < lastLength_) line.append(lastLength_ - length, ' ');
  Write(line);
  lastLength_ = length;
  lastDraw_ = now;
  lineOpen_ = true;
}

void TTerminalProgressMonitor::Write(const std::string& text) const {
  // The display must never fail the run, so write errors are dropped.
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd_, text.data() + done, text.size() - done);
    // An interrupted write is retried, and a partial one goes on from where it stopped; a zero
    // result or any other error drops the rest.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

}  // namespace larkspan
