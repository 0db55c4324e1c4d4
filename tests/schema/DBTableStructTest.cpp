/*
 * Tests against the live SQL Server and MySQL test servers how TDBTableStruct reads the columns of
 * a table or a query: their names, field data types and server type texts, plus the info lines
 * FillStruct logs. Each test makes a connected TDBObjectFactory through Side and hands it to a
 * TDBTableStruct with SetFactory. It then calls FillStruct, after setting Schema and TableName, or
 * FillStructBySql. SetUpTestSuite registers both kinds' DB and convert classes before any factory
 * is made by kind name. InfoLog captures the global logger's info lines for one test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "common/TestConnections.h"
#include "convert/mssql/UMsSqlConvertClassInit.h"
#include "convert/mysql/UMysqlConvertClassInit.h"
#include "db/UDBObjectFactory.h"
#include "db/mssql/UMsSqlDBClassInit.h"
#include "db/mysql/UMysqlDBClassInit.h"
#include "log/ULog.h"
#include "log/UMemoryLogAppender.h"
#include "parse/UDateFormatParser.h"
#include "schema/UDBTableStruct.h"

namespace larkspan {

// gtest calls this when an expectation on a TStringList fails, so the message shows the items,
// e.g. {a | b} for a list of a and b.
inline void PrintTo(const TStringList& list, std::ostream* os) {
  *os << "{" << list.Join(" | ") << "}";
}

namespace {

class DBTableStructTest : public ::testing::Test {
 protected:
  // Runs once per suite, before any test passes "MsSql" or "Mysql" to TDBObjectFactory, which
  // finds its classes by these names.
  static void SetUpTestSuite() {
    RegisterMsSqlDBClasses();
    RegisterMysqlDBClasses();
    RegisterMsSqlConvertClasses();
    RegisterMysqlConvertClasses();
  }

  // A side of the given kind, connected to its test server.
  static std::unique_ptr<TDBObjectFactory> Side(const std::string& kind) {
    auto factory = std::make_unique<TDBObjectFactory>(kind);
    // Every kind other than "MsSql" goes to the MySQL test server, which is connected without a
    // database argument.
    if (kind == "MsSql") {
      test::ConnectMsSql(factory->GetConnection(), test::MsSqlTestDatabase());
    } else {
      test::ConnectMysql(factory->GetConnection());
    }
    return factory;
  }

  // Info lines of the "Global" logger while the test runs.
  struct InfoLog : TMemoryLogAppender {
    // Level Info keeps the info lines, and the appender adds itself, so only lines logged during
    // this object's life are collected.
    InfoLog() {
      Level = TLogLevel::Info;
      TLog::GetGlobalLogger().AddAppender(this);
    }
    // Removing the appender here keeps the global logger from holding a pointer to this object
    // once it goes out of scope at the end of the test.
    ~InfoLog() override { TLog::GetGlobalLogger().RemoveAppender(this); }
  };
};

// A table with no rows still gives every name and type.
TEST_F(DBTableStructTest, FillStructOfAnEmptySqlServerTable) {
  auto side = Side("MsSql");
  // Dropping first lets a table left by an earlier failed run not break the create.
  side->GetConnection().ExecSQL("if object_id('struct_empty') is not null drop table struct_empty");
  side->GetConnection().ExecSQL(
      "create table struct_empty (id int not null, name nvarchar(40), price decimal(18,2), "
      "born datetime2(7), note nvarchar(max), data varbinary(max))");
  TDBTableStruct table;
  table.SetFactory(side.get());
  // DBType and the date format parser come from the factory given to SetFactory.
  EXPECT_EQ(table.DBType(), "MsSql");
  EXPECT_EQ(table.DateFormatParser().ClassName(), "TMsSqlDateFormatParser");
  table.Schema = "dbo";
  table.TableName = "struct_empty";
  // Made right before FillStruct, so the captured lines are those of this call.
  InfoLog log;
  table.FillStruct();

  const TStringList names{"id", "name", "price", "born", "note", "data"};
  // The logged query ends in "where 1=0", so it returns no rows, yet the names and types still
  // come from its columns.
  EXPECT_EQ(table.AllFieldNames, names);
  EXPECT_EQ(table.FieldNames, names);
  EXPECT_EQ(table.GetFieldDataTypeNames(),
            (TStringList{"id=ftInteger", "name=ftWideString", "price=ftFMTBcd", "born=ftTimeStamp",
                         "note=ftWideMemo", "data=ftBlob"}));
  // The type texts come from the dictionary read named by the GetFieldDBTypes line. Here
  // datetime2(7) shows as datetime2, while max lengths show as MAX.
  EXPECT_EQ(table.FieldDBTypes,
            (TStringList{"id=int", "name=nvarchar(40)", "price=decimal(18,2)", "born=datetime2",
                         "note=nvarchar(MAX)", "data=varbinary(MAX)"}));
  // The lookup ignores case: "BORN" finds the column born.
  EXPECT_TRUE(table.IsDateTimeField("BORN"));
  EXPECT_FALSE(table.IsDateTimeField("name"));

  std::vector<std::string> lines;
  for (const std::string& line : log.Lines) {
    // at + 7 skips "[info]" (six characters) and the tab, so each kept line starts at
    // "TDBTableStruct.".
    if (const auto at = line.find("[info]\tTDBTableStruct."); at != std::string::npos)
      lines.push_back(line.substr(at + 7));
  }
  // Exactly these three info lines appear, in this order.
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "TDBTableStruct.FillStruct, DBType: MsSql",
                       "TDBTableStruct.FillStruct, GetFieldDBTypes: dbo.struct_empty",
                       "TDBTableStruct.FillStruct, FetchFieldNamesAndTypes: select * from "
                       "[dbo].[struct_empty] where 1=0",
                   }));
}

TEST_F(DBTableStructTest, FillStructBySqlReadsTheQuerysColumnsAndKeepsTheTypeTexts) {
  auto side = Side("Mysql");
  side->GetConnection().ExecSQL("drop table if exists struct_rows");
  side->GetConnection().ExecSQL("create table struct_rows (id int, stamp datetime(3))");
  side->GetConnection().ExecSQL(
      "insert into struct_rows values (1, '2020-01-01'), (2, '2020-01-02')");
  TDBTableStruct table;
  table.SetFactory(side.get());
  // Set beforehand to show that FillStructBySql leaves the type texts as they were.
  table.FieldDBTypes = TStringList{"kept=int"};
  table.FillStructBySql("select stamp, id * 2 as twice from struct_rows");
  EXPECT_EQ(table.FieldNames, (TStringList{"stamp", "twice"}));
  EXPECT_EQ(table.GetFieldDataTypeNames(), (TStringList{"stamp=ftDateTime", "twice=ftLargeint"}));
  EXPECT_EQ(table.FieldDBTypes, TStringList{"kept=int"}) << "a query has no type texts";
  // The connection is free again: only the first fetch was read.
  side->GetConnection().ExecSQL("drop table struct_rows");
}

// The duplicate check ignores case, so "ID" clashes with "id" and the error names the later
// spelling.
TEST_F(DBTableStructTest, AQueryWithTwoColumnsOfOneNameFailsAtTheSecond) {
  auto side = Side("MsSql");
  TDBTableStruct table;
  table.SetFactory(side.get());
  table.FieldNames = TStringList{"old"};
  try {
    table.FillStructBySql("select 1 as id, 'x' as name, 2 as ID");
    FAIL() << "no error";
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "Duplicates not allowed: ID");
  }
  // After the throw, both lists hold all three names, the failing one included, and the earlier
  // "old" is gone.
  EXPECT_EQ(table.AllFieldNames, (TStringList{"id", "name", "ID"}));
  EXPECT_EQ(table.FieldNames, (TStringList{"id", "name", "ID"}));
}

// No table is created. The error FillStruct throws carries the server's own "Invalid object name"
// text.
TEST_F(DBTableStructTest, AMissingTableFailsWithTheServersMessage) {
  auto side = Side("MsSql");
  TDBTableStruct table;
  table.SetFactory(side.get());
  table.Schema = "dbo";
  table.TableName = "no_such_struct";
  try {
    table.FillStruct();
    FAIL() << "no error";
  } catch (const std::exception& e) {
    EXPECT_NE(std::string(e.what()).find("Invalid object name"), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace larkspan
