// The two write strategies on the test MariaDB: batching, commits, exact
// values, and rows the server refuses, each handed back once with its values.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <thread>
#include <vector>

#include "convert/write/UOneByOneExecutor.h"
#include "convert/write/UValuesArrayExecutor.h"
#include "convert/write/WriterFixture.h"
#include "parse/UConvertError.h"
#include "support/TestServers.h"

namespace larkspan {
namespace {

using test::TCell;
using test::Contains;
using test::NumberedRows;
using test::TRow;

class MysqlWriteStrategyTest : public test::WriterFixture {
 protected:
  void SetUp() override { OpenSide("Mysql"); }

  const TValuesArrayExecutor& ValuesArray() const {
    return dynamic_cast<const TValuesArrayExecutor&>(*writer_->Executor());
  }
};

// Both strategies of the MySQL writer over one kind of table: "values_array"
// appends, "one_by_one" upserts (same rows, another statement form).
struct TStrategy {
  const char* LoadType;
  const char* Executor;
};
constexpr TStrategy kStrategies[] = {{"Append", "values_array"}, {"Upsert", "one_by_one"}};

// --- values_array --------------------------------------------------------------

TEST_F(MysqlWriteStrategyTest, ValuesArraySendsFiveHundredRowsPerStatement) {
  UseTable("s_batches", "(id int primary key, name varchar(20))");
  writer_->BeforeWork();
  for (const TRow& row : NumberedRows(1, 1001)) WriteRow(row);
  EXPECT_EQ(ValuesArray().StatementCount(), 2);
  EXPECT_EQ(Count("s_batches"), "1000");
  writer_->AfterWork();
  EXPECT_EQ(Count("s_batches"), "1001");
  EXPECT_TRUE(events_.Errors.empty());
}

TEST_F(MysqlWriteStrategyTest, AColumnNamedValuesDoesNotDisturbTheStatement) {
  UseTable("`values`", "(`values` varchar(20), `id` int)");
  Run({{"values (1)", "1"}, {"x", "2"}});
  EXPECT_EQ(Select("select `values`, id from `values` order by id"),
            (std::vector<TRow>{{"values (1)", "1"}, {"x", "2"}}));
  Exec("drop table `values`");
}

// A key that exists already skips its row, which is counted and told; the
// rows around it land.
TEST_F(MysqlWriteStrategyTest, RowsWhoseKeyExistsAreSkippedAndCounted) {
  UseTable("s_dupes", "(id int primary key, name varchar(20))");
  Exec("insert into s_dupes values (2, 'kept')");
  Run({{"1", "one"}, {"2", "two"}, {"3", "three"}, {"3", "three again"}});
  EXPECT_EQ(Select("select id, name from s_dupes order by id"),
            (std::vector<TRow>{{"1", "one"}, {"2", "kept"}, {"3", "three"}}));
  EXPECT_TRUE(events_.Errors.empty());
  EXPECT_EQ(writer_->SkippedRows(), 2);
  EXPECT_EQ(events_.Notes,
            (std::vector<std::string>{"2 rows were skipped: their keys already exist in `" +
                                      schema_ + "`.`s_dupes`"}));
}

// A failing statement of 500 rows loses none of its good rows: only the bad
// one comes back, once, with its own values.
TEST_F(MysqlWriteStrategyTest, OneBadRowAmongFiveHundredLandsTheOther499) {
  UseTable("s_onebad", "(id int primary key, name varchar(20), note varchar(20)) engine=InnoDB");
  std::vector<TRow> rows;
  for (int n = 0; n < 500; ++n)
    rows.push_back({std::to_string(n), "name " + std::to_string(n), std::nullopt});
  rows[137] = {"137", "a name far too long for its column", ""};
  Run(rows);
  EXPECT_EQ(Count("s_onebad"), "499");
  EXPECT_EQ(Count("s_onebad where id = 137"), "0");
  ASSERT_EQ(events_.Errors.size(), 1u);
  const TRowError& error = events_.Errors[0];
  EXPECT_EQ(error.RowIndex, 137);
  EXPECT_EQ(error.Values,
            (std::vector<std::string>{"137", "a name far too long for its column", ""}));
  EXPECT_EQ(error.NullFlags, (std::vector<bool>{false, false, false}));
  EXPECT_TRUE(Contains(error.Message, "Data too long for column 'name'")) << error.Message;
  EXPECT_EQ(writer_->FailedRows(), 1);
  EXPECT_EQ(writer_->SkippedRows(), 0);
  EXPECT_TRUE(events_.Notes.empty());
  // Good rows arrive as they were given, their NULLs included.
  EXPECT_EQ(Select("select name, note from s_onebad where id = 499"),
            (std::vector<TRow>{{"name 499", std::nullopt}}));
}

// A connection lost between two statements: the statement that finds it
// gone fails the step at once, its rows come back once as failed rows, and
// no row is tried on its own against the dead connection.
TEST_F(MysqlWriteStrategyTest, ValuesArrayFailsTheStepWhenTheConnectionIsLost) {
  UseTable("s_va_lost", "(id int primary key, name varchar(20)) engine=InnoDB");
  writer_->BeforeWork();
  const std::vector<TRow> rows = NumberedRows(1, 1000);
  for (std::size_t n = 0; n < 500; ++n) WriteRow(rows[n]);
  const std::string id = *Select("select connection_id()")[0][0];
  auto other = test::OpenMysql();
  other->ExecSQL("kill connection " + id);
  for (std::size_t n = 500; n < 999; ++n) WriteRow(rows[n]);
  EXPECT_TRUE(events_.Errors.empty()) << "nothing sent yet";
  EXPECT_ANY_THROW(WriteRow(rows[999]));
  std::vector<std::int64_t> reported;
  for (const TRowError& error : events_.Errors) reported.push_back(error.RowIndex);
  std::vector<std::int64_t> expected(500);
  std::iota(expected.begin(), expected.end(), 500);
  EXPECT_EQ(reported, expected);
  ASSERT_FALSE(events_.Errors.empty());
  EXPECT_TRUE(Contains(events_.Errors[0].Message,
                       "The connection failed, so the row was not written:\r\n"))
      << events_.Errors[0].Message;
  EXPECT_EQ(ValuesArray().StatementCount(), 2) << "no row went again on its own";
  EXPECT_EQ(*test::SelectRows(*other, "select count(*) from s_va_lost")[0][0], "500");
}

// Strict mode: a value the column cannot hold is the row's error, never a
// value cut or clamped to fit; in both strategies.
TEST_F(MysqlWriteStrategyTest, DataTheColumnCannotHoldIsARowError) {
  struct TDataCase {
    const char* Column;
    const char* Value;
    const char* Error;
  };
  const TDataCase cases[] = {
      {"varchar(5)", "abcdef", "Data too long"},
      {"varchar(5) character set latin1", "ab\xe4\xb8\xad", "Incorrect string value"},
      {"tinyint", "300", "Out of range value"},
      {"decimal(5,2)", "1234.5", "Out of range value"},
      {"int not null", "null", "cannot be null"},
  };
  for (const TStrategy& strategy : kStrategies) {
    for (const TDataCase& c : cases) {
      UseTable("s_strict", std::string("(id int primary key, v ") + c.Column + ")",
               strategy.LoadType, "id");
      events_.Errors.clear();
      Run({{"1", "1"}, {"2", c.Value}, {"3", "2"}});
      const std::string what = std::string(strategy.Executor) + " " + c.Column + " " + c.Value;
      EXPECT_EQ(writer_->ExecutorName(), strategy.Executor);
      EXPECT_EQ(Select("select id, v = 1 from s_strict order by id"),
                (std::vector<TRow>{{"1", "1"}, {"3", "0"}}))
          << what;
      ASSERT_EQ(events_.Errors.size(), 1u) << what;
      EXPECT_EQ(events_.Errors[0].RowIndex, 1) << what;
      EXPECT_EQ(events_.Errors[0].Values[1], c.Value) << what;
      EXPECT_TRUE(Contains(events_.Errors[0].Message, c.Error))
          << what << ": " << events_.Errors[0].Message;
    }
  }
}

// MyISAM and Aria keep the rows a failing multi-row statement wrote before
// the failure, so sending it again would write them twice: such a table
// takes one row per statement, which the run is told once.
TEST_F(MysqlWriteStrategyTest, ANonTransactionalTableIsWrittenOneRowPerStatement) {
  for (const char* engine : {"MyISAM", "Aria"}) {
    UseTable("s_plain", std::string("(id int, name varchar(10)) engine=") + engine);
    events_ = {};
    writer_->BeforeWork();
    WriteRow({"1", "one"});
    EXPECT_EQ(Count("s_plain"), "1") << engine;
    WriteRow({"2", "a name too long"});
    EXPECT_EQ(events_.Errors.size(), 1u) << engine;
    WriteRow({"3", "three"});
    EXPECT_EQ(ValuesArray().StatementCount(), 3) << engine;
    writer_->AfterWork();
    EXPECT_EQ(Select("select id, name from s_plain order by id"),
              (std::vector<TRow>{{"1", "one"}, {"3", "three"}}))
        << engine;
    ASSERT_EQ(events_.Errors.size(), 1u) << engine;
    EXPECT_EQ(events_.Errors[0].RowIndex, 1);
    EXPECT_EQ(events_.Notes,
              (std::vector<std::string>{"Table `" + schema_ +
                                        "`.`s_plain` is not transactional (engine " + engine +
                                        "): its rows are written one per statement, so that "
                                        "a failing row cannot take others with it"}));
  }
  // A transactional table says nothing.
  UseTable("s_plain", "(id int, name varchar(10)) engine=InnoDB");
  events_ = {};
  writer_->BeforeWork();
  writer_->AfterWork();
  EXPECT_TRUE(events_.Notes.empty());
}

// --- one_by_one ----------------------------------------------------------------

// One prepared statement per row; MySQL commits every 50 rows and at the end.
TEST_F(MysqlWriteStrategyTest, OneByOneCommitsEveryFiftyRowsAndAtTheEnd) {
  UseTable("s_commits", "(id int primary key, data longblob) engine=InnoDB");
  writer_->BeforeWork();
  const auto& executor = dynamic_cast<const TOneByOneExecutor&>(*writer_->Executor());
  EXPECT_EQ(executor.CommitInterval(), 50);
  auto other = test::OpenMysql();
  std::vector<std::string> seen;
  for (int n = 0; n < 120; ++n) {
    WriteRow({std::to_string(n), "00"});
    if (n == 48 || n == 49 || n == 99 || n == 119) {
      seen.push_back(*test::SelectRows(*other, "select count(*) from s_commits")[0][0]);
    }
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"0", "50", "100", "100"}));
  writer_->AfterWork();
  EXPECT_EQ(*test::SelectRows(*other, "select count(*) from s_commits")[0][0], "120");
}

