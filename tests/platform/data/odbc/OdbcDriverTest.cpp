// The SQL Server provider on its own: its connection text, and what it
// leaves on its ODBC handles.

#include <gtest/gtest.h>

#include <type_traits>

#include "common/TestConnections.h"
#include "platform/data/odbc/OdbcDriver.h"
#include "platform/data/odbc/OdbcHandles.h"
#include "platform/data/odbc/OdbcResult.h"

namespace larkspan::data::odbc {
namespace {

// OdbcHandle is move-only and its moves cannot throw, which lets SetUp assign fresh handles into
// the members.
static_assert(!std::is_copy_constructible_v<OdbcHandle> && !std::is_copy_assignable_v<OdbcHandle>);
static_assert(std::is_nothrow_move_constructible_v<OdbcHandle> &&
              std::is_nothrow_move_assignable_v<OdbcHandle>);

struct ConnectionTextCase {
  const char* server;
  int port;
  const char* driver;
  // Each expected text is followed by the DATABASE, UID and PWD part that every case shares.
  const char* text;  // up to the database
};

// Without a Driver option FreeTDS is used, and port 0 becomes 1433. A backslash in the server
// marks a named instance, which leaves out the port when it is 1433 or 0 but keeps any other.
// Other drivers put the port after a comma inside SERVER. A '}' in a value is doubled, and a
// password with ';' and '=' stays whole inside its braces.
TEST(OdbcConnectionText, ANamedInstanceOnTheDefaultPortGoesWithoutAPort) {
  const ConnectionTextCase cases[] = {
      {"db1", 1433, "",
       "DRIVER={FreeTDS};SERVER={db1};PORT=1433;TDS_Version=7.4;ClientCharset=UTF-8;"},
      {"db1", 0, "",
       "DRIVER={FreeTDS};SERVER={db1};PORT=1433;TDS_Version=7.4;ClientCharset=UTF-8;"},
      {"db1", 50000, "",
       "DRIVER={FreeTDS};SERVER={db1};PORT=50000;TDS_Version=7.4;ClientCharset=UTF-8;"},
      {"db1\\SQLEXPRESS", 1433, "",
       "DRIVER={FreeTDS};SERVER={db1\\SQLEXPRESS};TDS_Version=7.4;ClientCharset=UTF-8;"},
      {"db1\\SQLEXPRESS", 0, "",
       "DRIVER={FreeTDS};SERVER={db1\\SQLEXPRESS};TDS_Version=7.4;ClientCharset=UTF-8;"},
      {"db1\\SQLEXPRESS", 50000, "",
       "DRIVER={FreeTDS};SERVER={db1\\SQLEXPRESS};PORT=50000;TDS_Version=7.4;ClientCharset=UTF-8;"},
      {"db1", 1433, "ODBC Driver 18 for SQL Server",
       "DRIVER={ODBC Driver 18 for SQL Server};SERVER={db1,1433};"},
      {"db1\\SQLEXPRESS", 1433, "ODBC Driver 18 for SQL Server",
       "DRIVER={ODBC Driver 18 for SQL Server};SERVER={db1\\SQLEXPRESS};"},
      {"db1\\SQLEXPRESS", 50000, "ODBC Driver 18 for SQL Server",
       "DRIVER={ODBC Driver 18 for SQL Server};SERVER={db1\\SQLEXPRESS,50000};"},
      {"odd}name", 1433, "ODBC Driver 18 for SQL Server",
       "DRIVER={ODBC Driver 18 for SQL Server};SERVER={odd}}name,1433};"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.server) + " port " + std::to_string(c.port) + " " + c.driver);
    TConnectionSettings settings;
    settings.Server = c.server;
    settings.Port = c.port;
    settings.Database = "db";
    settings.Username = "u";
    settings.Password = "p;=x";
    // Only a non-empty driver text sets the option, so the FreeTDS cases leave SpecificOptions
    // without a Driver entry.
    if (*c.driver) settings.SpecificOptions["Driver"] = c.driver;
    EXPECT_EQ(BuildOdbcConnectionString(settings),
              std::string(c.text) + "DATABASE={db};UID={u};PWD={p;=x};");
  }
}

// A raw connection to the stand-in, for looking at a statement handle.
class OdbcHandleTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The connection must be made before a statement handle can be allocated on it, hence the
    // order of the three steps.
    dbc_ = OdbcHandle(SQL_HANDLE_DBC, SQL_HANDLE_ENV, OdbcEnvironment());
    const std::string text = BuildOdbcConnectionString(test::OpenMsSqlTestDatabase()->Settings());
    CheckOdbc(SQLDriverConnect(dbc_.Get(), nullptr,
                               reinterpret_cast<SQLCHAR*>(const_cast<char*>(text.c_str())), SQL_NTS,
                               nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT),
              SQL_HANDLE_DBC, dbc_.Get(), "SQLDriverConnect");
    stmt_ = OdbcHandle(SQL_HANDLE_STMT, SQL_HANDLE_DBC, dbc_.Get());
  }
  void TearDown() override {
    // The statement is freed before the disconnect, because disconnecting also releases the
    // statements still open on the connection.
    stmt_.Reset();
    SQLDisconnect(dbc_.Get());
  }

  // The return code is not checked, so any failure reads as nullptr.
  SQLPOINTER StatementPointer(SQLINTEGER attribute) {
    SQLPOINTER value = nullptr;
    SQLGetStmtAttr(stmt_.Get(), attribute, &value, 0, nullptr);
    return value;
  }

  OdbcHandle dbc_;
  OdbcHandle stmt_;
};

