#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <thread>

#include "convert/options/UConvertMiscOptions.h"
#include "convert/options/UConvertRowsSelectOptions.h"
#include "log/ULog.h"
#include "log/UMemoryLogAppender.h"
#include "convert/run/RunFixture.h"

namespace larkspan::test {
namespace {

// The error limit: the row that goes beyond it is tried, then the item
// stops; 0 tries every row.
TEST_F(RunTest, TheErrorLimitStopsAfterTheFirstRowBeyondIt) {
  MakeSource("run_limit", 100, [](int id) { return id <= 80 ? std::string("x") : std::to_string(id); });
  const struct {
    int errorsToAllow;
    std::int64_t errors;
    std::vector<int> written;
    TRunOutcome outcome;
  } cases[] = {
      {50, 51, {}, TRunOutcome::ErrorLimit},
      {0, 80, Range(81, 100), TRunOutcome::RowsRejected},
      {80, 80, Range(81, 100), TRunOutcome::RowsRejected},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.errorsToAllow);
    MakeDest("run_limit_dest");
    auto session = TableSession("run_limit", "run_limit_dest");
    session->MiscOptions().ErrorsToAllow = c.errorsToAllow;
    auto executor = NewExecutor();
    RecordingOutputer outputer;
    executor->SetSession(session.get());
    executor->SetOutputer(&outputer);
    ASSERT_TRUE(executor->Execute()) << outputer.Text();
    EXPECT_EQ(executor->Converter().Status().ErrorCount, c.errors);
    EXPECT_EQ(executor->Converter().DataIndex(), c.errorsToAllow == 50 ? 51 : 100);
    EXPECT_EQ(outputer.Has("Maxinum error count (50) exceeded. "), c.errorsToAllow == 50) << outputer.Text();
    EXPECT_EQ(DestIds("run_limit_dest"), c.written);
    EXPECT_EQ(executor->Outcome(), c.outcome);
    EXPECT_EQ(FileLines(BadFile("run_limit")).size(), static_cast<std::size_t>(c.errors));
    EXPECT_NE(outputer.Text().find("Please see the Bad File: " + BadFile("run_limit") + ".\n"), std::string::npos)
        << outputer.Text();
    const TRunRowCounts& counts = executor->RowCounts();
    EXPECT_EQ(counts.Rejected, c.errors);
    EXPECT_EQ(counts.Written, static_cast<std::int64_t>(c.written.size()));
  }
}

TEST_F(RunTest, ASetValueErrorNamesRowColumnAndValueAndKeepsTheRowOutOfTheTable) {
  MakeSource("run_setvalue", 10, [](int id) { return id == 7 ? std::string("x") : std::to_string(id); });
  MakeDest("run_setvalue_dest");
  auto session = TableSession("run_setvalue", "run_setvalue_dest");
  auto executor = NewExecutor();
  executor->SetSession(session.get());
  executor->SetOutputer(&outputer_);
  ASSERT_TRUE(executor->Execute());
  EXPECT_TRUE(outputer_.HasStarting("Set Value Error, at  Row 7, Col: 2 [v], Value: x\r\n")) << outputer_.Text();
  std::vector<int> expected = Range(1, 10);
  expected.erase(expected.begin() + 6);
  EXPECT_EQ(DestIds("run_setvalue_dest"), expected);
  const auto bad = FileLines(BadFile("run_setvalue"));
  ASSERT_EQ(bad.size(), 1u);
  EXPECT_NE(bad[0].find("a7"), std::string::npos) << bad[0];
  EXPECT_EQ(executor->Outcome(), TRunOutcome::RowsRejected);
}

// Every row read is written, rejected or skipped, and the summary says
// which: values that cannot be converted (before the statement), rows the
// server refuses (reported by the statement, after later rows were handed
// over), and keys that already exist (skipped on Append).
TEST_F(RunTest, BadRowsGoToTheBadFileGoodRowsToTheTableAndTheCountsAddUp) {
  MakeSource("run_mixed", 1200, [](int id) {
    if (id % 97 == 0) return std::string("x");       // not a number
    if (id % 101 == 0) return std::string("5000");   // refused by the CHECK
    return std::to_string(id % 50);
  });
  MakeDest("run_mixed_dest", ", check (v < 1000)");
  target_.Exec("insert into run_mixed_dest values (3, 'old', 1), (600, 'old', 1), (1199, 'old', 1)");
  auto session = TableSession("run_mixed", "run_mixed_dest");
  session->MiscOptions().ErrorsToAllow = 0;
  auto executor = NewExecutor();
  executor->SetSession(session.get());
  executor->SetOutputer(&outputer_);
  ASSERT_TRUE(executor->Execute()) << outputer_.Text();

  const std::int64_t notNumbers = 1200 / 97;
  std::int64_t refused = 0;
  for (int id = 1; id <= 1200; ++id) refused += id % 101 == 0 && id % 97 != 0;
  const TRunRowCounts& counts = executor->RowCounts();
  EXPECT_EQ(counts.Read, 1200);
  EXPECT_EQ(counts.Rejected, notNumbers + refused);
  EXPECT_EQ(counts.Skipped, 3);
  EXPECT_EQ(counts.Written, 1200 - notNumbers - refused - 3);
  EXPECT_EQ(static_cast<std::int64_t>(DestIds("run_mixed_dest").size()), counts.Written + 3);
  EXPECT_EQ(static_cast<std::int64_t>(FileLines(BadFile("run_mixed")).size()), counts.Rejected);
  EXPECT_TRUE(outputer_.Has("Rows written: " + std::to_string(counts.Written) + ", rejected: " +
                            std::to_string(counts.Rejected) + ", skipped: 3"))
      << outputer_.Text();
  EXPECT_TRUE(outputer_.HasStarting("Write Data Error, at:  Row 101\r\nCol: 0  Value: 101  Length: 3\r\n"))
      << outputer_.Text();
  EXPECT_TRUE(outputer_.Has("3 rows were skipped: their keys already exist in `" + target_.Database() +
                            "`.`run_mixed_dest`"))
      << outputer_.Text();
  EXPECT_EQ(executor->Converter().Status().ErrorCount, counts.Rejected);
  EXPECT_EQ(executor->Outcome(), TRunOutcome::RowsRejected);
}

// The count wraps the query in a derived table, which SQL Server refuses
// for some queries; the count only drives the progress, so every row is
// still copied. A row window still stops after its rows.
TEST_F(RunTest, RowsAreReadToTheEndWhenTheCountFailsAndOnlyAWindowStopsEarly) {
  MakeSource("run_count", 100);
  const std::string cte = "with c as (select id, a, v from run_count) select id, a, v from c order by id";
  const struct {
    const char* name;
    std::string sql;  // empty: the table
    bool window;
    std::int64_t startTotal;
    std::vector<int> ids;
  } cases[] = {
      {"table", "", false, 100, Range(1, 100)},
      {"failed count", cte, false, -1, Range(1, 100)},
      {"window", "", true, 5, Range(11, 15)},
      {"window, failed count", cte, true, -1, Range(11, 15)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MakeDest("run_count_dest");
    auto session = c.sql.empty() ? TableSession("run_count", "run_count_dest") : QuerySession(c.sql, "run_count_dest");
    if (c.window) {
      session->RowsSelectOptions().RowsType = "Part";
      session->RowsSelectOptions().RowsToSkip = 10;
      session->RowsSelectOptions().RowsToLoad = 5;
    }
    auto executor = NewExecutor();
    RecordingOutputer outputer;
    executor->SetSession(session.get());
    executor->SetOutputer(&outputer);
    ASSERT_TRUE(executor->Execute()) << outputer.Text();
    EXPECT_EQ(outputer.StartTotals, std::vector<std::int64_t>{c.startTotal});
    EXPECT_EQ(DestIds("run_count_dest"), c.ids);
    EXPECT_EQ(executor->Outcome(), TRunOutcome::Success);
    EXPECT_TRUE(outputer.Has("Total Convert Records: " + std::to_string(c.ids.size()))) << outputer.Text();
  }
}

TEST_F(RunTest, AWindowThatSkipsEveryRowFailsBeforeWriting) {
  MakeSource("run_skipall", 10);
  MakeDest("run_skipall_dest");
  auto session = TableSession("run_skipall", "run_skipall_dest");
  session->RowsSelectOptions().RowsType = "Part";
  session->RowsSelectOptions().RowsToSkip = 10;
  session->RowsSelectOptions().RowsToLoad = 5;
  auto executor = NewExecutor();
  executor->SetSession(session.get());
  executor->SetOutputer(&outputer_);
  EXPECT_TRUE(executor->Execute());
  EXPECT_TRUE(outputer_.Has("Error: Skip rows (10) >= Total rows (10)")) << outputer_.Text();
  EXPECT_TRUE(outputer_.Has("Convert Failed"));
  EXPECT_TRUE(DestIds("run_skipall_dest").empty());
  EXPECT_EQ(executor->Outcome(), TRunOutcome::ItemFailed);
}

// Many tables into one go through one writer: opened (BeforeWork, which
// empties the table for Replace) by the first item that gets that far and
// closed (AfterWork, which sends the last rows) after the last, also when
// an item fails.
TEST_F(RunTest, ManyTablesIntoOneShareOneWriterThatIsAlwaysClosed) {
  for (const char* name : {"run_many_1", "run_many_2", "run_many_3"}) MakeSource(name, 0);
  const struct {
    const char* name;
    int missing;  // the item whose table does not exist; -1 none
    std::vector<int> ids;
    TRunOutcome outcome;
  } cases[] = {
      {"all three", -1, Range(1, 30), TRunOutcome::Success},
      {"the first fails", 0, Range(11, 30), TRunOutcome::ItemFailed},
      {"the last fails", 2, Range(1, 20), TRunOutcome::ItemFailed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (int i = 0; i < 3; ++i) {
      const std::string name = "run_many_" + std::to_string(i + 1);
      if (i == c.missing) {
        source_.Exec("if object_id('" + name + "') is not null drop table " + name);
        continue;
      }
      MakeSource(name, 10);
      source_.Exec("update " + name + " set id = id + " + std::to_string(i * 10));
    }
    MakeDest("run_many_dest");
    target_.Exec("insert into run_many_dest values (1000, 'replaced', 1)");
    auto session = SetSession({"run_many_1", "run_many_2", "run_many_3"}, "run_many_dest", kLoadTypeReplace);
    auto executor = NewExecutor();
    RecordingOutputer outputer;
    executor->SetSession(session.get());
    executor->SetOutputer(&outputer);
    ASSERT_TRUE(executor->Execute()) << outputer.Text();
    EXPECT_EQ(DestIds("run_many_dest"), c.ids) << outputer.Text();
    EXPECT_EQ(executor->RowCounts().Written, static_cast<std::int64_t>(c.ids.size()));
    EXPECT_TRUE(outputer.Has("Rows written: " + std::to_string(c.ids.size()) + ", rejected: 0, skipped: 0"))
        << outputer.Text();
    EXPECT_TRUE(outputer.Has("Converted 3 tables"));
    EXPECT_TRUE(outputer.Has(c.missing < 0 ? "Failed (partly) 0 tables" : "Failed (partly) 1 tables"));
    EXPECT_EQ(executor->Outcome(), c.outcome);
  }
  for (const char* name : {"run_many_1", "run_many_2", "run_many_3"}) MakeSource(name, 0);
}

TEST_F(RunTest, AFailingItemIsReportedAndTheOthersRun) {
  MakeSource("run_items_1", 3);
  MakeSource("run_items_3", 3);
  source_.Exec("if object_id('run_items_2') is not null drop table run_items_2");
  MakeDest("run_items_dest");
  auto session = SetSession({"run_items_1", "run_items_2", "run_items_3"}, "run_items_dest", kLoadTypeAppend);
  source_.Exec("update run_items_3 set id = id + 10");
  auto executor = NewExecutor();
  executor->SetSession(session.get());
  executor->SetOutputer(&outputer_);
  ASSERT_TRUE(executor->Execute());
  const std::vector<std::string>& lines = outputer_.Lines;
  const auto at = std::find(lines.begin(), lines.end(), "Total 3 tables");
  ASSERT_NE(at, lines.end()) << outputer_.Text();
  ASSERT_GE(lines.end() - at, 6);
  EXPECT_EQ(at[1], "Converted 3 tables");
  EXPECT_EQ(at[2], "Succeeded 2 tables");
  EXPECT_EQ(at[3], "Failed (partly) 1 tables");
  EXPECT_EQ(at[4], "Failed (partly) tables:");
  EXPECT_NE(at[5].find("run_items_2"), std::string::npos) << at[5];
  EXPECT_TRUE(outputer_.Has("Convert Failed"));
  EXPECT_TRUE(outputer_.Has("Start Convert"));
  EXPECT_TRUE(outputer_.Has("End Convert"));
  EXPECT_EQ(DestIds("run_items_dest"), (std::vector<int>{1, 2, 3, 11, 12, 13}));
  EXPECT_EQ(executor->Outcome(), TRunOutcome::ItemFailed);
}

TEST_F(RunTest, StructOnlyConvertsNoRowAndSucceeds) {
  MakeSource("run_struct", 5);
  MakeDest("run_struct_dest");
  auto session = TableSession("run_struct", "run_struct_dest", kLoadTypeStructOnly);
  auto executor = NewExecutor();
  executor->SetSession(session.get());
  executor->SetOutputer(&outputer_);
  ASSERT_TRUE(executor->Execute());
  EXPECT_TRUE(DestIds("run_struct_dest").empty());
  EXPECT_TRUE(outputer_.Has("Total Convert Records: 0"));
  EXPECT_EQ(executor->Outcome(), TRunOutcome::Success);
}

// Stop ends the row loop before its next row; the rows handed over are
// written and committed, and counted; no further item starts.
TEST_F(RunTest, StopDuringTheFirstOfThreeItemsStartsNoOther) {
  for (int i = 1; i <= 3; ++i) MakeSource("run_stop_" + std::to_string(i), 50);
  MakeDest("run_stop_dest");
  auto session = SetSession({"run_stop_1", "run_stop_2", "run_stop_3"}, "run_stop_dest", kLoadTypeAppend);
  auto executor = NewExecutor();
  outputer_.OnRow = [&](const TConvertStatus& status) {
    if (status.ConvertedRows == 20) executor->Stop();
  };
  executor->SetSession(session.get());
  executor->SetOutputer(&outputer_);
  ASSERT_TRUE(executor->Execute());
  EXPECT_EQ(DestIds("run_stop_dest"), Range(1, 20));
  EXPECT_EQ(executor->RowCounts().Written, 20);
  EXPECT_TRUE(outputer_.Has("Stopped"));
  EXPECT_TRUE(outputer_.Has("Converted 1 tables")) << outputer_.Text();
  EXPECT_TRUE(outputer_.Has("Failed (partly) 1 tables"));
  EXPECT_EQ(executor->Outcome(), TRunOutcome::Stopped);
}

// The unattended runner's signal watcher stops from its own thread.
TEST_F(RunTest, StopFromAnotherThreadLeavesExactlyTheCountedRows) {
  MakeSource("run_stop_thread", 3000);
  MakeDest("run_stop_thread_dest");
  auto session = TableSession("run_stop_thread", "run_stop_thread_dest");
  auto executor = NewExecutor();
  std::promise<void> reached, stopped;
  std::thread stopper([&] {
    reached.get_future().wait();
    executor->Stop();
    stopped.set_value();
  });
  auto stoppedFuture = stopped.get_future();
  outputer_.OnRow = [&](const TConvertStatus& status) {
    // The loop waits here until the other thread has asked to stop.
    if (status.ConvertedRows == 1234) {
      reached.set_value();
      stoppedFuture.wait();
    }
  };
  executor->SetSession(session.get());
  executor->SetOutputer(&outputer_);
  const bool result = executor->Execute();
  stopper.join();
  ASSERT_TRUE(result);
  EXPECT_EQ(DestIds("run_stop_thread_dest"), Range(1, 1234));
  EXPECT_EQ(executor->RowCounts().Written, 1234);
  EXPECT_TRUE(outputer_.Has("Stopped"));
  EXPECT_EQ(executor->Outcome(), TRunOutcome::Stopped);
  // The next run starts afresh.
  MakeDest("run_stop_thread_dest");
  outputer_.OnRow = nullptr;
  ASSERT_TRUE(executor->Execute());
  EXPECT_EQ(executor->RowCounts().Written, 3000);
  EXPECT_EQ(executor->Outcome(), TRunOutcome::Success);
}

// Stop while the rows are fetched ahead of the loop: the fetching stops
// with it, and the server stops sending (nine million rows here).
TEST_F(RunTest, StopWhileRowsAreFetchedAheadEndsTheReadAndCountsExactly) {
  MakeSource("run_stop_ahead", 3000);
  MakeDest("run_stop_ahead_dest");
  auto session = QuerySession(
      "select a.id * 10000 + b.id as id, a.a, b.v from run_stop_ahead a, run_stop_ahead b", "run_stop_ahead_dest");
  auto executor = NewExecutor();
  outputer_.OnRow = [&](const TConvertStatus& status) {
    if (status.ConvertedRows == 4321) executor->Stop();
  };
  executor->SetSession(session.get());
  executor->SetOutputer(&outputer_);
  ASSERT_TRUE(executor->Execute());
  EXPECT_EQ(DestIds("run_stop_ahead_dest").size(), 4321u);
  EXPECT_EQ(executor->RowCounts().Written, 4321);
  EXPECT_EQ(executor->Converter().DataIndex(), 4321);
  EXPECT_TRUE(outputer_.Has("Stopped"));
  EXPECT_EQ(executor->Outcome(), TRunOutcome::Stopped);
}

// A row the server fails while it sends the rows ends the item there: the
// rows before it are written and counted, whatever was fetched after them.
TEST_F(RunTest, ARowTheServerFailsWhileSendingEndsTheItemAtThatRow) {
  MakeSource("run_fetch_error", 10000);
  MakeDest("run_fetch_error_dest");
  auto session = QuerySession("select id, a, id + 0 * (1 / (id - 6001)) as v from run_fetch_error",
                              "run_fetch_error_dest");
  auto executor = NewExecutor();
  executor->SetSession(session.get());
  executor->SetOutputer(&outputer_);
  ASSERT_TRUE(executor->Execute());
  EXPECT_EQ(DestIds("run_fetch_error_dest"), Range(1, 6000));
  EXPECT_EQ(executor->Converter().DataIndex(), 5999);  // the move past row 6000 failed
  EXPECT_EQ(executor->RowCounts().Written, 6000);
  EXPECT_NE(outputer_.Text().find("Divide by zero"), std::string::npos) << outputer_.Text();
  EXPECT_EQ(executor->Outcome(), TRunOutcome::ItemFailed);
}

// A bad-records file that cannot be written is an error of the run, in its
// output and at error level in its log, not only a debug line.
TEST_F(RunTest, ABadFileThatCannotBeWrittenIsReportedAsAnError) {
  MakeSource("run_badfile", 5, [](int id) { return id == 2 ? std::string("x") : std::to_string(id); });
  MakeDest("run_badfile_dest");
  std::filesystem::create_directories(folders_.Root() + "/Documents");
  std::ofstream(folders_.Root() + "/Documents/Larkspan") << "not a folder";
  TMemoryLogAppender errors;
  errors.Level = TLogLevel::Error;
  TLog::GetLogger("cmdline").AddAppender(&errors);
  auto session = TableSession("run_badfile", "run_badfile_dest");
  auto executor = NewExecutor();
  executor->SetSession(session.get());
  executor->SetOutputer(&outputer_);
  const bool result = executor->Execute();
  TLog::GetLogger("cmdline").RemoveAppender(&errors);
  ASSERT_TRUE(result) << outputer_.Text();
  EXPECT_TRUE(outputer_.HasStarting("Bad file error: Create bad file error: ")) << outputer_.Text();
  EXPECT_NE(errors.GetText().find("Bad file error: "), std::string::npos) << errors.GetText();
  EXPECT_TRUE(outputer_.HasStarting("Bad file error: Create bad file error: ") &&
              outputer_.Text().find("1 rejected rows are not kept") != std::string::npos)
      << outputer_.Text();
  EXPECT_EQ(DestIds("run_badfile_dest"), (std::vector<int>{1, 3, 4, 5}));
  EXPECT_EQ(executor->Outcome(), TRunOutcome::RowsRejected);
}

// Notes of the writer (here: a table that cannot undo a failed statement)
// reach the run's output.
TEST_F(RunTest, WriterNotesReachTheOutput) {
  MakeSource("run_note", 3);
  target_.Exec("drop table if exists run_note_dest");
  target_.Exec("create table run_note_dest (id int primary key, a varchar(20), v int) engine=MyISAM");
  auto session = TableSession("run_note", "run_note_dest");
  auto executor = NewExecutor();
  executor->SetSession(session.get());
  executor->SetOutputer(&outputer_);
  ASSERT_TRUE(executor->Execute());
  EXPECT_TRUE(outputer_.HasStarting("Table `" + target_.Database() + "`.`run_note_dest` is not transactional"))
      << outputer_.Text();
  EXPECT_EQ(DestIds("run_note_dest"), Range(1, 3));
}

// A destination table that is missing is created from the source during
// the run, its rows copied and its indexes built after them; an index the
// target cannot take is named in the output, not dropped in silence.
TEST_F(RunTest, AMissingDestinationIsCreatedAndAnIndexLeftOutIsReported) {
  // 16,000 characters do not fit a utf8mb4 row: a and b become text.
  source_.Exec("if object_id('run_wide') is not null drop table run_wide");
  source_.Exec("create table run_wide (id int not null primary key, n int, a nvarchar(4000), "
               "b varchar(8000), c varchar(4000))");
  source_.Exec("create unique index ux_a on run_wide (a)");
  source_.Exec("create index ix_n on run_wide (n)");
  source_.Exec("insert into run_wide values (1, 10, N'\u00e9t\u00e9', 'x', 'y'), (2, 20, NULL, 'z', NULL)");
  MakeDest("run_wide_copy");
  auto session = TableSession("run_wide", "run_wide_copy");
  target_.Exec("drop table run_wide_copy");
  // No write fields: every column of the table that is made.
  session->DestSetOptions().DestOptions().ClearFields();

  auto executor = NewExecutor();
  executor->SetSession(session.get());
  executor->SetOutputer(&outputer_);
  ASSERT_TRUE(executor->Execute()) << outputer_.Text();
  EXPECT_EQ(executor->Outcome(), TRunOutcome::Success) << outputer_.Text();
  EXPECT_EQ(DestIds("run_wide_copy"), Range(1, 2));
  EXPECT_TRUE(outputer_.Has(
      "Index ux_a (a) of table run_wide_copy is not created: MySQL can not index column a of type text."))
      << outputer_.Text();
  data::TQuery query(target_.Connection());
  query.SetSQL("select count(*) from information_schema.statistics where table_schema = database() "
               "and table_name = 'run_wide_copy' and index_name = 'ix_n'");
  query.Open();
  EXPECT_EQ(query.Field(0).AsLargeInt(), 1) << "the index built after the rows";
}

}  // namespace
}  // namespace larkspan::test