// An ordinary row error (here a duplicate key) undoes only its statement:
// the transaction stays open, and the rows before the error are committed
// once, at the next commit point, with nothing written again.
TEST_F(MysqlWriteStrategyTest, OneByOneKeepsTheTransactionAfterAnOrdinaryRowError) {
  UseTable("s_dupkey", "(id int primary key, data longblob) engine=InnoDB");
  Exec("insert into s_dupkey values (3, 0xAA)");
  auto other = test::OpenMysql();
  const auto count = [&] {
    return *test::SelectRows(*other, "select count(*) from s_dupkey")[0][0];
  };
  writer_->BeforeWork();
  for (int n = 0; n < 49; ++n) WriteRow({std::to_string(n == 4 ? 3 : n + 100), "00"});
  ASSERT_EQ(events_.Errors.size(), 1u);
  EXPECT_EQ(count(), "1");  // neither committed nor rolled back yet
  WriteRow({"200", "00"});  // the commit point
  EXPECT_EQ(count(), "50");
  writer_->AfterWork();
  ASSERT_EQ(events_.Errors.size(), 1u);
  EXPECT_EQ(events_.Errors[0].RowIndex, 4);
  EXPECT_TRUE(Contains(events_.Errors[0].Message, "Duplicate entry")) << events_.Errors[0].Message;
  EXPECT_EQ(writer_->FailedRows(), 1);
  EXPECT_EQ(count(), "50");
  EXPECT_EQ(Select("select hex(data) from s_dupkey where id = 3"), (std::vector<TRow>{{"AA"}}));
}