// Once an OdbcResult is destroyed, the statement must keep none of its settings: no rows-fetched
// or row-status pointer and no columns bound in the application row descriptor.
TEST_F(OdbcHandleTest, AResultGoneLeavesTheStatementPointingAtNothingOfIt) {
  // Read ahead, the result goes while its worker may still be fetching.
  const char* const queries[] = {
      "select 1 as a, 'x' as b",
      "with n(i) as (select 1 union all select i + 1 from n where i < 5000) "
      "select i, 'x' as b from n option (maxrecursion 0)",
  };
  // The second query yields 5000 rows, far beyond the first fetch, so with read-ahead the result
  // is destroyed while more rows are still coming.
  for (const bool readAhead : {false, true}) {
    for (const char* query : queries) {
      SCOPED_TRACE(std::string(query) + (readAhead ? ", read ahead" : ""));
      CheckOdbc(SQLExecDirect(stmt_.Get(), reinterpret_cast<SQLCHAR*>(const_cast<char*>(query)), SQL_NTS),
                SQL_HANDLE_STMT, stmt_.Get(), "SQLExecDirect");
      {
        OdbcResult result(stmt_.Get(), 20, nullptr, readAhead);
        ASSERT_TRUE(result.Fetch());
        // (A worker reading ahead has the statement to itself.)
        if (!readAhead) {
          // This is checked only without read-ahead, because the worker owns the statement handle
          // meanwhile.
          EXPECT_NE(StatementPointer(SQL_ATTR_ROWS_FETCHED_PTR), nullptr);
        }
      }
      EXPECT_EQ(StatementPointer(SQL_ATTR_ROWS_FETCHED_PTR), nullptr);
      EXPECT_EQ(StatementPointer(SQL_ATTR_ROW_STATUS_PTR), nullptr);
      SQLHDESC rowDescriptor = nullptr;
      SQLGetStmtAttr(stmt_.Get(), SQL_ATTR_APP_ROW_DESC, &rowDescriptor, 0, nullptr);
      SQLSMALLINT boundColumns = -1;
      SQLGetDescField(rowDescriptor, 0, SQL_DESC_COUNT, &boundColumns, 0, nullptr);
      EXPECT_EQ(boundColumns, 0);
      // Closing the cursor lets the next SQLExecDirect run on the same handle.
      SQLFreeStmt(stmt_.Get(), SQL_CLOSE);
    }
  }
}

// After a failed commit, @@TRANCOUNT must still be 1: the transaction stays open and the
// connection has not fallen back to autocommit.
TEST(OdbcTransactionTest, AFailedCommitLeavesTheTransactionOpenNotAutocommitted) {
  auto connection = test::OpenMsSqlTestDatabase();
  connection->ExecSQL("if object_id('odbc_tx') is not null drop table odbc_tx");
  connection->ExecSQL("create table odbc_tx (id int primary key)");
  connection->ExecSQL(
      "with n(i) as (select 1 union all select i + 1 from n where i < 10000) "
      "insert into odbc_tx select i from n option (maxrecursion 0)");
  std::unique_ptr<TDriverConnection> driver = NewOdbcDriverConnection();
  driver->Open(connection->Settings());
  driver->StartTransaction();
  driver->NewStatement()->Execute("insert into odbc_tx values (20000)", {});
  {
    // The commit fails on the error of the rows still pending (far enough
    // down for the server to send the first rows before it).
    std::unique_ptr<TDriverStatement> reader = driver->NewStatement();
    reader->SetFetchRows(1);
    // At id 9001 the expression divides by zero. With one row per fetch, that error is still
    // pending on the reader when Commit runs.
    reader->Execute("select id, 1 / (id - 9001) from odbc_tx order by id", {});
    // The reader goes out of scope before the check statement runs.
    EXPECT_THROW(driver->Commit(), EDatabaseError);
  }
  std::unique_ptr<TDriverStatement> check = driver->NewStatement();
  check->Execute("select @@TRANCOUNT", {});
  ASSERT_TRUE(check->Result()->Fetch());
  EXPECT_EQ(check->Result()->Text(0), "1");
  check->CloseCursor();
  driver->Close();
}

}  // namespace
}  // namespace larkspan::data::odbc
