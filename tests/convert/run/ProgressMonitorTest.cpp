/*
 * Tests what the progress outputers show in a window. A fixture connects a convert status to
 * TProgressConvertOutputer, whose display and memo record every call, then drives it through the
 * start, progress and end events and through Clear. Each Start sets TotalRows before Reset and
 * FireStart, so the outputer sees the total when it picks its step and bar maximum. Two standalone
 * tests cover how TGUIProgressMonitor clamps the bar and how TProgressBatchOutputer counts only
 * the items that did not fail.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "convert/run/UConvertStatus.h"
#include "convert/run/UOutputMemo.h"
#include "convert/run/UProgressBatchOutputer.h"
#include "convert/run/UProgressConvertOutputer.h"
#include "convert/run/UProgressDisplay.h"
#include "convert/run/UTickCount.h"

namespace larkspan {
namespace {

// What the window would show, and how often the status label was set.
struct RecordingDisplay : TProgressDisplay {
  // -99 is a value the outputer never writes, so a check tells a setter that was never called
  // apart from one that wrote 0 or 1.
  std::int64_t maximum = -99, position = -99;
  std::string percent, status, error;
  // Counts SetStatusText calls, so a test can check that the status label is refreshed only on
  // every Step-th row rather than on every row.
  int statusUpdates = 0;

  void SetBarMaximum(std::int64_t value) override { maximum = value; }
  void SetBarPosition(std::int64_t value) override { position = value; }
  void SetPercentText(const std::string& text) override { percent = text; }
  void SetStatusText(const std::string& text) override {
    status = text;
    ++statusUpdates;
  }
  void SetErrorText(const std::string& text) override { error = text; }
};

struct RecordingMemo : TOutputMemo {
  std::vector<std::string> lines;
  void Clear() override { lines.clear(); }
  void AddLine(const std::string& text) override { lines.push_back(text); }
};

class ProgressConvertOutputerTest : public ::testing::Test {
protected:
  void SetUp() override {
    outputer_.Bind(&display_, &memo_);
    outputer_.SetStatus(&status_);
    // Attaches the outputer to status_'s events; only after Bind, SetStatus and this call do the
    // Fire calls in Start and Row reach display_ and memo_.
    outputer_.AttachStatus();
  }

  void Start(std::int64_t total) {
    status_.TotalRows = total;
    // Reset keeps TotalRows but zeroes the counters, so the total must be set first and the run
    // still starts from row 0.
    status_.Reset();
    status_.FireStart();
  }
  void Row(std::int64_t converted) {
    status_.ConvertedRows = converted;
    status_.FireProgress();
  }

  RecordingDisplay display_;
  RecordingMemo memo_;
  TConvertStatus status_;
  TProgressConvertOutputer outputer_;
};

TEST_F(ProgressConvertOutputerTest, RefreshesEveryThirdRowOf250) {
  Start(250);
  // 250 rows give a step of 3, which matches the StepFor table in the other test file.
  EXPECT_EQ(outputer_.Monitor().Step(), 3);
  EXPECT_EQ(display_.maximum, 250);
  EXPECT_EQ(display_.status.rfind("0 records / 250 records    Elapsed: 00:00:00    Remaining: ", 0), 0u)
      << display_.status;
  const int afterStart = display_.statusUpdates;
  for (std::int64_t row = 1; row <= 150; ++row) Row(row);
  // 150 rows at a step of 3 refresh the label 50 times, on rows 3, 6, …, 150.
  EXPECT_EQ(display_.statusUpdates - afterStart, 50);
  EXPECT_EQ(display_.position, 150);
  // 150 of 250 rows is 60 %.
  EXPECT_EQ(display_.percent, "60 %");
  EXPECT_EQ(display_.status.rfind("150 records / 250 records    Elapsed: ", 0), 0u) << display_.status;
  Row(151);
  // Row 151 is not a multiple of 3, so the bar keeps the position it had at row 150.
  EXPECT_EQ(display_.position, 150);
}

TEST_F(ProgressConvertOutputerTest, AnUnknownTotalLetsTheBarFollowTheCount) {
  Start(-1);
  EXPECT_EQ(display_.status, "0 records / > 0 records    Elapsed: 00:00:00    Remaining: 00:00:00");
  // With an unknown total the maximum stays one above the count (1 at 0 rows, 6 at 5 rows), so the
  // bar never looks full, and no percent is shown.
  EXPECT_EQ(display_.maximum, 1);
  EXPECT_EQ(display_.percent, "");
  Row(5);
  EXPECT_EQ(display_.maximum, 6);
  EXPECT_EQ(display_.position, 5);
  EXPECT_EQ(display_.status.rfind("5 records / > 5 records    Elapsed: ", 0), 0u);
  EXPECT_TRUE(display_.status.ends_with("Remaining: 00:00:00")) << display_.status;
}

TEST_F(ProgressConvertOutputerTest, EndShowsTheSummaryAndTheErrorText) {
  Start(10);
  Row(8);
  status_.ErrorCount = 2;
  status_.SetLastError("Write Data Error, at:  Row 9");
  status_.SetStopMessage("Maxinum error count (1) exceeded. ");
  // Moving the start back 3 723 400 ms (1 h 2 min 3.4 s) makes the summary read 01:02:03.
  status_.StartTick = TickCount() - 3723400;
  status_.FireEnd();

  EXPECT_EQ(display_.position, 8);
  EXPECT_EQ(display_.percent, "80 %");
  EXPECT_EQ(display_.status, "8 records,    Elapsed: 01:02:03.    2 rows can not convert.");
  // Because LastError is set, the error label puts the fixed "Error, please see log." in front of
  // the stop message.
  EXPECT_EQ(display_.error, "Error, please see log.    Maxinum error count (1) exceeded. ");
  // The stop message stays out of the memo; it reaches the error label.
  EXPECT_EQ(memo_.lines, (std::vector<std::string>{"Write Data Error, at:  Row 9",
                                                   "8 records,    Elapsed: 01:02:03.    2 rows can not convert."}));
  // Clear is expected to empty the memo and reset the bar position and both labels.
  outputer_.Clear();
  EXPECT_TRUE(memo_.lines.empty());
  EXPECT_EQ(display_.position, 0);
  EXPECT_EQ(display_.status, "");
  EXPECT_EQ(display_.error, "");
}

TEST(GUIProgressMonitor, CompleteWithAnUnknownTotalFillsTheBar) {
  RecordingDisplay display;
  TGUIProgressMonitor monitor;
  monitor.Bind(&display);
  EXPECT_EQ(monitor.Unit, "records");
  monitor.SetStep(0);
  // A step of 0 is raised to 1.
  EXPECT_EQ(monitor.Step(), 1);
  monitor.SetTotal(-1);
  EXPECT_TRUE(monitor.IsTotalUnknown());
  monitor.Complete(42);
  EXPECT_EQ(display.maximum, 42);
  // When the total is unknown, Complete sets the bar's maximum to the final count, so the bar ends
  // full.
  EXPECT_EQ(display.position, 42);
  monitor.SetTotal(40);
  monitor.Complete(42);
  EXPECT_EQ(display.position, 40);  // kept within the bar
  // The position is clamped to the total of 40, but the percent is 42 / 40, which is 105 %.
  EXPECT_EQ(display.percent, "105 %");
}

TEST(ProgressBatchOutputer, CountsTheItemsThatDidNotFail) {
  RecordingDisplay display;
  TProgressBatchOutputer batch;
  batch.Bind(&display, "tables");
  batch.Start();
  batch.SetItemCount(3);
  EXPECT_EQ(display.maximum, 3);

  const struct {
    const char* name;
    const char* status;
    std::int64_t rows;
  } items[] = {{"a", "Success", 10}, {"b", "Failed", -1}, {"c", "Partly", 4}};
  for (const auto& item : items) {
    batch.BeginItem(item.name);
    batch.SetItemStatus(item.status);
    if (item.rows >= 0) batch.SetItemRows(item.rows);
    batch.SetItemDest(std::string("dest_") + item.name);
  }
  // Item "b" has the status "Failed" and is not counted, so 2 of the 3 items are done, and 2 / 3
  // rounds to 67 %.
  EXPECT_EQ(batch.DoneCount(), 2);
  EXPECT_EQ(display.position, 2);
  EXPECT_EQ(display.percent, "67 %");
  EXPECT_EQ(display.status.rfind("2 tables / 3 tables    Elapsed: ", 0), 0u) << display.status;

  // EndItems appends the total number of records and keeps the "done / count" prefix.
  batch.EndItems(14);
  EXPECT_TRUE(display.status.ends_with("    Total Records: 14")) << display.status;
  EXPECT_EQ(display.status.rfind("2 tables / 3 tables", 0), 0u) << display.status;
}

}  // namespace
}  // namespace larkspan