// A connection lost in the middle of a transaction takes the uncommitted
// rows with it: the rows that fail afterwards are failed rows, and so are
// the rows written before the loss, once the commit fails; then the step
// fails. Every row is reported once.
TEST_F(MysqlWriteStrategyTest, OneByOneReportsTheUncommittedRowsWhenTheCommitFails) {
  UseTable("s_lost", "(id int primary key, data longblob) engine=InnoDB");
  writer_->BeforeWork();
  for (int n = 0; n < 10; ++n) WriteRow({std::to_string(n), "00"});
  const std::string id = *Select("select connection_id()")[0][0];
  auto other = test::OpenMysql();
  other->ExecSQL("kill connection " + id);
  for (int n = 10; n < 12; ++n) WriteRow({std::to_string(n), "00"});
  EXPECT_ANY_THROW(writer_->AfterWork());
  std::vector<std::int64_t> reported;
  for (const TRowError& error : events_.Errors) reported.push_back(error.RowIndex);
  std::sort(reported.begin(), reported.end());
  std::vector<std::int64_t> all(12);
  std::iota(all.begin(), all.end(), 0);
  EXPECT_EQ(reported, all);
  EXPECT_EQ(writer_->FailedRows(), 12);
  EXPECT_EQ(*test::SelectRows(*other, "select count(*) from s_lost")[0][0], "0");
}

