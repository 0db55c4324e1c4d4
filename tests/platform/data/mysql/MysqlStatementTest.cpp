/*
 * Exercises the MySQL driver's statements against a live server: prepared and plain execution,
 * every parameter kind, the packet limit, procedures with two result sets, transactions, escaping,
 * and streaming of a 200 000-row table. Each test opens its own connection through Connect.
 * Scratch tables and the procedure are rebuilt per test, and big_rows once per suite. Many checks
 * share one rule: while a result still has unread rows, other statements on its connection throw
 * until the rows are read to the end or dropped by CloseCursor. Closing or dropping statements
 * whose results are finished must leave a newer result untouched.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "MysqlTestConnection.h"
#include "platform/data/DataError.h"

namespace larkspan::data {
namespace {

using namespace mysqltest;
using Clock = std::chrono::steady_clock;

// Returns wall time in seconds on the steady clock, for the perf lines the tests print.
double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

std::string AllByteValues(std::size_t size) {
  std::string bytes(size, '\0');
  // The i*7 term steps through byte values and i/251 adds one more every 251 bytes. For example, i
  // = 1 gives 7, and i = 251 gives (1757 + 1) & 0xFF = 222.
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
  return bytes;
}

TEST(MysqlStatementTest, PreparedInsertRunsManyTimesWithReusedBinds) {
  std::unique_ptr<TDriverConnection> connection = Connect();
  ScratchTable table(*connection, "prepared_rows",
                     "id int primary key, name varchar(40), amount double, flag tinyint, data varbinary(16), "
                     "note varchar(10)");
  std::unique_ptr<TDriverStatement> insert = connection->NewStatement();
  const std::string sql = "INSERT INTO prepared_rows VALUES (?, ?, ?, ?, ?, ?)";
  // The loop below passes this same sql to Execute, and Prepared() still holding true afterwards
  // shows the prepared form was kept.
  insert->Prepare(sql, 6);
  EXPECT_TRUE(insert->Prepared());
  const Clock::time_point start = Clock::now();
  // One vector serves every row, and each assignment replaces the previous row's value.
  std::vector<TParamValue> params(6);
  for (int i = 1; i <= 1000; ++i) {
    params[0] = Integer(i);
    // Odd ids get a non-ASCII suffix.
    params[1] = Text("name " + std::to_string(i) + (i % 2 ? " ü" : ""));
    params[2] = Float(i / 4.0);
    params[3] = Boolean(i % 3 == 0);
    // Each row binds i % 16 bytes of the byte value i & 0xFF, so lengths run from 0 to 15.
    params[4] = Bytes(std::string(static_cast<std::size_t>(i % 16), static_cast<char>(i & 0xFF)));
    // Every fifth row binds NULL, which is 200 of the 1000.
    params[5] = i % 5 == 0 ? Null() : Text("n" + std::to_string(i % 7));
    insert->Execute(sql, params);
    ASSERT_EQ(insert->RowsAffected(), 1);
    // An INSERT produces no result set.
    EXPECT_EQ(insert->Result(), nullptr);
  }
  std::printf("[ perf     ] 1000 prepared inserts in %.3f s\n", SecondsSince(start));
  EXPECT_TRUE(insert->Prepared());

  EXPECT_EQ(QueryValue(*connection, "SELECT COUNT(*) FROM prepared_rows"), "1000");
  // 1 + ... + 1000 = 1000 * 1001 / 2 = 500500.
  EXPECT_EQ(QueryValue(*connection, "SELECT SUM(id) FROM prepared_rows"), "500500");
  // The 333 multiples of 3 up to 1000 set the flag.
  EXPECT_EQ(QueryValue(*connection, "SELECT SUM(flag) FROM prepared_rows"), "333");
  // Each amount is i / 4, so the sum is 500500 / 4 = 125125.
  EXPECT_EQ(QueryValue(*connection, "SELECT SUM(amount) FROM prepared_rows"), "125125");
  // Lengths are i % 16. The 62 full cycles of 0..15 give 62 * 120 = 7440, and ids 993 to 1000 add
  // 1..8 = 36, so the total is 7476.
  EXPECT_EQ(QueryValue(*connection, "SELECT SUM(LENGTH(data)) FROM prepared_rows"), "7476");
  EXPECT_EQ(QueryValue(*connection, "SELECT COUNT(*) FROM prepared_rows WHERE note IS NULL"), "200");
  const std::vector<TRow> rows =
      Query(*connection, "SELECT * FROM prepared_rows WHERE id IN (999, 1000) ORDER BY id");
  ASSERT_EQ(rows.size(), 2u);
  // Row 999 is odd, has amount 999 / 4 = 249.75 and is divisible by 3. Its data is 999 % 16 = 7
  // bytes of 999 & 0xFF = 0xE7, and its note is n plus 999 % 7 = 5.
  EXPECT_EQ(rows[0], (TRow{"999", "name 999 ü", "249.75", "1", std::string(7, '\xE7'), "n5"}));
  // Row 1000 is even and has 1000 % 16 = 8 bytes of 0xE8. Since 1000 % 5 == 0, its note is NULL.
  EXPECT_EQ(rows[1], (TRow{"1000", "name 1000", "250", "0", std::string(8, '\xE8'), std::nullopt}));

  // Afterwards Prepared() reports false.
  insert->Unprepare();
  EXPECT_FALSE(insert->Prepared());
}

TEST(MysqlStatementTest, PreparedSelectWithAParameter) {
  std::unique_ptr<TDriverConnection> connection = Connect();
  ScratchTable table(*connection, "lookup", "id int primary key, name varchar(20), memo mediumtext");
  Exec(*connection,
       "INSERT INTO lookup VALUES (1, 'one', 'short'), (2, 'two', REPEAT('x', 200000)), (3, NULL, 's')");
  std::unique_ptr<TDriverStatement> select = connection->NewStatement();
  const std::string sql = "SELECT id, name, memo FROM lookup WHERE id >= ? ORDER BY id";
  // Execute with parameters needs no prior Prepare call.
  select->Execute(sql, {Integer(2)});
  ASSERT_NE(select->Result(), nullptr);
  EXPECT_EQ(ReadRows(*select->Result()),
            (std::vector<TRow>{{"2", "two", std::string(200000, 'x')}, {"3", std::nullopt, "s"}}));
  // A text parameter against an int column: the server converts it for the comparison, so id >=
  // '1' matches all three rows.
  select->Execute(sql, {Text("1")});
  EXPECT_EQ(ReadRows(*select->Result()),
            (std::vector<TRow>{
                {"1", "one", "short"}, {"2", "two", std::string(200000, 'x')}, {"3", std::nullopt, "s"}}));
  select->Execute(sql, {Integer(4)});
  // No matching rows gives an empty but readable result.
  EXPECT_EQ(ReadRows(*select->Result()), std::vector<TRow>{});
  // Reading part of the rows and moving on leaves the connection usable.
  select->Execute(sql, {Integer(1)});
  ASSERT_TRUE(select->Result()->Fetch());
  // Only one of three rows was read. CloseCursor must discard the rest before the connection can
  // run the COUNT below.
  select->CloseCursor();
  EXPECT_EQ(select->Result(), nullptr);
  EXPECT_EQ(QueryValue(*connection, "SELECT COUNT(*) FROM lookup"), "3");
}

TEST(MysqlStatementTest, ParametersOfEveryKind) {
  std::unique_ptr<TDriverConnection> connection = Connect();
  ScratchTable table(
      *connection, "param_kinds",
      "id int primary key, s varchar(50), i bigint, f double, b tinyint, y blob, n varchar(5), "
      "sb varbinary(10), big longblob");
  // 16 MiB of patterned bytes, under the 32 MiB packet limit set in Server().
  const std::string blob16 = AllByteValues(16 * 1024 * 1024);
  std::unique_ptr<TDriverStatement> insert = connection->NewStatement();
  const std::string sql = "INSERT INTO param_kinds VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)";
  insert->Execute(sql,
                  {Integer(1), Text("Grüße 😀 ' \\ \""), Integer(std::numeric_limits<std::int64_t>::min()),
                   Float(-1.25e300), Boolean(true), Bytes(std::string("\0\n\xFF", 3)), Null(),
                   Text(std::string("\0\x80", 2), TFieldType::ftBytes), Bytes(blob16)});
  EXPECT_EQ(insert->RowsAffected(), 1);
  // The second row is NULL everywhere except id and a false Boolean, which reads back as 0.
  insert->Execute(sql, {Integer(2), Null(), Null(), Null(), Boolean(false), Null(), Null(), Null(), Null()});

  const std::vector<TRow> rows =
      Query(*connection, "SELECT id, s, i, f, b, y, n, sb, LENGTH(big), big = ? FROM param_kinds ORDER BY id",
            {Bytes(blob16)});
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0],
            (TRow{"1", "Grüße 😀 ' \\ \"", "-9223372036854775808", "-1.25e300", "1",
                  std::string("\0\n\xFF", 3), std::nullopt, std::string("\0\x80", 2), "16777216", "1"}));
  // A NULL big makes both LENGTH and the comparison NULL.
  EXPECT_EQ(rows[1], (TRow{"2", std::nullopt, std::nullopt, std::nullopt, "0", std::nullopt, std::nullopt,
                           std::nullopt, std::nullopt, std::nullopt}));

  // Declared binary types travel as bytes, not as text in the connection's character set.
  EXPECT_EQ(Query(*connection, "SELECT CHARSET(?), CHARSET(?), CHARSET(?), CHARSET(?)",
                  {Text("a"), Text("a", TFieldType::ftBlob), Text("a", TFieldType::ftVarBytes), Bytes("a")}),
            (std::vector<TRow>{{"utf8mb4", "binary", "binary", "binary"}}));

  // The big value read back whole, through both protocols.
  for (const bool prepared : {false, true}) {
    SCOPED_TRACE(prepared ? "prepared" : "plain");
    std::unique_ptr<TDriverStatement> select = connection->NewStatement();
    if (prepared) {
      select->Execute("SELECT big FROM param_kinds WHERE id = ?", {Integer(1)});
    } else {
      select->Execute("SELECT big FROM param_kinds WHERE id = 1", {});
    }
    ASSERT_TRUE(select->Result()->Fetch());
    // Using EXPECT_TRUE on == keeps a failure from printing both 16 MiB values.
    EXPECT_TRUE(select->Result()->Bytes(0) == blob16);
  }
}

TEST(MysqlStatementTest, ValuesBeyondMaxAllowedPacketFailAsDatabaseErrors) {
  std::unique_ptr<TDriverConnection> connection = Connect();
  ScratchTable table(*connection, "too_big", "id int, big longblob");
  std::unique_ptr<TDriverStatement> insert = connection->NewStatement();
  const std::string sql = "INSERT INTO too_big VALUES (?, ?)";
  // 20 MB passes; more than the server's packet limit does not.
  insert->Execute(sql, {Integer(1), Bytes(std::string(20 * 1024 * 1024, 'z'))});
  try {
    // A value of kMaxAllowedPacket + 1 bytes exceeds the limit by itself, whatever else the packet
    // holds.
    insert->Execute(sql, {Integer(2), Bytes(std::string(kMaxAllowedPacket + 1, 'z'))});
    FAIL() << "a value beyond max_allowed_packet was accepted";
  } catch (const EDatabaseError& error) {
    // The failure arrives as EDatabaseError, and its message names the server setting.
    EXPECT_NE(std::string(error.what()).find("max_allowed_packet"), std::string::npos) << error.what();
  }
  // Only the 20 MB row is stored: the failed insert added nothing and the connection still
  // answers.
  EXPECT_EQ(QueryValue(*connection, "SELECT COUNT(*) FROM too_big"), "1");
}

TEST(MysqlStatementTest, ParameterCountMustMatch) {
  std::unique_ptr<TDriverConnection> connection = Connect();
  std::unique_ptr<TDriverStatement> statement = connection->NewStatement();
  // The '?' inside the literal is no marker; the server knows.
  EXPECT_THROW(statement->Execute("SELECT '?', ?", {Integer(1), Integer(2)}), EDatabaseError);
  // With one value for the one real marker the statement runs, and the literal comes back as ?.
  statement->Execute("SELECT '?', ?", {Integer(1)});
  EXPECT_EQ(ReadRows(*statement->Result()), (std::vector<TRow>{{"?", "1"}}));
}

class MysqlProcedureTest : public ::testing::Test {
protected:
  void SetUp() override {
    connection_ = Connect();
    // Dropping first lets CREATE succeed even if a failed test left the procedure behind.
    Exec(*connection_, "DROP PROCEDURE IF EXISTS two_results");
    // two_results(n) yields two result sets: one row with n, then two rows ('x', n + 1) and ('y',
    // n + 2).
    Exec(*connection_,
         "CREATE PROCEDURE two_results(IN n INT) BEGIN "
         "SELECT n AS a; SELECT 'x' AS b, n + 1 AS c UNION ALL SELECT 'y', n + 2; END");
  }
  void TearDown() override { Exec(*connection_, "DROP PROCEDURE IF EXISTS two_results"); }

  std::unique_ptr<TDriverConnection> connection_;
};

TEST_F(MysqlProcedureTest, MultipleResultSetsThroughBothProtocols) {
  for (const bool prepared : {false, true}) {
    SCOPED_TRACE(prepared ? "prepared" : "plain");
    std::unique_ptr<TDriverStatement> statement = connection_->NewStatement();
    if (prepared) {
      statement->Execute("CALL two_results(?)", {Integer(5)});
    } else {
      statement->Execute("CALL two_results(5)", {});
    }
    ASSERT_NE(statement->Result(), nullptr);
    // The column names confirm which result set is current.
    EXPECT_EQ(statement->Result()->Columns()[0].Name, "a");
    EXPECT_EQ(ReadRows(*statement->Result()), (std::vector<TRow>{{"5"}}));
    ASSERT_TRUE(statement->NextResult());
    ASSERT_NE(statement->Result(), nullptr);
    EXPECT_EQ(statement->Result()->Columns()[1].Name, "c");
    // n = 5 gives 6 and 7.
    EXPECT_EQ(ReadRows(*statement->Result()), (std::vector<TRow>{{"x", "6"}, {"y", "7"}}));
    // There is no third set, so Result stays null and NextResult keeps returning false.
    EXPECT_FALSE(statement->NextResult());
    EXPECT_EQ(statement->Result(), nullptr);
    EXPECT_FALSE(statement->NextResult());
    // With both sets consumed, the connection accepts a new query.
    EXPECT_EQ(QueryValue(*connection_, "SELECT 'free'"), "free");
  }
}

TEST_F(MysqlProcedureTest, CloseCursorDiscardsTheRemainingResultSets) {
  for (const bool prepared : {false, true}) {
    SCOPED_TRACE(prepared ? "prepared" : "plain");
    std::unique_ptr<TDriverStatement> statement = connection_->NewStatement();
    if (prepared) {
      statement->Execute("CALL two_results(?)", {Integer(1)});
    } else {
      statement->Execute("CALL two_results(1)", {});
    }
    // Closed before any row was read, both pending sets must be drained so the query below can
    // run.
    statement->CloseCursor();
    EXPECT_EQ(statement->Result(), nullptr);
    EXPECT_FALSE(statement->NextResult());
    EXPECT_EQ(QueryValue(*connection_, "SELECT 'free'"), "free");
    // Again after the first set was read to its end.
    if (prepared) {
      statement->Execute("CALL two_results(?)", {Integer(1)});
    } else {
      statement->Execute("CALL two_results(1)", {});
    }
    // Only the first set is read here. The next Execute on the same statement must discard the
    // second set before it runs.
    ReadRows(*statement->Result());
    statement->Execute("SELECT 2", {});
    EXPECT_EQ(ReadRows(*statement->Result()), (std::vector<TRow>{{"2"}}));
  }
}

TEST_F(MysqlProcedureTest, AnEarlierFinishedResultLeavesTheBatchAlone) {
  std::unique_ptr<TDriverStatement> earlier = connection_->NewStatement();
  // This result is read to its end before the batch starts, so closing and destroying the
  // statement later must not touch the connection.
  earlier->Execute("SELECT 1", {});
  ReadRows(*earlier->Result());
  std::unique_ptr<TDriverStatement> batch = connection_->NewStatement();
  // n = 3 gives 3 in the first set, then x 4 and y 5.
  batch->Execute("CALL two_results(3)", {});
  EXPECT_EQ(ReadRows(*batch->Result()), (std::vector<TRow>{{"3"}}));
  // The batch's further result sets are not the earlier statement's to discard.
  earlier->CloseCursor();
  earlier.reset();
  ASSERT_TRUE(batch->NextResult());
  EXPECT_EQ(ReadRows(*batch->Result()), (std::vector<TRow>{{"x", "4"}, {"y", "5"}}));
  EXPECT_FALSE(batch->NextResult());
}

TEST(MysqlStatementTest, RowsAffectedOfPlainStatements) {
  std::unique_ptr<TDriverConnection> connection = Connect();
  ScratchTable table(*connection, "affected", "id int");
  std::unique_ptr<TDriverStatement> statement = connection->NewStatement();
  statement->Execute("INSERT INTO affected VALUES (1), (2), (3)", {});
  // One INSERT of three rows counts 3.
  EXPECT_EQ(statement->RowsAffected(), 3);
  EXPECT_EQ(statement->Result(), nullptr);
  statement->Execute("UPDATE affected SET id = id + 1 WHERE id > 1", {});
  // Rows 2 and 3 match id > 1 and become 3 and 4.
  EXPECT_EQ(statement->RowsAffected(), 2);
  statement->Execute("DELETE FROM affected WHERE id = ?", {Integer(4)});
  // After the update only one row has id 4.
  EXPECT_EQ(statement->RowsAffected(), 1);
}

TEST(MysqlStatementTest, TransactionsCommitAndRollBack) {
  std::unique_ptr<TDriverConnection> connection = Connect();
  std::unique_ptr<TDriverConnection> observer = Connect();
  ScratchTable table(*connection, "transactional", "id int primary key");

  connection->StartTransaction();
  Exec(*connection, "INSERT INTO transactional VALUES (1)");
  EXPECT_EQ(QueryValue(*connection, "SELECT COUNT(*) FROM transactional"), "1");
  // The observer, on its own connection, does not see the uncommitted row.
  EXPECT_EQ(QueryValue(*observer, "SELECT COUNT(*) FROM transactional"), "0");
  connection->Rollback();
  EXPECT_EQ(QueryValue(*connection, "SELECT COUNT(*) FROM transactional"), "0");

  connection->StartTransaction();
  // A parameterised statement inside the transaction commits along with it.
  connection->NewStatement()->Execute("INSERT INTO transactional VALUES (?)", {Integer(2)});
  connection->Commit();
  // Row 2 is the only one, since row 1 was rolled back.
  EXPECT_EQ(QueryValue(*observer, "SELECT COUNT(*) FROM transactional"), "1");

  // Outside a transaction statements commit on their own.
  Exec(*connection, "INSERT INTO transactional VALUES (3)");
  // The two rows are 2 and 3.
  EXPECT_EQ(QueryValue(*observer, "SELECT COUNT(*) FROM transactional"), "2");
}

TEST(MysqlStatementTest, EscapeStringRoundTripsUnderBothQuotingModes) {
  // The explicit length 21 keeps the embedded zero byte and what follows it. The rest is appended
  // as a C string.
  const std::string hostile = std::string("a'b''c\\d\\'e\"f\0g\nh\ri\x1Aj", 21) + "'; DROP TABLE x; -- 😀";
  std::unique_ptr<TDriverConnection> connection = Connect();
  ScratchTable table(*connection, "escape_cases", "id int, s varchar(100)");
  for (const bool noBackslashEscapes : {false, true}) {
    SCOPED_TRACE(noBackslashEscapes ? "NO_BACKSLASH_ESCAPES" : "default sql_mode");
    if (noBackslashEscapes)
      Exec(*connection, "SET SESSION sql_mode = CONCAT(@@sql_mode, ',NO_BACKSLASH_ESCAPES')");
    // EscapeString must follow a sql_mode changed by an ordinary statement after connecting.
    const std::string escaped = connection->EscapeString(hostile);
    // Backslashes are escapes only in the default mode.
    EXPECT_EQ(escaped.find("\\\\") != std::string::npos, !noBackslashEscapes) << escaped;
    // The server must read the escaped literal back as exactly the original bytes.
    EXPECT_EQ(QueryValue(*connection, "SELECT '" + escaped + "'"), hostile);
    Exec(*connection,
         "INSERT INTO escape_cases VALUES (" + std::to_string(noBackslashEscapes) + ", '" + escaped + "')");
    EXPECT_EQ(QueryValue(*connection,
                         "SELECT s FROM escape_cases WHERE id = " + std::to_string(noBackslashEscapes)),
              hostile);
  }
  // There is one row per mode.
  EXPECT_EQ(QueryValue(*connection, "SELECT COUNT(*) FROM escape_cases"), "2");
}

class MysqlStreamingTest : public ::testing::Test {
protected:
  // The number of rows in big_rows, whose ids run from 1 to kRows.
  static constexpr int kRows = 200000;

  // Runs once for the whole suite, and fills the table with one INSERT ... SELECT rather than one
  // statement per row.
  static void SetUpTestSuite() {
    std::unique_ptr<TDriverConnection> connection = Connect();
    Exec(*connection, "DROP TABLE IF EXISTS digits");
    Exec(*connection, "CREATE TABLE digits (n int)");
    Exec(*connection, "INSERT INTO digits VALUES (0), (1), (2), (3), (4), (5), (6), (7), (8), (9)");
    Exec(*connection, "DROP TABLE IF EXISTS big_rows");
    Exec(*connection,
         "CREATE TABLE big_rows (id int primary key, name varchar(50), amount decimal(12,2), "
         "created datetime, flag bit(1), note text)");
    Exec(*connection,
         "INSERT INTO big_rows SELECT id, CONCAT('row name ', id), id / 100, "
         "'2024-01-01 00:00:00' + INTERVAL id SECOND, id % 2, IF(id % 10 = 0, NULL, 'some note text') FROM "
         "(SELECT a.n + 10 * b.n + 100 * c.n + 1000 * d.n + 10000 * e.n + 100000 * f.n + 1 AS id "
         "FROM digits a, digits b, digits c, digits d, digits e, digits f WHERE f.n < 2) ids");
    // digits only supplies numbers and is dropped once big_rows is filled.
    Exec(*connection, "DROP TABLE digits");
  }
  static void TearDownTestSuite() { Exec(*Connect(), "DROP TABLE IF EXISTS big_rows"); }
};

TEST_F(MysqlStreamingTest, ReadsRowsAsTheyStream) {
  std::unique_ptr<TDriverConnection> connection = Connect();
  for (const bool prepared : {false, true}) {
    std::unique_ptr<TDriverStatement> statement = connection->NewStatement();
    const Clock::time_point start = Clock::now();
    if (prepared) {
      // id > 0 matches every row, so both branches read the same 200 000 rows.
      statement->Execute("SELECT * FROM big_rows WHERE id > ?", {Integer(0)});
    } else {
      statement->Execute("SELECT * FROM big_rows", {});
    }
    TDriverResult& result = *statement->Result();
    const std::size_t columns = result.Columns().size();
    long long rows = 0, idSum = 0, nulls = 0, trueFlags = 0;
    std::size_t bytes = 0;
    while (result.Fetch()) {
      ++rows;
      const std::string_view id = result.Text(0);
      // The ids are summed to show that no row is skipped or repeated.
      idSum += std::stoll(std::string(id));
      for (std::size_t i = 1; i < columns; ++i) {
        // Only note can be NULL, so nulls counts the ids divisible by 10.
        if (result.IsNull(i)) {
          ++nulls;
        } else {
          bytes += result.Text(i).size();
        }
      }
      // The bit(1) column reads as True for odd ids.
      if (result.Text(4) == "True") ++trueFlags;
    }
    const double seconds = SecondsSince(start);
    std::printf("[ perf     ] %s: %lld rows, %zu value bytes in %.3f s = %.0f rows/s\n",
                prepared ? "prepared" : "plain", rows, bytes, seconds, rows / seconds);
    EXPECT_EQ(rows, kRows);
    // 200000 * 200001 / 2 = 20000100000, which needs the long long.
    EXPECT_EQ(idSum, static_cast<long long>(kRows) * (kRows + 1) / 2);
    EXPECT_EQ(nulls, kRows / 10);
    // Half of the ids are odd.
    EXPECT_EQ(trueFlags, kRows / 2);
  }
}

TEST_F(MysqlStreamingTest, CloseCursorMidStreamFreesTheConnection) {
  std::unique_ptr<TDriverConnection> connection = Connect();
  for (const bool prepared : {false, true}) {
    SCOPED_TRACE(prepared ? "prepared" : "plain");
    std::unique_ptr<TDriverStatement> statement = connection->NewStatement();
    if (prepared) {
      statement->Execute("SELECT * FROM big_rows WHERE id > ?", {Integer(0)});
    } else {
      statement->Execute("SELECT * FROM big_rows", {});
    }
    // Only ten of 200 000 rows are read, so most are still unread when CloseCursor runs.
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(statement->Result()->Fetch());
    const Clock::time_point start = Clock::now();
    statement->CloseCursor();
    std::printf("[ perf     ] %s: discarding the unread rows took %.3f s\n", prepared ? "prepared" : "plain",
                SecondsSince(start));
    // The count runs on the same connection, so it succeeds only if the unread rows were
    // discarded.
    EXPECT_EQ(QueryValue(*connection, "SELECT COUNT(*) FROM big_rows"), std::to_string(kRows));
  }
}

TEST_F(MysqlStreamingTest, OtherStatementsFailWhileAResultStreams) {
  std::unique_ptr<TDriverConnection> connection = Connect();
  std::unique_ptr<TDriverStatement> prepared = connection->NewStatement();
  // Both statements are prepared before the stream starts.
  prepared->Prepare("SELECT ? + 1", 1);
  std::unique_ptr<TDriverStatement> idle = connection->NewStatement();
  idle->Prepare("SELECT ?", 1);

  std::unique_ptr<TDriverStatement> streaming = connection->NewStatement();
  streaming->Execute("SELECT id FROM big_rows ORDER BY id", {});
  ASSERT_TRUE(streaming->Result()->Fetch());
  ASSERT_EQ(streaming->Result()->Text(0), "1");

  try {
    connection->NewStatement()->Execute("SELECT 1", {});
    FAIL() << "a second statement ran while a result was streaming";
  } catch (const EDatabaseError& error) {
    // 2014 is the MySQL client library's out-of-sync error; its text and number reach the caller
    // unchanged.
    EXPECT_EQ(std::string(error.what()), "Commands out of sync; you can't run this command now");
    EXPECT_EQ(error.NativeError, 2014);
  }
  // Running an already prepared statement fails the same way.
  EXPECT_THROW(prepared->Execute("SELECT ? + 1", {Integer(1)}), EDatabaseError);
  EXPECT_THROW(connection->NewStatement()->Execute("SELECT ?", {Integer(1)}), EDatabaseError);
  // Metadata lookups also use the connection and fail as well.
  EXPECT_THROW(connection->GetMetaData("Tables", {}), EDatabaseError);
  // Dropping a prepared statement must not read the other result away.
  idle.reset();

  // Row 1 was fetched above, so counting starts at 1 and the next expected id is 2.
  long long rows = 1;
  long long expected = 2;
  while (streaming->Result()->Fetch()) {
    ASSERT_EQ(streaming->Result()->Text(0), std::to_string(expected++));
    ++rows;
  }
  EXPECT_EQ(rows, kRows);
  // Read to its end, the result no longer holds the connection.
  EXPECT_EQ(QueryValue(*connection, "SELECT 'free'"), "free");
  // The earlier prepared statement works again once the stream is done.
  prepared->Execute("SELECT ? + 1", {Integer(1)});
  EXPECT_EQ(ReadRows(*prepared->Result()), (std::vector<TRow>{{"2"}}));
}

TEST_F(MysqlStreamingTest, FinishedResultsLeaveANewerStreamAlone) {
  std::unique_ptr<TDriverConnection> connection = Connect();
  std::unique_ptr<TDriverStatement> prepared = connection->NewStatement();
  prepared->Execute("SELECT ?", {Integer(7)});
  EXPECT_EQ(ReadRows(*prepared->Result()), (std::vector<TRow>{{"7"}}));
  std::unique_ptr<TDriverStatement> plain = connection->NewStatement();
  plain->Execute("SELECT 8", {});
  EXPECT_EQ(ReadRows(*plain->Result()), (std::vector<TRow>{{"8"}}));

  std::unique_ptr<TDriverStatement> streaming = connection->NewStatement();
  streaming->Execute("SELECT id FROM big_rows ORDER BY id", {});
  ASSERT_TRUE(streaming->Result()->Fetch());
  // Their results ended before the stream began; letting go of them must
  // not touch the connection.
  EXPECT_EQ(prepared->Result(), nullptr);
  prepared->CloseCursor();
  plain->CloseCursor();
  // It still fails while the newer stream holds the connection.
  EXPECT_THROW(prepared->Execute("SELECT ?", {Integer(7)}), EDatabaseError);
  prepared.reset();
  plain.reset();
  long long rows = 1;
  while (streaming->Result()->Fetch()) ++rows;
  // Every row still arrives, so none were consumed by the closes and resets above.
  EXPECT_EQ(rows, kRows);
}

TEST_F(MysqlStreamingTest, ClosingTheConnectionLeavesStatementsSafe) {
  for (const bool prepared : {false, true}) {
    SCOPED_TRACE(prepared ? "prepared" : "plain");
    std::unique_ptr<TDriverConnection> connection = Connect();
    std::unique_ptr<TDriverStatement> statement = connection->NewStatement();
    std::unique_ptr<TDriverStatement> other = connection->NewStatement();
    other->Prepare("SELECT ?", 1);
    if (prepared) {
      statement->Execute("SELECT * FROM big_rows WHERE id > ?", {Integer(0)});
    } else {
      statement->Execute("SELECT * FROM big_rows", {});
    }
    ASSERT_TRUE(statement->Result()->Fetch());
    const Clock::time_point start = Clock::now();
    // Close runs mid-stream, with most of the 200 000 rows unread.
    connection->Close();
    // Abandoned, not read to the end.
    EXPECT_LT(SecondsSince(start), 0.5);
    // After Close, the connection's statements lose their result and their prepared state.
    EXPECT_EQ(statement->Result(), nullptr);
    EXPECT_FALSE(other->Prepared());
    EXPECT_THROW(statement->Execute("SELECT 1", {}), EDatabaseError);
    EXPECT_THROW(other->Execute("SELECT ?", {Integer(1)}), EDatabaseError);
    EXPECT_FALSE(statement->NextResult());
    // CloseCursor on a closed connection is harmless.
    statement->CloseCursor();
    // A reopened connection does not revive old statements.
    connection->Open(Settings());
    EXPECT_THROW(statement->Execute("SELECT 1", {}), EDatabaseError);
    // The connection object may go first.
    connection.reset();
    // A statement that outlives its connection object still reports EDatabaseError.
    EXPECT_THROW(other->Execute("SELECT ?", {Integer(1)}), EDatabaseError);
  }
}

}  // namespace
}  // namespace larkspan::data
