/*
 * These tests drive SQL Server and MySQL readers against real tables. A suite-wide setup builds a
 * 12-row table once, and each test's SetUp opens its own connection and points the fixture reader
 * at that table as a "Table" source. Tests call Open or OpenFirst, move with HasNext, Next and
 * GotoIndex, and check counts, column names, positions, descriptions and logged messages. The row
 * and column windows wrap an already open reader and forward to it, so they share its cursor.
 * CapturedLog collects one logger's messages while it is in scope.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/ErrorMessage.h"
#include "common/TempFolder.h"
#include "common/TestConnections.h"
#include "convert/mssql/UMsSqlReader.h"
#include "convert/mysql/UMysqlReader.h"
#include "convert/read/UPartColumnDataReaderAdapter.h"
#include "convert/read/UPartRowDataReader.h"
#include "convert/session/UConvertGlobalStore.h"
#include "db/mssql/UMsSqlDBClassInit.h"
#include "db/mysql/UMysqlDBClassInit.h"
#include "log/ULog.h"
#include "log/UMemoryLogAppender.h"

namespace larkspan {
namespace {

using test::Message;

// Messages of one logger while a test runs, without time stamps and level
// tags.
class CapturedLog : public TMemoryLogAppender {
 public:
  // The appender adds itself to the logger here and removes itself in the destructor, so it
  // captures only while in scope. A test must declare it before the calls whose messages it
  // checks.
  explicit CapturedLog(const std::string& logger = "Global") : logger_(TLog::GetLogger(logger)) {
    logger_.AddAppender(this);
  }
  ~CapturedLog() override { logger_.RemoveAppender(this); }
  std::vector<std::string> Messages() const {
    std::vector<std::string> messages;
    // A stored line has two tab-separated prefix fields before the message, so the text after the
    // second tab is kept. For "t\tl\tmsg" the inner find gives 1, the outer find gives 3, and the
    // substring starts at 4.
    for (const std::string& line : Lines)
      messages.push_back(line.substr(line.find('\t', line.find('\t') + 1) + 1));
    return messages;
  }
  // This matches whole messages only; a test that needs a prefix uses Messages with starts_with
  // instead.
  bool Has(const std::string& message) const {
    for (const std::string& m : Messages()) {
      if (m == message) return true;
    }
    return false;
  }

 private:
  TLogger& logger_;
};

// A 12-row table of three columns (n, "n squared", "name n") on the
// stand-in, read by a SQL Server reader.
class ReaderTest : public ::testing::Test {
 protected:
  // This runs once before every ReaderTest test. It drops and recreates read_rows so that each run
  // starts from the same 12 rows. Both sets of DB classes are registered before any connection is
  // opened.
  static void SetUpTestSuite() {
    RegisterMsSqlDBClasses();
    RegisterMysqlDBClasses();
    TConvertGlobalStore::SetReadDateTimeAsText(true);
    auto connection = test::OpenMsSqlTestDatabase();
    connection->ExecSQL("if object_id('read_rows') is not null drop table read_rows");
    connection->ExecSQL(
        "create table read_rows (n int primary key, square int, name nvarchar(20))");
    std::string insert = "insert into read_rows values ";
    // Only the first tuple lacks the leading comma. For n = 3 this appends ", (3, 9, N'name 3')".
    for (int n = 1; n <= 12; ++n) {
      insert += (n > 1 ? ", (" : "(") + std::to_string(n) + ", " + std::to_string(n * n) +
                ", N'name " + std::to_string(n) + "')";
    }
    connection->ExecSQL(insert);
  }

  // The reader keeps the raw pointer from get(). connection_ is declared before reader_, so
  // reader_ is destroyed first and never outlives its connection.
  void SetUp() override {
    connection_ = test::OpenMsSqlTestDatabase();
    reader_.SetConnection(connection_.get());
    reader_.SourceKind = "Table";
    reader_.Schema = "dbo";
    reader_.Table = "read_rows";
    // Open runs SQL as given. Schema and Table feed GetDesc, the bad-file name and the OpenFirst
    // rewrite.
    reader_.SQL = "select * from [dbo].[read_rows]";
  }

  // The first column's value of every row from the reader's position on.
  static std::vector<std::string> Rest(TDataReader& reader, int column = 0) {
    std::vector<std::string> values;
    std::string text;
    // This leaves the reader at its end, so HasNext is false afterwards and the row number is one
    // past the last row.
    for (; reader.HasNext(); reader.Next()) {
      reader.GetValue(column, text);
      values.push_back(text);
    }
    return values;
  }

  std::unique_ptr<data::TConnection> connection_;
  TMsSqlReader reader_;
};

TEST_F(ReaderTest, ATableReadsForwardWithItsCountNamesAndDescriptions) {
  CapturedLog log;
  // Open logs its own name and then the statement it runs.
  reader_.Open();
  EXPECT_EQ(log.Messages(),
            (std::vector<std::string>{"TUniDBReader.Open", "select * from [dbo].[read_rows]"}));
  EXPECT_EQ(reader_.GetRecordCount(), 12);
  EXPECT_EQ(reader_.ColumnNames(), (TStringList{"n", "square", "name"}));
  EXPECT_EQ(reader_.GetColumnCount(), 3);
  std::string text;
  reader_.GetColumnName(2, text);
  EXPECT_EQ(text, "name");
  // Row numbers start at 1, and an open reader already stands on the first row without a call to
  // Next.
  EXPECT_EQ(reader_.GetRowNo(), 1);
  reader_.GetPositionText(text);
  EXPECT_EQ(text, " Row 1");
  EXPECT_FALSE(reader_.HasHeader());
  EXPECT_FALSE(reader_.IsTotalUnknown());

  reader_.GetDesc(text);
  EXPECT_EQ(text, "From Table: dbo.read_rows");
  reader_.GetDescription(text);
  EXPECT_EQ(text, "DataReader class TMsSqlReader\r\n Desc: From Table: dbo.read_rows");
  // With an empty Schema the description drops the "dbo." prefix; with SourceKind "Query" it shows
  // the SQL text instead of the table.
  reader_.Schema.clear();
  reader_.GetDesc(text);
  EXPECT_EQ(text, "From Table: read_rows");
  reader_.SourceKind = "Query";
  reader_.GetDesc(text);
  EXPECT_EQ(text, "From Query: select * from [dbo].[read_rows]");

  reader_.Next();
  reader_.GetValue(2, text);
  EXPECT_EQ(text, "name 2");
  EXPECT_EQ(reader_.GetRowNo(), 2);
  // From row 2 there are 11 rows left, and afterwards the row number is 13, one past row 12.
  EXPECT_EQ(Rest(reader_).size(), 11u);
  EXPECT_EQ(reader_.GetRowNo(), 13);

  // Close resets the count and the column count to 0.
  reader_.Close();
  EXPECT_EQ(reader_.GetRecordCount(), 0);
  EXPECT_EQ(reader_.GetColumnCount(), 0);
  EXPECT_FALSE(reader_.HasNext());
}

// The error text tells the states apart: no connection gives "nil", not opened or already closed
// gives "not active", and a reader past its last row gives "is end".
TEST_F(ReaderTest, GotoIndexMovesForwardOnlyAndNamesWhyItCannotStartAgain) {
  TMsSqlReader unbound;
  EXPECT_EQ(Message([&] { unbound.GotoIndex(1); }), "Query is nil");
  EXPECT_EQ(Message([&] { reader_.GotoIndex(1); }), "Query is not active");

  CapturedLog log;
  reader_.Open();
  reader_.GotoIndex(5);
  EXPECT_TRUE(log.Has("TUniDBReader.GotoIndex, param index: 5, self index: 1, RecNo: 1"));
  EXPECT_EQ(reader_.GetRowNo(), 5);
  std::string text;
  reader_.GetValue(1, text);
  EXPECT_EQ(text, "25");
  reader_.GotoIndex(3);
  EXPECT_EQ(reader_.GetRowNo(), 5) << "never backwards";
  // A target beyond the last row stops at the end instead of raising; only the next GotoIndex
  // raises.
  reader_.GotoIndex(40);
  EXPECT_FALSE(reader_.HasNext()) << "stops at the end";
  EXPECT_EQ(Message([&] { reader_.GotoIndex(1); }), "Query is end");
  reader_.Close();
  EXPECT_EQ(Message([&] { reader_.GotoIndex(1); }), "Query is not active");
}

// Rows 11 and 12 of the 12: skip 10, load 5.
TEST_F(ReaderTest, ARowWindowCountsAndNumbersItsOwnRows) {
  // The window's count is min(MaxRows, rows from StartRow to the end). With StartRow 11 and
  // MaxRows 5 over 12 rows, that is min(5, 2) = 2.
  reader_.Open();
  TPartRowDataReader window(reader_);
  window.StartRow = 11;
  window.MaxRows = 5;
  EXPECT_EQ(window.GetRecordCount(), 2);
  // GotoIndex(1) of the window moves the inner reader to StartRow. The window numbers its own rows
  // from 1, while position texts name the source row.
  window.GotoIndex(1);
  EXPECT_EQ(reader_.GetRowNo(), 11);
  EXPECT_EQ(window.GetRowNo(), 1);
  std::string text;
  window.GetPositionText(text);
  EXPECT_EQ(text, " Row 11") << "positions name the source row";
  EXPECT_EQ(Rest(window), (std::vector<std::string>{"11", "12"}));
  window.GetDescription(text);
  EXPECT_EQ(text,
            "FilterDataReader class TPartRowDataReader\r\n DataReader class TMsSqlReader\r\n Desc: "
            "From Table: "
            "dbo.read_rows");

  // Traced against 12 rows: {9,5} covers rows 9 to 12, giving 4. {12,5} gives 1. A start past 12
  // gives 0, and MaxRows 0 gives 0.
  const std::pair<std::int64_t, std::int64_t> windows[] = {{1, 5},  {9, 5},  {12, 5},
                                                           {13, 5}, {20, 1}, {1, 0}};
  const std::int64_t counts[] = {5, 4, 1, 0, 0, 0};
  for (std::size_t i = 0; i < std::size(windows); ++i) {
    window.StartRow = windows[i].first;
    window.MaxRows = windows[i].second;
    EXPECT_EQ(window.GetRecordCount(), counts[i])
        << "start " << windows[i].first << ", max " << windows[i].second;
  }
}

// Positions 2 and 0: the third and the first column; -1 is a column the
// source does not have.
TEST_F(ReaderTest, AColumnWindowPicksInnerColumnsInItsOrder) {
  // The column window reads the inner reader's current row, so it is positioned on row 3 first.
  reader_.Open();
  reader_.GotoIndex(3);
  TPartColumnDataReaderAdapter adapter;
  // Positions are zero-based column indexes given as text. "-1" stands for a column with an empty
  // name and an empty value that is not NULL.
  TPartColumnDataReader& columns = adapter.NewReader(reader_, TStringList{"2", "0", "-1"});
  EXPECT_EQ(columns.GetColumnCount(), 3);
  std::string text;
  columns.GetColumnName(0, text);
  EXPECT_EQ(text, "name");
  columns.GetColumnName(1, text);
  EXPECT_EQ(text, "n");
  columns.GetColumnName(2, text);
  EXPECT_EQ(text, "");
  columns.GetValue(0, text);
  EXPECT_EQ(text, "name 3");
  columns.GetRawValue(1, text);
  EXPECT_EQ(text, "3");
  columns.GetValue(2, text);
  EXPECT_EQ(text, "");
  EXPECT_FALSE(columns.IsNull(2));
  // The record count and the row number come from the inner reader unchanged.
  EXPECT_EQ(columns.GetRecordCount(), 12);
  EXPECT_EQ(columns.GetRowNo(), 3);

  TPartColumnDataReader& next = adapter.NewReader(reader_, TStringList{"1"});
  // A new NewReader call makes Reader() return the newest column reader. It reads the same row,
  // where column 1 is 3 squared, 9.
  EXPECT_EQ(adapter.Reader(), &next);
  next.GetValue(0, text);
  EXPECT_EQ(text, "9");
  // Text that is not an integer raises an error, and so does any number below -1.
  EXPECT_EQ(Message([&] { adapter.NewReader(reader_, TStringList{"x"}); }),
            "'x' is not a valid integer value");
  EXPECT_EQ(Message([&] { adapter.NewReader(reader_, TStringList{"-2"}); }),
            "'-2' is not a column position");
}

// The count wraps the whole SQL text as "select count(1) from (SQL\n) a". A script with GO cannot
// stand in that derived table, so the count stays -1 and the error is logged after the count
// statement and "\r\n". The rows still come from the last statement.
TEST_F(ReaderTest, AFailingCountLeavesMinusOneAndLogsTheStatement) {
  // A script reads its last statement's rows, but cannot be counted.
  reader_.SourceKind = "Query";
  reader_.SQL = "select 1 as x\nGO\nselect n from read_rows where n > 10";
  CapturedLog log;
  reader_.Open();
  EXPECT_EQ(reader_.GetRecordCount(), -1);
  EXPECT_EQ(Rest(reader_), (std::vector<std::string>{"11", "12"}));
  bool logged = false;
  for (const std::string& message : log.Messages()) {
    logged = logged || message.starts_with("count query error: select count(1) from (" +
                                           reader_.SQL + "\n) a\r\n");
  }
  EXPECT_TRUE(logged);

  // A row window over an unknown count also reports -1, not 0.
  TPartRowDataReader window(reader_);
  window.StartRow = 1;
  window.MaxRows = 5;
  EXPECT_EQ(window.GetRecordCount(), -1) << "a failed count is not an empty window";
}

// A terminator or a trailing comment of the user's statement does not break
// the count (which would make the run convert nothing).
TEST_F(ReaderTest, AStatementsTerminatorAndTrailingCommentLeaveItCountable) {
  // Before wrapping, a trailing ";" and whitespace are removed. A final ORDER BY is removed unless
  // TOP or OFFSET limits the rows. The words "order by" inside brackets or quotes do not count as
  // a clause.
  reader_.SourceKind = "Query";
  // A final ORDER BY cannot stand in the derived table of the count (SQL
  // Server error 1033) unless something limits the rows.
  const std::pair<const char*, std::int64_t> statements[] = {
      {"select n from read_rows;", 12},
      {"select n from read_rows ; \r\n", 12},
      {"select n from read_rows -- all of them", 12},
      {"select n from read_rows order by n desc", 12},
      {"select n from read_rows where n in (select n from read_rows) ORDER\r\n BY n;", 12},
      {"select n as [order by] from read_rows where 'x' <> ' order by ' order by [order by]", 12},
      {"select top 5 n from read_rows order by n desc", 5},
      {"select n from read_rows order by n offset 10 rows", 2},
  };
  // Each statement is opened and closed in turn, so every count comes from a fresh Open.
  for (const auto& [statement, count] : statements) {
    reader_.SQL = statement;
    reader_.Open();
    EXPECT_EQ(reader_.GetRecordCount(), count) << statement;
    reader_.Close();
  }
  // A trailing line comment stays in the text; the "\n" before ")" keeps the comment from
  // swallowing the closing parenthesis.
  reader_.SQL = "select n from read_rows -- all of them";
  EXPECT_EQ(reader_.GetCountSql(),
            "select count(1) from (select n from read_rows -- all of them\n) a");
  reader_.SQL = "select n from read_rows order by n;";
  EXPECT_EQ(reader_.GetCountSql(), "select count(1) from (select n from read_rows\n) a");
}

// The table name contains the word pivot, yet the count still comes from the counting statement: 2
// of the 3 rows.
TEST_F(ReaderTest, AStatementWithPivotInItIsCountedByTheCountingStatement) {
  connection_->ExecSQL("if object_id('pivot_rows') is not null drop table pivot_rows");
  connection_->ExecSQL("create table pivot_rows (n int)");
  connection_->ExecSQL("insert into pivot_rows values (1), (2), (3)");
  reader_.SourceKind = "Query";
  reader_.SQL = "select n from pivot_rows where n <> 2";
  reader_.Open();
  EXPECT_EQ(reader_.GetRecordCount(), 2);
  EXPECT_EQ(Rest(reader_), (std::vector<std::string>{"1", "3"}));
}

// For a Table source, OpenFirst(3) rewrites SQL to a "top 3" statement and keeps the rewrite in
// SQL. For a Query source it leaves SQL as given, so all 4 rows are read.
TEST_F(ReaderTest, OpenFirstLimitsATableAndOpensAQueryWhole) {
  CapturedLog log;
  reader_.OpenFirst(3);
  EXPECT_EQ(reader_.SQL, "select top 3 * from [dbo].[read_rows]");
  EXPECT_TRUE(log.Has("TUniDBReader.OpenFirst"));
  EXPECT_TRUE(log.Has("select top 3 * from [dbo].[read_rows]"));
  EXPECT_EQ(reader_.GetRecordCount(), 3);
  EXPECT_EQ(reader_.GetColumnCount(), 3);
  EXPECT_EQ(Rest(reader_), (std::vector<std::string>{"1", "2", "3"}));
  reader_.Close();

  TMsSqlReader query;
  query.SetConnection(connection_.get());
  query.SourceKind = "Query";
  query.SQL = "select n from read_rows where n <= 4";
  query.OpenFirst(2);
  EXPECT_EQ(query.SQL, "select n from read_rows where n <= 4");
  EXPECT_EQ(Rest(query).size(), 4u);
}

// A preview of a table that cannot be read shows no columns and no rows.
TEST_F(ReaderTest, OpenFirstOfAMissingTableLeavesNoColumns) {
  // OpenFirst on a missing table does not raise. It leaves no columns, no rows and a count of -1.
  reader_.Table = "no_such_rows";
  reader_.SQL = "select * from [dbo].[no_such_rows]";
  reader_.OpenFirst(10);
  EXPECT_EQ(reader_.GetColumnCount(), 0);
  EXPECT_FALSE(reader_.HasNext());
  EXPECT_EQ(reader_.GetRecordCount(), -1);
}

// The raised error carries the server's message. Both loggers name only the failing statement, not
// the whole script, each with its own prefix, and the cmdline line carries the error level tag.
TEST_F(ReaderTest, AFailingScriptStatementIsLoggedOnBothLoggersAndRaised) {
  CapturedLog global;
  CapturedLog cmdline("cmdline");
  reader_.SourceKind = "Query";
  reader_.SQL = "select 1 as x\nGO\nselect * from no_such_rows";
  EXPECT_EQ(Message([&] { reader_.Open(); }), "Invalid object name 'no_such_rows'.");
  EXPECT_TRUE(global.Has(
      "Script Error: select * from no_such_rows\r\nInvalid object name 'no_such_rows'."));
  EXPECT_TRUE(cmdline.Has(
      "Run sql error: select * from no_such_rows\r\nInvalid object name 'no_such_rows'."));
  // Lines holds raw lines with their tags, unlike Messages.
  EXPECT_NE(cmdline.Lines.at(0).find("[error]\t"), std::string::npos);
}

// The fetch size given to the reader is the one its result uses, also after
// Open.
TEST_F(ReaderTest, TheFetchSizeHoldsAcrossOpen) {
  // The fetch size is set before Open and is still 7 after a second Open. Reading 12 rows at 7 per
  // fetch takes more than one fetch.
  reader_.SetFetchRows(7);
  reader_.Open();
  EXPECT_EQ(reader_.GetFetchRows(), 7);
  EXPECT_EQ(Rest(reader_).size(), 12u);
  reader_.Close();
  reader_.Open();
  EXPECT_EQ(reader_.GetFetchRows(), 7);
}

// The name is the schema, a dot, then the table with ASCII letters lower-cased and "_bad.csv"
// appended. GetBadFileName also creates the folder. In "../Äb/c", '.' and '/' each become '_' and
// 'Ä' is kept, so the file cannot land in another folder.
TEST_F(ReaderTest, TheBadRecordsFileLiesInTheDocumentsFolder) {
  test::IsolatedUserFolders folders;
  std::string name;
  reader_.Table = "Order Details";
  reader_.GetBadFileName(name);
  EXPECT_EQ(name, folders.Root() + "/Documents/Larkspan/dbo.order details_bad.csv");
  EXPECT_TRUE(std::filesystem::is_directory(folders.Root() + "/Documents/Larkspan"));
  reader_.Schema.clear();
  reader_.Table = "../Äb/c";
  reader_.GetBadFileName(name);
  EXPECT_EQ(name, folders.Root() + "/Documents/Larkspan/___Äb_c_bad.csv") << "no other folder";
}

// The same reader on a MySQL source.
TEST(MysqlReaderTest, ReadsCountsAndPreviewsWithLimit) {
  // The MySQL reader gives an empty text both for '' and for NULL, and only IsNull tells them
  // apart. OpenFirst appends "limit 2" to SQL instead of using top.
  RegisterMysqlDBClasses();
  auto connection = test::OpenMysql();
  connection->ExecSQL("drop table if exists read_rows");
  connection->ExecSQL("create table read_rows (n int primary key, name varchar(10))");
  connection->ExecSQL("insert into read_rows values (1, 'a'), (2, ''), (3, NULL)");
  TMysqlReader reader;
  reader.SetConnection(connection.get());
  reader.SourceKind = "Table";
  reader.Table = "read_rows";
  reader.SQL = "select * from `read_rows` order by n";
  reader.Open();
  EXPECT_EQ(reader.GetRecordCount(), 3);
  std::string text;
  std::vector<std::pair<std::string, bool>> names;
  for (; reader.HasNext(); reader.Next()) {
    reader.GetValue(1, text);
    names.emplace_back(text, reader.IsNull(1));
  }
  EXPECT_EQ(names,
            (std::vector<std::pair<std::string, bool>>{{"a", false}, {"", false}, {"", true}}));
  reader.Close();
  reader.OpenFirst(2);
  EXPECT_EQ(reader.SQL, "select * from `read_rows` order by n limit 2");
  EXPECT_EQ(reader.GetRecordCount(), 2);
}

}  // namespace
}  // namespace larkspan