// A deadlock makes InnoDB roll back the writer's whole transaction. The
// rows written since the last commit are written again; only the row whose
// statement met the deadlock is a failed row, reported once.
TEST_F(MysqlWriteStrategyTest, OneByOneWritesAgainTheRowsADeadlockRolledBack) {
  UseTable("s_deadlock", "(id int primary key, data longblob) engine=InnoDB");
  Exec("drop table if exists s_deadlock_work");
  Exec("create table s_deadlock_work (n int) engine=InnoDB");
  Exec("insert into s_deadlock_work values (1)");
  Exec("insert into s_deadlock values (900, 0xAA)");
  for (int n = 0; n < 8; ++n) Exec("insert into s_deadlock_work select n from s_deadlock_work");

  // The other side holds row 900 and has done far more work than the
  // writer, so that InnoDB picks the writer as the victim.
  auto other = test::OpenMysql();
  other->StartTransaction();
  other->ExecSQL("update s_deadlock_work set n = n + 1");
  other->ExecSQL("update s_deadlock set data = 0xBB where id = 900");

  writer_->BeforeWork();
  for (int n = 0; n < 60; ++n) WriteRow({std::to_string(n), "00"});  // commits 0..49
  // The other side waits for row 52, which the writer holds, while the
  // writer waits for row 900: whichever comes second closes the cycle.
  std::string otherError;
  std::thread waiter([&] {
    try {
      other->ExecSQL("update s_deadlock set data = 0xCC where id = 52");
    } catch (const std::exception& error) {
      otherError = error.what();
    }
    other->Rollback();
  });
  WriteRow({"900", "01"});
  waiter.join();
  ASSERT_EQ(otherError, "") << "the other side was chosen as the victim";
  for (int n = 60; n < 70; ++n) WriteRow({std::to_string(n), "00"});
  writer_->AfterWork();

  ASSERT_EQ(events_.Errors.size(), 1u);
  EXPECT_EQ(events_.Errors[0].RowIndex, 60);
  EXPECT_EQ(events_.Errors[0].Values, (std::vector<std::string>{"900", "01"}));
  EXPECT_TRUE(Contains(events_.Errors[0].Message, "Deadlock")) << events_.Errors[0].Message;
  EXPECT_EQ(writer_->FailedRows(), 1);
  // 71 rows given, one failed: the other 70 are in the table, each once.
  EXPECT_EQ(Count("s_deadlock where id < 900"), "70");
  EXPECT_EQ(Select("select count(distinct id), min(id), max(id) from s_deadlock where id < 900"),
            (std::vector<TRow>{{"70", "0", "69"}}));
  EXPECT_EQ(Select("select hex(data) from s_deadlock where id = 900"), (std::vector<TRow>{{"AA"}}));
  Exec("drop table s_deadlock_work");
}

