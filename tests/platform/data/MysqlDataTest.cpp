/*
 * Checks the data layer against the shared MariaDB test server through connections from
 * test::OpenMysql, one per test. Tests drop and recreate their tables and write through ExecSQL,
 * prepared TQuery inserts or TScript. They then read back through TQuery and check values, field
 * types, null flags and errors raised as EDatabaseError or EScriptError. Covered are prepared
 * parameters, a second statement while rows stream, transactions around a statement prepared
 * during a stream, strict value checks without strict mode, DELIMITER scripts, escaping under both
 * backslash modes, and a failed login.
 */
#include <gtest/gtest.h>

#include "common/TestConnections.h"
#include "platform/data/MetaData.h"
#include "platform/data/Query.h"
#include "platform/data/Script.h"

namespace larkspan::data {
namespace {

using enum TFieldType;

class MysqlDataTest : public ::testing::Test {
protected:
  void SetUp() override { connection_ = test::OpenMysql(); }
  std::unique_ptr<TConnection> connection_;
};

// One prepared insert runs 100 times with changing values, then a select reads two neighbouring
// rows back.
TEST_F(MysqlDataTest, ParametersRoundTripThroughAPreparedStatement) {
  connection_->ExecSQL("drop table if exists params_rt");
  connection_->ExecSQL(
      "create table params_rt (id bigint primary key, name varchar(100), amount double, "
      "flag tinyint(1), data blob, note mediumtext)");
  TQuery insert(*connection_);
  insert.SetSQL("insert into params_rt values (:id, :name, :amount, :flag, :data, :note)");
  insert.Prepare();
  // The bytes include a zero byte, a quote and a backslash, so any quoting of binary data would
  // show in the round trip.
  const std::string bytes("\x00\x0A\xFF'\\", 5);
  for (int i = 0; i < 100; ++i) {
    insert.ParamByName("id").SetInteger(9007199254740993LL + i);
    // Odd rows get the non-ASCII name and even rows "plain"; flag is set when i is a multiple of
    // 3.
    insert.ParamByName("name").SetString(i % 2 ? "Grüße 'x' \\ 😀" : "plain");
    insert.ParamByName("amount").SetFloat(0.1 * i);
    insert.ParamByName("flag").SetBoolean(i % 3 == 0);
    insert.ParamByName("data").SetBytes(bytes);
    // Only row 5 has a NULL note; every other note is 70000 characters long.
    if (i == 5) {
      insert.ParamByName("note").Clear();
    } else {
      insert.ParamByName("note").SetString(std::string(70000, 'n'));
    }
    insert.Execute();
    EXPECT_EQ(insert.RowsAffected(), 1);
  }
  // The statement must still be prepared after all 100 executions.
  EXPECT_TRUE(insert.Prepared());

  TQuery select(*connection_);
  // The name :id appears twice and both positions take the same value, so the rows for i == 5 and
  // i == 6 come back.
  select.SetSQL("select * from params_rt where id = :id or id = :id + 1 order by id");
  select.ParamByName("id").SetInteger(9007199254740993LL + 5);
  select.Open();
  ASSERT_FALSE(select.Eof());
  EXPECT_EQ(select.FieldByName("id").AsText(), "9007199254740998");
  // Row 5 is odd, so it holds the non-ASCII name, and its note is the NULL one.
  EXPECT_EQ(select.FieldByName("name").AsText(), "Grüße 'x' \\ 😀");
  EXPECT_TRUE(select.FieldByName("note").IsNull());
  EXPECT_EQ(select.FieldByName("data").AsBytes(), bytes);
  // Field types follow the column types: blob reads as ftBlob and mediumtext as ftWideMemo.
  EXPECT_EQ(select.FieldByName("data").DataType(), ftBlob);
  EXPECT_EQ(select.FieldByName("note").DataType(), ftWideMemo);
  select.Next();
  ASSERT_FALSE(select.Eof());
  EXPECT_EQ(select.FieldByName("note").AsText().size(), 70000u);
  select.Next();
  EXPECT_TRUE(select.Eof());
}

// First a count runs while rows is still open outside a transaction; then the same is refused
// inside one.
TEST_F(MysqlDataTest, ASecondStatementWhileRowsStreamRunsOnASideConnection) {
  connection_->ExecSQL("drop table if exists streaming");
  connection_->ExecSQL("create table streaming (n int)");
  connection_->ExecSQL("insert into streaming values (1),(2),(3)");
  TQuery rows(*connection_);
  rows.SetSQL("select n from streaming order by n");
  rows.Open();
  TQuery count(*connection_);
  count.SetSQL("select count(1) from (select n from streaming) a");
  count.Open();
  EXPECT_EQ(count.Field(0).AsLargeInt(), 3);
  int seen = 0;
  for (; !rows.Eof(); rows.Next()) ++seen;
  EXPECT_EQ(seen, 3);

  // Inside a transaction a side connection would escape it.
  connection_->StartTransaction();
  // Rows is reopened inside the transaction, and a second statement must now throw instead of
  // running.
  rows.Open();
  EXPECT_THROW(count.Open(), EDatabaseError);
  // Closing rows before the rollback ends the stream first.
  rows.Close();
  connection_->Rollback();
}

// A statement prepared while rows streams is executed later inside a transaction; the rollback
// must undo its insert.
TEST_F(MysqlDataTest, APreparedStatementMadeWhileRowsStreamedStaysInsideLaterTransactions) {
  connection_->ExecSQL("drop table if exists side_tx");
  // InnoDB is a transactional engine, so the rollback can take effect.
  connection_->ExecSQL("create table side_tx (n int) engine=InnoDB");
  connection_->ExecSQL("insert into side_tx values (1),(2),(3),(4)");
  TQuery rows(*connection_);
  rows.SetSQL("select n from side_tx");
  rows.Open();
  TQuery insert(*connection_);  // made while `rows` streams: a side connection
  insert.SetSQL("insert into side_tx values (:n)");
  insert.ParamByName("n").SetInteger(5);
  insert.Prepare();
  rows.Close();
  connection_->StartTransaction();
  insert.Execute();
  connection_->Rollback();
  TQuery count(*connection_);
  count.SetSQL("select count(*) from side_tx");
  count.Open();
  // Four rows means the insert ran inside the rolled-back transaction.
  EXPECT_EQ(count.Field(0).AsText(), "4") << "the insert escaped the transaction";
}

// A connection opened while the global sql_mode is empty must still reject a too-long string and
// an out-of-range tinyint, leaving no row.
TEST_F(MysqlDataTest, ServersOutsideStrictModeStillRefuseToCutValues) {
  auto& server = testsupport::TestMariaDb::Shared();
  TConnection root("MySQL");
  root.Server = server.Host();
  root.Port = server.Port();
  root.Username = server.RootUser();
  root.Password = server.RootPassword();
  root.Open();
  // MySQL sessions start with the global mode, so lax, opened next, begins with an empty mode even
  // though the global mode is restored right after.
  root.ExecSQL("set global sql_mode = ''");
  auto lax = test::OpenMysql();
  root.ExecSQL("set global sql_mode = default");
  lax->ExecSQL("drop table if exists strict_t");
  lax->ExecSQL("create table strict_t (s varchar(5), t tinyint)");
  EXPECT_THROW(lax->ExecSQL("insert into strict_t values ('too long', 1)"), EDatabaseError);
  EXPECT_THROW(lax->ExecSQL("insert into strict_t values ('ok', 100000)"), EDatabaseError);
  TQuery count(*lax);
  count.SetSQL("select count(*) from strict_t");
  count.Open();
  EXPECT_EQ(count.Field(0).AsText(), "0");
}

TEST_F(MysqlDataTest, TransactionsCommitAndRollBack) {
  connection_->ExecSQL("drop table if exists tx");
  connection_->ExecSQL("create table tx (n int) engine=InnoDB");
  connection_->StartTransaction();
  connection_->ExecSQL("insert into tx values (1)");
  connection_->Rollback();
  connection_->StartTransaction();
  connection_->ExecSQL("insert into tx values (2)");
  connection_->Commit();
  TQuery query(*connection_);
  query.SetSQL("select group_concat(n) from tx");
  query.Open();
  EXPECT_EQ(query.Field(0).AsText(), "2");
}

TEST_F(MysqlDataTest, ScriptStopsAtTheFirstFailingStatementWithItsError) {
  TScript script(*connection_);
  std::string reported;
  // OnError receives the failing statement before Execute throws.
  script.OnError = [&](const std::string& statement, const EDatabaseError&) { reported = statement; };
  script.SetSQL(
      "drop table if exists script_t;\n"
      "create table script_t (n int);\n"
      "insert into script_t values (1);\n"
      "insert into no_such_table values (2);\n"
      "insert into script_t values (3);\n");
  try {
    script.Execute();
    FAIL() << "no error";
  } catch (const EScriptError& e) {
    // The statement is reported without its trailing semicolon.
    EXPECT_EQ(e.Statement, "insert into no_such_table values (2)");
    EXPECT_NE(std::string(e.what()).find("no_such_table' doesn't exist"), std::string::npos) << e.what();
  }
  EXPECT_EQ(reported, "insert into no_such_table values (2)");
  TQuery query(*connection_);
  query.SetSQL("select count(*) from script_t");
  query.Open();
  // Only the first insert ran; the statements after the failing one were skipped.
  EXPECT_EQ(query.Field(0).AsText(), "1");
}

// The DELIMITER lines switch the terminator to // so the procedure body, with its inner semicolon,
// stays one statement, then switch back.
TEST_F(MysqlDataTest, ScriptWithDelimiterCreatesAProcedureAndOpensItsLastQuery) {
  TScript script(*connection_);
  script.SetSQL(
      "drop procedure if exists two_rows;\n"
      "DELIMITER //\n"
      "create procedure two_rows() begin select 1 as n; end //\n"
      "DELIMITER ;\n"
      "set @x = 41;\n"
      "select @x + 1 as answer;");
  TQuery query(*connection_);
  // Open runs the script and opens its last query into query; @x set by an earlier statement is
  // visible there, so the statements share one session.
  script.Open(query);
  EXPECT_EQ(query.FieldByName("answer").AsText(), "42");
}

// For each sql_mode, text escaped by EscapeString and put in quotes must read back exactly as the
// original.
TEST_F(MysqlDataTest, EscapingFollowsTheServersSqlMode) {
  const std::string hostile = "it's a \\ back\\'slash";
  for (const char* mode : {"", "NO_BACKSLASH_ESCAPES"}) {
    // The mode is changed just before escaping; the case passes only if EscapeString's output
    // suits the mode now in force, since NO_BACKSLASH_ESCAPES makes a backslash plain text.
    connection_->ExecSQL(std::string("set session sql_mode = '") + mode + "'");
    TQuery query(*connection_);
    query.SetSQL("select '" + connection_->EscapeString(hostile) + "' as v");
    query.Open();
    EXPECT_EQ(query.Field(0).AsText(), hostile) << mode;
  }
}

TEST_F(MysqlDataTest, WrongPasswordFailsWithTheServersMessage) {
  TConnection bad("MySQL");
  bad.Server = connection_->Server;
  bad.Port = connection_->Port;
  bad.Username = connection_->Username;
  bad.Password = "wrong";
  try {
    bad.Open();
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_NE(std::string(e.what()).find("Access denied for user"), std::string::npos) << e.what();
  }
  // A failed Open must leave the connection not connected.
  EXPECT_FALSE(bad.Connected());
}

}  // namespace
}  // namespace larkspan::data
