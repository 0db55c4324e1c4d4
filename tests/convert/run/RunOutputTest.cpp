/*
 * Tests the text a run produces. It checks how elapsed time is formatted, the ConvertStatus rules
 * for events with no handler and for Reset, the run log's contents and file mode, the progress
 * step for each total, and the window's summary and error labels. kSummaryCases feeds the log test
 * and the window test, so each case fixes both renderings of the same ended status. Timestamps are
 * replaced with "[T]" before the log is compared.
 */
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "common/FileBytes.h"
#include "common/TempFolder.h"
#include "convert/run/UConvertStatus.h"
#include "convert/run/ULogConvertOutputer.h"
#include "convert/run/UProgressConvertOutputer.h"
#include "convert/run/UTickCount.h"

namespace larkspan {
namespace {

TEST(FormatElapsed, HoursMinutesAndRoundedSeconds) {
  const struct {
    std::int64_t milliseconds;
    const char* text;
  } cases[] = {
      {0, "00:00:00"},
      {499, "00:00:00"},
      {500, "00:00:00"},  // a tie goes to the even second
      {1500, "00:00:02"},
      {2500, "00:00:02"},
      {2501, "00:00:03"},
      {59499, "00:00:59"},
      {59600, "00:00:60"},  // seconds round after the minutes are taken
      {61000, "00:01:01"},
      {3723400, "01:02:03"},
      {3599999, "00:59:60"},
      {360000000, "100:00:00"},
      {-5, "00:00:00"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatElapsed(c.milliseconds), c.text) << c.milliseconds;
}

TEST(ConvertStatus, EventsWithoutHandlersAreSkippedAndResetStartsAFreshRun) {
  TConvertStatus status;
  // With no handlers attached, each Fire call and each setter must return without effect.
  status.FireStart();
  status.FireProgress();
  status.FireEnd();
  status.SetLastError("e");
  status.SetStopMessage("m");

  std::vector<std::string> fired;
  // The handlers read the status fields, so each setter must store its text before it calls the
  // handler.
  status.OnError = [&] { fired.push_back("error:" + status.LastError); };
  status.OnMessage = [&] { fired.push_back("message:" + status.StopMessage); };
  status.SetLastError("bad row");
  status.SetStopMessage("limit");
  EXPECT_EQ(fired, (std::vector<std::string>{"error:bad row", "message:limit"}));

  status.TotalRows = 10;
  status.ConvertedRows = 7;
  status.ErrorCount = 2;
  status.SkippedRows = 1;
  status.WrittenRows = 6;
  status.SourceDesc = "src";
  status.StartTick = TickCount() - 5000;
  // Reset keeps TotalRows and SourceDesc, zeroes the four counters, clears both texts and restarts
  // the clock, so the elapsed time falls below 5 000 ms.
  status.Reset();
  EXPECT_EQ(status.TotalRows, 10);
  EXPECT_EQ(status.ConvertedRows + status.ErrorCount + status.SkippedRows + status.WrittenRows, 0);
  EXPECT_EQ(status.LastError, "");
  EXPECT_EQ(status.StopMessage, "");
  EXPECT_EQ(status.SourceDesc, "src");
  EXPECT_LT(status.GetElapsed(), 5000);

  status.DetachHandlers();
  status.SetLastError("after detach");
  // After DetachHandlers, setting an error no longer reaches the handler.
  EXPECT_EQ(fired.size(), 2u);
}

// The file's lines with each timestamp replaced by "[T]".
std::string LinesWithoutTime(const std::string& fileName) {
  // Matches a bracketed date and time with milliseconds, followed by a space.
  static const std::regex stamp(R"(\[\d{4}-\d\d-\d\d \d\d:\d\d:\d\d:\d{3}\] )");
  return std::regex_replace(test::ReadBytes(fileName), stamp, "[T] ");
}

struct SummaryCase {
  const char* name;
  std::int64_t converted, errors, skipped;
  const char* sourceDesc;
  const char* destDesc;
  // Log lines end in CRLF. Both descriptions are logged only when both are non-empty, as the "one
  // description missing" case shows.
  const char* logLines;  // the file's lines at the end of the item
  const char* windowSummary;
};

// In the window summary, the description pair is followed by four spaces; the failed and skipped
// counts are appended only when they are non-zero.
const SummaryCase kSummaryCases[] = {
    {"clean run with descriptions", 8, 0, 0, "Table [dbo].[a]", "Table `a`",
     "[T] Table [dbo].[a]\r\n[T] Table `a`\r\n[T] 8 records    Elapsed: 01:02:03\r\n",
     "8 records,    Elapsed: 01:02:03.    Table [dbo].[a],    Table `a`.    "},
    {"failed rows", 8, 2, 0, "src", "dst",
     "[T] src\r\n[T] dst\r\n[T] 8 records    Elapsed: 01:02:03.  2 rows can not convert.\r\n",
     "8 records,    Elapsed: 01:02:03.    src,    dst.    2 rows can not convert."},
    {"one description missing", 5, 0, 0, "src", "",
     "[T] 5 records    Elapsed: 01:02:03\r\n", "5 records,    Elapsed: 01:02:03.    "},
    {"skipped rows", 8, 0, 3, "", "",
     "[T] 8 records    Elapsed: 01:02:03.  3 rows skipped.\r\n",
     "8 records,    Elapsed: 01:02:03.    3 rows skipped."},
    {"failed and skipped rows", 8, 2, 3, "", "",
     "[T] 8 records    Elapsed: 01:02:03.  2 rows can not convert.  3 rows skipped.\r\n",
     "8 records,    Elapsed: 01:02:03.    2 rows can not convert.    3 rows skipped."},
};

// A status whose run began 1 h 2 min 3.4 s ago.
void EndedRun(TConvertStatus& status, const SummaryCase& c) {
  status.ConvertedRows = c.converted;
  status.ErrorCount = c.errors;
  status.SkippedRows = c.skipped;
  status.SourceDesc = c.sourceDesc;
  status.DestDesc = c.destDesc;
  // 3 723 400 ms is 1 h 2 min 3.4 s, which formats as 01:02:03; MarkEnd then freezes the elapsed
  // time.
  status.StartTick = TickCount() - 3723400;
  status.MarkEnd();
}

TEST(LogConvertOutputer, WritesErrorsTheStopMessageAndTheSummaryInOrder) {
  test::TempFolder folder;
  TConvertStatus status;
  TLogConvertOutputer outputer;
  outputer.SetFileName(folder.File("run.log"));
  outputer.SetStatus(&status);
  outputer.AttachStatus();

  status.TotalRows = 10;
  status.Reset();
  status.FireStart();
  status.ConvertedRows = 1;
  status.FireProgress();
  status.ErrorCount = 1;
  // A multi-line error is logged as one entry, with its inner CRLFs kept and one timestamp at its
  // start.
  status.SetLastError("Write Data Error, at:  Row 2\r\nCol: 0  Value: x  Length: 1\r\n\r\nDuplicate entry");
  status.ErrorCount = 2;
  status.SetLastError("Read Data Error, at:  Row 3\r\nbad bytes");
  // The stop message is logged after the errors and before the descriptions and summary.
  status.SetStopMessage("Maxinum error count (1) exceeded. ");
  EndedRun(status, kSummaryCases[1]);
  status.FireEnd();

  EXPECT_EQ(LinesWithoutTime(outputer.FileName()),
            "[T] Write Data Error, at:  Row 2\r\nCol: 0  Value: x  Length: 1\r\n\r\nDuplicate entry\r\n"
            "[T] Read Data Error, at:  Row 3\r\nbad bytes\r\n"
            "[T] Maxinum error count (1) exceeded. \r\n"
            "[T] src\r\n[T] dst\r\n"
            "[T] 8 records    Elapsed: 01:02:03.  2 rows can not convert.\r\n");
}

TEST(LogConvertOutputer, SummaryLinesOfAnItem) {
  for (const auto& c : kSummaryCases) {
    // Each case gets a new folder and outputer, so each log holds only that case's end lines.
    test::TempFolder folder;
    TConvertStatus status;
    TLogConvertOutputer outputer;
    outputer.SetFileName(folder.File("run.log"));
    outputer.SetStatus(&status);
    outputer.AttachStatus();
    EndedRun(status, c);
    status.FireEnd();
    EXPECT_EQ(LinesWithoutTime(outputer.FileName()), c.logLines) << c.name;
  }
}

TEST(LogConvertOutputer, WithoutFileNameWritesNothing) {
  test::TempFolder folder;
  TConvertStatus status;
  TLogConvertOutputer outputer;
  outputer.SetStatus(&status);
  outputer.AttachStatus();
  EndedRun(status, kSummaryCases[0]);
  // With no file name set, ending the item and logging an error must not throw.
  EXPECT_NO_THROW(status.FireEnd());
  EXPECT_NO_THROW(status.SetLastError("x"));
}

// Row values reach the run log through the error lines, so a log file the
// outputer creates is its owner's only; one the user made keeps its mode.
TEST(Outputer, CreatesItsFileReadableByItsOwnerOnly) {
  test::TempFolder folder;
  // A umask of 022 alone would leave a new file with mode 0644, so 0600 can only come from the
  // outputer.
  const mode_t savedMask = ::umask(022);
  TLogConvertOutputer outputer;
  outputer.SetFileName(folder.File("new.log"));
  outputer.Output("Set Value Error, at  Row 7, Col: 2 [salary], Value: 5000");
  test::WriteBytes(folder.File("existing.log"), "");
  ::chmod(folder.File("existing.log").c_str(), 0640);
  outputer.SetFileName(folder.File("existing.log"));
  outputer.Output("line");
  ::umask(savedMask);

  struct stat created {}, existing {};
  ASSERT_EQ(::stat(folder.File("new.log").c_str(), &created), 0);
  ASSERT_EQ(::stat(folder.File("existing.log").c_str(), &existing), 0);
  EXPECT_EQ(created.st_mode & 0777, 0600u);
  EXPECT_EQ(existing.st_mode & 0777, 0640u);
  // The existing empty file is appended to, not replaced.
  EXPECT_EQ(LinesWithoutTime(folder.File("existing.log")), "[T] line\r\n");
}

TEST(ProgressConvertOutputer, StepFollowsTheRowCount) {
  const struct {
    std::int64_t total, step;
  } cases[] = {{-1, 1}, {0, 1}, {99, 1}, {100, 1}, {101, 2}, {250, 3}, {10000, 100}, {10001, 100}, {5000000, 100}};
  for (const auto& c : cases) EXPECT_EQ(TProgressConvertOutputer::StepFor(c.total), c.step) << c.total;
}

TEST(ProgressConvertOutputer, SummaryAndErrorTextForTheWindow) {
  for (const auto& c : kSummaryCases) {
    TConvertStatus status;
    EndedRun(status, c);
    EXPECT_EQ(TProgressConvertOutputer::Summary(status), c.windowSummary) << c.name;
  }
  TConvertStatus status;
  EXPECT_EQ(TProgressConvertOutputer::ErrorText(status), "");
  status.StopMessage = "Maxinum error count (50) exceeded. ";
  EXPECT_EQ(TProgressConvertOutputer::ErrorText(status), "Maxinum error count (50) exceeded. ");
  status.LastError = "x";
  // When LastError is set, "Error, please see log." and four spaces go before the stop message;
  // with neither text set, the result is empty.
  EXPECT_EQ(TProgressConvertOutputer::ErrorText(status),
            "Error, please see log.    Maxinum error count (50) exceeded. ");
}

}  // namespace
}  // namespace larkspan