// Values bound to parameters arrive exactly: integers beyond 32 and 53 bits,
// wrapped numbers, zero dates as NULL, decimals of 38 digits.
TEST_F(MysqlWriteStrategyTest, OneByOneBindsValuesExactly) {
  UseTable("s_exact",
           "(id int primary key, big bigint, d decimal(38,10), f double, born datetime(3), n int)",
           "Upsert", "id");
  Run({{"1", "123456789012", "1234567890123456789012345678.1234567890", "0.1",
        "0000-00-00 00:00:00.0", "NumberInt(7)"},
       {"2", "9223372036854775807", "-9999999999999999999999999999.9999999999",
        "1.7976931348623157E308", "2014-06-01 03:04:05.003", "-2147483648"},
       {"3", "-9223372036854775808", "0.0000000001", "-5e-324", "1900-01-01", std::nullopt}});
  EXPECT_TRUE(events_.Errors.empty()) << events_.Errors.front().Message;
  EXPECT_EQ(
      Select("select id, big, d, f, born, n from s_exact order by id"),
      (std::vector<TRow>{
          {"1", "123456789012", "1234567890123456789012345678.1234567890", "0.1", std::nullopt,
           "7"},
          {"2", "9223372036854775807", "-9999999999999999999999999999.9999999999",
           "1.7976931348623157e308", "2014-06-01 03:04:05.003", "-2147483648"},
          {"3", "-9223372036854775808", "0.0000000001", "-5e-324", std::nullopt, std::nullopt}}));
}

// A row abandoned after a failed value leaves nothing to the next row: not
// its values in the statement, nor in the values a failing row hands back.
TEST_F(MysqlWriteStrategyTest, AnAbandonedRowLeavesNothingToTheNextRow) {
  for (const TStrategy& strategy : kStrategies) {
    UseTable("s_abandon", "(id int primary key, name varchar(8), n int)", strategy.LoadType, "id");
    events_ = {};
    writer_->BeforeWork();
    writer_->BeginRecord();
    writer_->SetValue(0, "1", false);
    writer_->SetValue(1, "first", false);
    EXPECT_THROW(writer_->SetValue(2, "no number", false), EConvertError) << strategy.Executor;
    WriteRow({"2", "second", "2"});
    WriteRow({"3", "too long a name", "3"});
    writer_->AfterWork();
    EXPECT_EQ(Select("select id, name, n from s_abandon"),
              (std::vector<TRow>{{"2", "second", "2"}}))
        << strategy.Executor;
    ASSERT_EQ(events_.Errors.size(), 1u) << strategy.Executor;
    EXPECT_EQ(events_.Errors[0].Values, (std::vector<std::string>{"3", "too long a name", "3"}));
    EXPECT_EQ(events_.Errors[0].RowIndex, 1);
  }
}

// --- Values of every kind in both strategies -------------------------------------

