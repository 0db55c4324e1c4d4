// What only one of the two servers has: T-SQL batches and the FreeTDS
// connection string; MySQL's SQL modes and DELIMITER scripts.

#include <gtest/gtest.h>

#include "common/TestConnections.h"
#include "platform/data/Query.h"
#include "platform/data/Script.h"

namespace larkspan::data {
namespace {

// SQL Server fixture with a fresh test-database connection per test.
class SqlServerTest : public ::testing::Test {
protected:
  void SetUp() override { connection_ = test::OpenMsSqlTestDatabase(); }
  std::unique_ptr<TConnection> connection_;
};

// A three-statement batch yields its last result, an empty result keeps its column, and an unknown
// table throws with the server's message and native error 208.
TEST_F(SqlServerTest, BatchesWithDeclareAndErrorsWithServerMessages) {
  TQuery query(*connection_);
  query.SetSQL("declare @x int; set @x = 41; select @x + 1 as answer");
  query.Open();
  EXPECT_EQ(query.FieldByName("answer").AsText(), "42");
  // Reusing the query with new SQL must replace the earlier result.
  query.SetSQL("select top 2 name from master.dbo.sysdatabases where 1=0");
  query.Open();
  EXPECT_TRUE(query.Eof());
  EXPECT_EQ(query.FieldCount(), 1u);

  query.SetSQL("select * from no_such_table");
  try {
    query.Open();
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_STREQ(e.what(), "Invalid object name 'no_such_table'.");
    EXPECT_EQ(e.NativeError, 208);
  }
}

// A GO-separated script whose third batch declares @n and inserts it; with no failure Execute
// returns and the table holds 1.
TEST_F(SqlServerTest, AScriptBatchKeepsItsVariablesUntilGo) {
  TScript script(*connection_);
  script.SetSQL(
      "if object_id('script_v') is not null drop table script_v\nGO\n"
      "create table script_v (n int)\ngo\n"
      "declare @n int\nset @n = 1\ninsert into script_v values (@n)\nGO\n");
  script.Execute();
  TQuery query(*connection_);
  query.SetSQL("select n from script_v");
  query.Open();
  EXPECT_EQ(query.Field(0).AsText(), "1");
}

// A password containing a closing brace is refused with a fixed message; only the password differs
// from the fixture's connection.
TEST_F(SqlServerTest, APasswordWithABraceCannotRewriteTheConnectionString) {
  TConnection bad("SQL Server");
  bad.Server = connection_->Server;
  bad.Port = connection_->Port;
  bad.Username = connection_->Username;
  bad.Password = "x};PORT=1;";
  bad.SpecificOptions["Authentication"] = "auServer";
  try {
    bad.Open();
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_STREQ(e.what(), "The password cannot contain '}' with the FreeTDS driver");
  }
}

// MySQL fixture with a fresh connection per test.
class MysqlTest : public ::testing::Test {
protected:
  void SetUp() override { connection_ = test::OpenMysql(); }
  std::unique_ptr<TConnection> connection_;
};

// After the global sql_mode is cleared, a newly opened connection starts in that lax mode, yet
// both the too-long string and the out-of-range tinyint must throw and no row may be stored.
TEST_F(MysqlTest, ServersOutsideStrictModeStillRefuseToCutValues) {
  auto& server = testsupport::TestMariaDb::Shared();
  TConnection root("MySQL");
  root.Server = server.Host();
  root.Port = server.Port();
  root.Username = server.RootUser();
  root.Password = server.RootPassword();
  root.Open();
  root.ExecSQL("set global sql_mode = ''");
  auto lax = test::OpenMysql();
  // Restoring the global mode right away leaves lax with the empty mode it started with.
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

// DELIMITER // lets the procedure body keep its inner semicolon; Open runs the script and opens
// its last query, which sees @x from an earlier statement.
TEST_F(MysqlTest, ScriptWithDelimiterCreatesAProcedureAndOpensItsLastQuery) {
  TScript script(*connection_);
  script.SetSQL(
      "drop procedure if exists two_rows;\n"
      "DELIMITER //\n"
      "create procedure two_rows() begin select 1 as n; end //\n"
      "DELIMITER ;\n"
      "set @x = 41;\n"
      "select @x + 1 as answer;");
  TQuery query(*connection_);
  script.Open(query);
  EXPECT_EQ(query.FieldByName("answer").AsText(), "42");
}

// For both backslash modes, text escaped by EscapeString must read back unchanged once placed
// between quotes.
TEST_F(MysqlTest, EscapingFollowsTheServersSqlMode) {
  const std::string hostile = "it's a \\ back\\'slash";
  for (const char* mode : {"", "NO_BACKSLASH_ESCAPES"}) {
    connection_->ExecSQL(std::string("set session sql_mode = '") + mode + "'");
    TQuery query(*connection_);
    query.SetSQL("select '" + connection_->EscapeString(hostile) + "' as v");
    query.Open();
    EXPECT_EQ(query.Field(0).AsText(), hostile) << mode;
  }
}

}  // namespace
}  // namespace larkspan::data
