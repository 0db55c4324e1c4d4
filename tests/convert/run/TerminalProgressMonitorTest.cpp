/*
 * Checks the one-line terminal progress display: the text it formats, in-place redraws over a
 * pipe, silence when the descriptor is not a terminal, line endings between items, the redraw
 * throttle, and being driven by a convert status through the log outputer. Each test builds the
 * monitor inside an inner block, so its destructor has run before the output is read. The tests
 * call Reset, SetTotal, Progress and Complete in the order a conversion item would.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <regex>
#include <string>
#include <unistd.h>

#include "common/FileBytes.h"
#include "common/TempFolder.h"
#include "convert/run/UConvertStatus.h"
#include "convert/run/ULogConvertOutputer.h"
#include "convert/run/UTerminalProgressMonitor.h"

namespace larkspan {
namespace {

// Both ends of a pipe, closed with the object.
class Pipe {
public:
  // Both descriptors are close-on-exec and non-blocking. Being non-blocking lets Drain stop when
  // the pipe is empty instead of waiting, because the write end is still open.
  Pipe() {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) throw std::runtime_error("pipe2 failed");
    read_ = fds[0];
    write_ = fds[1];
  }
  ~Pipe() {
    ::close(read_);
    ::close(write_);
  }
  // Copying is deleted so that each descriptor is closed exactly once.
  Pipe(const Pipe&) = delete;
  Pipe& operator=(const Pipe&) = delete;

  int WriteEnd() const { return write_; }
  // Everything written so far.
  std::string Drain() const {
    std::string text;
    char buffer[4096];
    // read returns -1 (EAGAIN) once the non-blocking pipe is empty and 0 once the writer is
    // closed; either ends the loop, so Drain never blocks.
    ssize_t n;
    while ((n = ::read(read_, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<std::size_t>(n));
    return text;
  }

private:
  int read_ = -1;
  int write_ = -1;
};

// A total of -1 drops the "of total" part. The rate is rows times 1000 over elapsed ms, e.g.
// 1234*1000/2000 = 617, and 3,600,000 ms shows as 01:00:00. Zero elapsed yields a rate of 0.
TEST(TerminalProgressMonitor, LineText) {
  EXPECT_EQ(TTerminalProgressMonitor::LineText(1234, 5000, 2000), "1234 of 5000 rows, 617 rows/s, 00:00:02");
  EXPECT_EQ(TTerminalProgressMonitor::LineText(1234, -1, 2000), "1234 rows, 617 rows/s, 00:00:02");
  EXPECT_EQ(TTerminalProgressMonitor::LineText(0, 0, 0), "0 of 0 rows, 0 rows/s, 00:00:00");
  EXPECT_EQ(TTerminalProgressMonitor::LineText(7200000, 8000000, 3600000),
            "7200000 of 8000000 rows, 2000 rows/s, 01:00:00");
}

// Each draw starts with '\r' so it overwrites the line; Progress(0) draws at once, and only
// Complete ends the line with the one newline counted below.
TEST(TerminalProgressMonitor, RedrawsOneLineInPlaceOnATerminal) {
  Pipe pipe;
  {
    TTerminalProgressMonitor monitor(pipe.WriteEnd(), true);
    monitor.Reset();
    monitor.SetTotal(3);
    for (int row = 0; row <= 3; ++row) monitor.Progress(row);
    monitor.SetTotal(3);
    monitor.Complete(3);
  }
  const std::string out = pipe.Drain();
  EXPECT_TRUE(out.starts_with("\r0 of 3 rows, 0 rows/s, 00:00:00")) << out;
  // The rate of the last draw depends on the clock, so only its digits are matched.
  EXPECT_TRUE(std::regex_search(out, std::regex("\r3 of 3 rows, \\d+ rows/s, 00:00:00\n$"))) << out;
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1);
}

// With the terminal flag false, nothing is written, even after a second Reset and Progress, so the
// pipe stays empty.
TEST(TerminalProgressMonitor, WritesNothingWhenNotATerminal) {
  Pipe pipe;
  {
    TTerminalProgressMonitor monitor(pipe.WriteEnd(), false);
    monitor.Reset();
    monitor.SetTotal(100);
    for (int row = 0; row <= 100; ++row) monitor.Progress(row);
    monitor.Complete(100);
    monitor.Reset();
    monitor.Progress(0);
  }
  EXPECT_EQ(pipe.Drain(), "");
}

// Complete's shorter "7 rows" line is padded with spaces over the longer 123456 line before its
// newline. A Reset while a line is open ends that line.
TEST(TerminalProgressMonitor, EachItemGetsItsOwnLineAndShorterLinesBlankTheRest) {
  Pipe pipe;
  {
    TTerminalProgressMonitor monitor(pipe.WriteEnd(), true);
    monitor.Reset();
    monitor.SetTotal(-1);
    monitor.Progress(123456);
    monitor.Complete(7);
    // An item that failed before its end: the next item starts a new line.
    monitor.Reset();
    monitor.SetTotal(5);
    monitor.Progress(0);
    monitor.Reset();
    // A line left open is ended when the monitor goes.
    monitor.Progress(0);
  }
  const std::string out = pipe.Drain();
  EXPECT_TRUE(std::regex_match(out, std::regex("\r123456 rows, \\d+ rows/s, 00:00:00"
                                               "\r7 rows, \\d+ rows/s, 00:00:00 +\n"
                                               "\r0 of 5 rows, 0 rows/s, 00:00:00\n"
                                               "\r0 rows, 0 rows/s, 00:00:00\n")))
      << out;
}

// A row loop calls Progress for every row; the line is redrawn at most
// every 200 ms however fast the rows come.
TEST(TerminalProgressMonitor, ThrottlesTheRedrawOfAFastRowLoop) {
  // A regular file keeps every byte however many draws arrive, since nothing reads until the
  // monitor is gone.
  test::TempFolder folder;
  const std::string path = folder.File("terminal");
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(fd, 0);
  const auto begin = std::chrono::steady_clock::now();
  {
    TTerminalProgressMonitor monitor(fd, true);
    monitor.Reset();
    monitor.SetTotal(300000);
    for (int row = 0; row <= 300000; ++row) monitor.Progress(row);
    monitor.Complete(300000);
  }
  const auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - begin);
  ::close(fd);
  const std::string out = test::ReadBytes(path);
  // Each draw begins with '\r'. At least the first and the last draw happen, and at most one more
  // per whole 200 ms measured: 450 ms allows 2 + 450/200 = 4.
  const auto draws = std::count(out.begin(), out.end(), '\r');
  EXPECT_GE(draws, 2);
  EXPECT_LE(draws, 2 + spent.count() / 200) << "in " << spent.count() << " ms";
  EXPECT_NE(out.find("\r300000 of 300000 rows, "), std::string::npos);
  EXPECT_TRUE(out.ends_with("\n"));
}

// The command line's outputer drives the live line from the status and
// keeps it out of its log file.
TEST(TerminalProgressMonitor, FollowsTheStatusThroughTheLogOutputer) {
  test::TempFolder folder;
  Pipe pipe;
  TConvertStatus status;
  {
    // Declared before the outputer, the monitor is destroyed after it; status sits outside the
    // block, so it outlives the outputer that holds its address.
    TTerminalProgressMonitor monitor(pipe.WriteEnd(), true);
    TLogConvertOutputer outputer;
    outputer.SetFileName(folder.File("run.log"));
    outputer.SetProgressMonitor(&monitor);
    outputer.SetStatus(&status);
    outputer.AttachStatus();
    // TotalRows is set before the start event, which is why the first line reads "0 of 2".
    status.TotalRows = 2;
    status.Reset();
    status.FireStart();
    status.ConvertedRows = 1;
    status.FireProgress();
    status.ConvertedRows = 2;
    status.FireProgress();
    status.FireEnd();
  }
  const std::string out = pipe.Drain();
  EXPECT_TRUE(out.starts_with("\r0 of 2 rows, 0 rows/s, 00:00:00")) << out;
  EXPECT_TRUE(std::regex_search(out, std::regex("\r2 of 2 rows, \\d+ rows/s, 00:00:00\n$"))) << out;
  // The log file gets the summary line but none of the live "rows/s" text.
  const std::string log = test::ReadBytes(folder.File("run.log"));
  EXPECT_EQ(log.find("rows/s"), std::string::npos) << log;
  EXPECT_NE(log.find("2 records    Elapsed: 00:00:00"), std::string::npos) << log;
}

}  // namespace
}  // namespace larkspan