// Binary data arrives byte for byte (the readers hand it on as hex digits);
// NULL and an empty text stay apart.
TEST_F(MysqlWriteStrategyTest, BinaryDataAndEmptyTextsArriveUnchanged) {
  const char* const tables[] = {
      "(id int primary key, code binary(6), note varchar(10), bytes varbinary(10))",  // varbinary:
                                                                                      // one_by_one
      "(id int primary key, code binary(6), note varchar(10))",  // values_array
  };
  for (const char* definition : tables) {
    UseTable("s_bytes", definition, "Append");
    const bool wide = Contains(definition, "bytes");
    TRow withBytes = {"1", "00FF0A0D5C27", ""};
    TRow withNull = {"2", std::nullopt, std::nullopt};
    TRow empty = {"3", "", "null"};
    if (wide) {
      withBytes.push_back("00");
      withNull.push_back(std::nullopt);
      empty.push_back("");
    }
    Run({withBytes, withNull, empty});
    EXPECT_TRUE(events_.Errors.empty());
    EXPECT_EQ(
        Select("select hex(code), note from s_bytes order by id"),
        (std::vector<TRow>{
            {"00FF0A0D5C27", ""}, {std::nullopt, std::nullopt}, {"000000000000", std::nullopt}}))
        << writer_->ExecutorName();
    if (wide) {
      EXPECT_EQ(Select("select hex(bytes), length(bytes) from s_bytes order by id"),
                (std::vector<TRow>{{"00", "1"}, {std::nullopt, std::nullopt}, {"", "0"}}));
    }
  }
}

// --- The server's packet size ------------------------------------------------------

// The logons raise max_allowed_packet; this test lowers it for one
// connection (the value a session gets is fixed when it connects).
class MysqlPacketTest : public MysqlWriteStrategyTest {
 protected:
  static constexpr int kPacket = 16384;

  void SetUp() override {
    auto& server = testsupport::TestMariaDb::Shared();
    data::TConnection root("MySQL");
    root.Server = server.Host();
    root.Port = server.Port();
    root.Username = server.RootUser();
    root.Password = server.RootPassword();
    root.Open();
    const std::string old = *test::SelectRows(root, "select @@global.max_allowed_packet")[0][0];
    root.ExecSQL("set global max_allowed_packet = " + std::to_string(kPacket));
    try {
      MysqlWriteStrategyTest::SetUp();
    } catch (...) {
      root.ExecSQL("set global max_allowed_packet = " + old);
      throw;
    }
    root.ExecSQL("set global max_allowed_packet = " + old);
    ASSERT_EQ(*Select("select @@max_allowed_packet")[0][0], std::to_string(kPacket));
  }
};

// Rows that together exceed the packet go in several statements; a row too
// large on its own is a row error of its own, and the rest land.
TEST_F(MysqlPacketTest, StatementsStayWithinMaxAllowedPacket) {
  for (const TStrategy& strategy : kStrategies) {
    UseTable("s_packet", "(id int primary key, note longtext)", strategy.LoadType, "id");
    events_ = {};
    std::vector<TRow> rows;
    for (int n = 0; n < 200; ++n)
      rows.push_back({std::to_string(n), std::string(300, 'a' + n % 26)});
    rows[50] = {"50", std::string(kPacket + 10, 'x')};
    Run(rows);
    EXPECT_EQ(Count("s_packet"), "199") << strategy.Executor;
    EXPECT_EQ(Count("s_packet where length(note) = 300"), "199") << strategy.Executor;
    ASSERT_EQ(events_.Errors.size(), 1u) << strategy.Executor;
    EXPECT_EQ(events_.Errors[0].RowIndex, 50);
    EXPECT_EQ(events_.Errors[0].Values[1].size(), static_cast<std::size_t>(kPacket + 10));
    EXPECT_TRUE(events_.Errors[0].Message.starts_with("Row too large: its statement would be "))
        << events_.Errors[0].Message;
    EXPECT_TRUE(Contains(
        events_.Errors[0].Message,
        "the server takes at most " + std::to_string(kPacket - 1) + " bytes per statement"))
        << events_.Errors[0].Message;
  }
}

}  // namespace
}  // namespace larkspan
