/*
 * Checks that the SQL Server and MySQL dictionary classes describe a table as name=value string
 * lists. Each test creates tables with known columns, keys, defaults and indexes on a live test
 * connection, then compares each list in TTableInfo and the matching lookup methods. Every test
 * drops and recreates its tables so it can be rerun. A dictionary is bound with SetConnection
 * before any lookup. In the flag lists "-1" means true and "0" means false. The last test runs
 * names built to break naive quoting through every statement the dictionaries generate.
 */
#include <gtest/gtest.h>

#include "common/TestConnections.h"
#include "db/mssql/UMsSqlDBClassInit.h"
#include "db/mssql/UMsSqlDBDictionary.h"
#include "db/mysql/UMysqlDBClassInit.h"
#include "db/mysql/UMysqlDBDictionary.h"
#include "db/UUniDBDictionary.h"
#include "platform/data/Query.h"

namespace larkspan {

// Lets failures show the list's entries.
inline void PrintTo(const TStringList& list, std::ostream* os) { *os << "{" << list.Join(" | ") << "}"; }

namespace {

// Fixture whose only job is registering both database class sets once for the whole suite.
class DictionaryTest : public ::testing::Test {
protected:
  // Runs once before the first test of the suite, ahead of any dictionary or connection the tests
  // create.
  static void SetUpTestSuite() {
    RegisterMsSqlDBClasses();
    RegisterMysqlDBClasses();
  }
};

// A table with a composite primary key holding an identity column, defaults,
// a two-column unique index and a non-unique index.
TEST_F(DictionaryTest, SqlServerTableInfo) {
  auto connection = test::OpenMsSqlTestDatabase();
  // Dropping first lets the test rerun against a database that still holds the table from an
  // earlier run.
  connection->ExecSQL("if object_id('dict_t') is not null drop table dict_t");
  connection->ExecSQL(
      "create table dict_t (id int identity(1,1) not null, region int not null, "
      "code nvarchar(20) not null default N'x', amount decimal(18,2) null default 0, "
      "note nvarchar(max) null, flag bit not null default 1, "
      "constraint pk_dict primary key (id, region))");
  connection->ExecSQL("create unique index ux_code on dict_t (code, region)");
  connection->ExecSQL("create index ix_amount on dict_t (amount)");

  TMsSqlDBDictionary dictionary;
  // Each lookup below runs through the connection set here.
  dictionary.SetConnection(connection.get());
  const TTableInfo info = dictionary.GetTableInfo("dbo", "dict_t");
  // Fields follow the column order of the create statement, not key order or alphabetical order.
  EXPECT_EQ(info.Fields, (TStringList{"id", "region", "code", "amount", "note", "flag"}));
  // Types keep their length or precision, and nvarchar(max) comes back with MAX in capitals.
  EXPECT_EQ(info.FieldTypes, (TStringList{"id=int", "region=int", "code=nvarchar(20)",
                                          "amount=decimal(18,2)", "note=nvarchar(MAX)", "flag=bit"}));
  // Every column is listed, -1 for not null and 0 for nullable.
  EXPECT_EQ(info.NotNulls, (TStringList{"id=-1", "region=-1", "code=-1", "amount=0", "note=0", "flag=-1"}));
  EXPECT_EQ(info.PrimaryKeys, (TStringList{"id=-1", "region=-1"}));
  // Only the identity column appears on SQL Server. The MySQL test below lists every column with 0
  // or -1.
  EXPECT_EQ(info.AutoIncrements, (TStringList{"id=-1"}));
  // Defaults come back in the server's stored form inside parentheses, so default 0 becomes ((0)).
  // Columns without a default are absent.
  EXPECT_EQ(info.DefaultValues, (TStringList{"code=(N'x')", "amount=((0))", "flag=((1))"}));
  // The primary key pk_dict is kept out of the index lists, and index columns keep their declared
  // order, code before region.
  EXPECT_EQ(info.Indexes, (TStringList{"ux_code=code,region", "ix_amount=amount"}));
  EXPECT_EQ(info.IndexTypes, (TStringList{"ux_code=UNIQUE", "ix_amount=NON_UNIQUE"}));

  EXPECT_EQ(dictionary.GetDBFieldTypes("dbo", "dict_t").Value("note"), "nvarchar(MAX)");
  // Empty because the primary key and ux_code both span two columns, so no single column is unique
  // by itself.
  EXPECT_TRUE(dictionary.GetUniqueColumns("dbo", "dict_t").Empty());
  EXPECT_EQ(dictionary.GetFieldNames("dbo", "dict_t").Count(), 6u);
  EXPECT_GE(dictionary.GetTableNames("dbo").IndexOf("dict_t"), 0);
  EXPECT_GE(dictionary.GetDatabaseNames().IndexOf("larkspan_test"), 0);
  EXPECT_GE(dictionary.GetSchemaNames().IndexOf("dbo"), 0);
  // Schema and table are each quoted in brackets, so the blank in Order Details needs no other
  // handling.
  EXPECT_EQ(dictionary.GetSelectAllSql("dbo", "Order Details"), "select * from [dbo].[Order Details]");
}

TEST_F(DictionaryTest, MysqlTableInfo) {
  auto connection = test::OpenMysql();
  connection->ExecSQL("drop table if exists dict_t");
  connection->ExecSQL(
      "create table dict_t (id int not null auto_increment, region int not null, "
      "code varchar(20) not null default 'x', amount decimal(18,2) null default 0, "
      "note text null, flag tinyint not null default 1, wide int(11) unsigned null, "
      "primary key (id, region), unique key ux_code (code, region), key ix_amount (amount))");

  TMysqlDBDictionary dictionary;
  dictionary.SetConnection(connection.get());
  // The MySQL schema is the database itself, so connection->Database is passed as the schema.
  const TTableInfo info = dictionary.GetTableInfo(connection->Database, "dict_t");
  EXPECT_EQ(info.Fields, (TStringList{"id", "region", "code", "amount", "note", "flag", "wide"}));
  // FieldTypes drops the display width and unsigned of wide. GetDBFieldTypes below keeps int(11)
  // unsigned.
  EXPECT_EQ(info.FieldTypes, (TStringList{"id=int", "region=int", "code=varchar(20)",
                                          "amount=decimal(18,2)", "note=text", "flag=tinyint",
                                          "wide=int"}));
  EXPECT_EQ(info.NotNulls, (TStringList{"id=-1", "region=-1", "code=-1", "amount=0", "note=0",
                                        "flag=-1", "wide=0"}));
  EXPECT_EQ(info.PrimaryKeys, (TStringList{"id=-1", "region=-1"}));
  // Unlike SQL Server, every column is listed here, with -1 only for the auto_increment id.
  EXPECT_EQ(info.AutoIncrements, (TStringList{"id=-1", "region=0", "code=0", "amount=0", "note=0",
                                              "flag=0", "wide=0"}));
  // Only the code and flag defaults are checked. The string default keeps its quotes and the
  // number 1 does not.
  EXPECT_EQ(info.DefaultValues.Value("code"), "'x'");
  EXPECT_EQ(info.DefaultValues.Value("flag"), "1");
  // Indexes come back alphabetically, ix_amount before ux_code, which is the reverse of the SQL
  // Server order above.
  EXPECT_EQ(info.Indexes, (TStringList{"ix_amount=amount", "ux_code=code,region"}));
  EXPECT_EQ(info.IndexTypes, (TStringList{"ix_amount=NON_UNIQUE", "ux_code=UNIQUE"}));

  EXPECT_EQ(dictionary.GetDBFieldTypes(connection->Database, "dict_t").Value("wide"), "int(11) unsigned");
  EXPECT_TRUE(dictionary.GetUniqueColumns(connection->Database, "dict_t").Empty());
  EXPECT_GE(dictionary.GetTableNames(connection->Database).IndexOf("dict_t"), 0);
  // The default schema is the connection's current database.
  EXPECT_EQ(dictionary.GetDefaultSchema(), connection->Database);
}

// The generic metadata path (SQL Server 2000 has no sys views) still knows
// columns, defaults, indexes and the primary key, which it keeps out of the
// index lists and offers first as a unique column.
TEST_F(DictionaryTest, SqlServer2000UsesTheGenericMetadataPath) {
  // Opens master on a connection that reports version 2000, which sends the dictionary down its
  // generic metadata path.
  auto connection = test::OpenMsSql("master", testsupport::TestMsSqlStandIn::SharedVersion2000());
  connection->ExecSQL("if object_id('old_t') is not null drop table old_t");
  connection->ExecSQL(
      "create table old_t (id int not null primary key, code varchar(10) null, "
      "n numeric(9,3) not null default 1, bin binary(16) null)");
  connection->ExecSQL("create unique index ux_old on old_t (code)");
  TMsSqlDBDictionary dictionary;
  dictionary.SetConnection(connection.get());
  // The version comes from the connection and decides which metadata path the calls below take.
  EXPECT_EQ(dictionary.GetSqlServerVersion(), 2000);
  const TTableInfo info = dictionary.GetTableInfo("dbo", "old_t");
  EXPECT_EQ(info.Fields, (TStringList{"id", "code", "n", "bin"}));
  // binary keeps its length: binary alone would be binary(1) in MySQL.
  EXPECT_EQ(info.FieldTypes, (TStringList{"id=int", "code=varchar(10)", "n=numeric(9,3)", "bin=binary(16)"}));
  EXPECT_EQ(info.NotNulls, (TStringList{"id=-1", "code=0", "n=-1", "bin=0"}));
  // The unnamed primary key on id is not listed as an index; only ux_old is.
  EXPECT_EQ(info.Indexes, (TStringList{"ux_old=code"}));
  EXPECT_EQ(info.IndexTypes, (TStringList{"ux_old=UNIQUE"}));
  EXPECT_EQ(info.PrimaryKeys, (TStringList{"id=-1"}));
  // The primary key column comes first, then the column of the one-column unique index.
  EXPECT_EQ(dictionary.GetUniqueColumns("dbo", "old_t"), (TStringList{"id", "code"}));
}

// A one-column primary key is the first unique column, before the columns
// of one-column unique indexes; a composite key or index offers none.
TEST_F(DictionaryTest, UniqueColumnsListASingleColumnPrimaryKeyFirst) {
  {
    auto connection = test::OpenMsSqlTestDatabase();
    connection->ExecSQL("if object_id('uniq_t') is not null drop table uniq_t");
    // code is declared before id, yet id must come first. ux_ab spans two columns and adds
    // nothing.
    connection->ExecSQL(
        "create table uniq_t (code nvarchar(10) not null unique, id int not null primary key, "
        "a int null, b int null, constraint ux_ab unique (a, b))");
    TMsSqlDBDictionary dictionary;
    dictionary.SetConnection(connection.get());
    EXPECT_EQ(dictionary.GetUniqueColumns("dbo", "uniq_t"), (TStringList{"id", "code"}));
  }
  {
    auto connection = test::OpenMysql();
    connection->ExecSQL("drop table if exists uniq_t");
    // The same table in MySQL syntax must give the same order.
    connection->ExecSQL(
        "create table uniq_t (code varchar(10) not null unique, id int not null primary key, "
        "a int null, b int null, unique key ux_ab (a, b))");
    TMysqlDBDictionary dictionary;
    dictionary.SetConnection(connection.get());
    EXPECT_EQ(dictionary.GetUniqueColumns(connection->Database, "uniq_t"), (TStringList{"id", "code"}));
  }
}

// Names holding quote characters of either dialect, ";", "--", blanks and
// "=" are described, quoted and read without changing what the statements
// mean: another table survives every operation on the hostile one, and a
// column named "a=b" keeps its type and NOT NULL flag.
TEST_F(DictionaryTest, HostileNamesOnBothServers) {
  // The name holds a closing bracket, a backquote, a single quote, a semicolon followed by a
  // second statement, a comment marker and blanks. Any missed escape would run the drop or break
  // parsing.
  const std::string name = "x]`'; drop table survivor_t; -- y z";
  // Shared checks for either server. They create and fill the hostile table, read its metadata,
  // select and count through generated SQL, then drop the table and confirm it is gone.
  const auto checkHostileTable = [&](TUniDBDictionary& dictionary, data::TConnection& connection,
                                     const std::string& schema, const std::string& columnSql) {
    const std::string qualified = dictionary.GetQualifiedName(schema, name);
    connection.ExecSQL("create table " + qualified + " (" + columnSql + ")");
    connection.ExecSQL("insert into " + qualified + " values (1, 'a', 'b', 'c')");
    const TTableInfo info = dictionary.GetTableInfo(schema, name);
    // The first column's name is taken from the metadata because the two column SQLs quote it
    // differently, giving co]l on SQL Server and co`l on MySQL.
    const TStringList columns{info.Fields[0], "it's", "x; y", "a=b"};
    EXPECT_EQ(info.Fields, columns);
    // The column name a=b contains the list's own separator. These lookups and Name(3) check that
    // it stays one whole name.
    EXPECT_EQ(info.FieldTypes.Value("a=b"), "varchar(7)");
    EXPECT_EQ(info.NotNulls.Value("a=b"), "-1");
    EXPECT_EQ(info.NotNulls.Value("x; y"), "0");
    EXPECT_EQ(info.FieldTypes.Name(3), "a=b");
    EXPECT_EQ(dictionary.GetDBFieldTypes(schema, name).Value("a=b"), "varchar(7)");
    EXPECT_EQ(dictionary.GetFieldNames(schema, name), columns);
    // The single-column primary key is the only unique column.
    EXPECT_EQ(dictionary.GetUniqueColumns(schema, name), (TStringList{info.Fields[0]}));
    // Opening GetSelectAllSql shows the generated quoting gives a runnable statement that returns
    // the inserted values by column name.
    data::TQuery query(connection);
    query.SetSQL(dictionary.GetSelectAllSql(schema, name));
    query.Open();
    EXPECT_EQ(query.FieldByName("it's").AsText(), "a");
    EXPECT_EQ(query.FieldByName("x; y").AsText(), "b");
    EXPECT_EQ(query.FieldByName("a=b").AsText(), "c");
    query.Close();
    query.SetSQL(dictionary.GetCountSql(schema, name));
    query.Open();
    // One row was inserted, so the count is 1.
    EXPECT_EQ(query.Field(0).AsText(), "1");
    query.Close();
    connection.ExecSQL(dictionary.GetDropTableSql(schema, name));
    // After the generated drop, the hostile table must no longer be listed.
    EXPECT_LT(dictionary.GetTableNames(schema).IndexOf(name), 0);
  };
  // Counts survivor_t rows. The result stays 2 only if no statement ran the embedded drop.
  const auto survivorRows = [](data::TConnection& connection) -> std::string {
    data::TQuery query(connection);
    query.SetSQL("select count(*) from survivor_t");
    query.Open();
    return query.Field(0).AsString();
  };
  {
    auto connection = test::OpenMsSqlTestDatabase();
    connection->ExecSQL("if object_id('survivor_t') is not null drop table survivor_t");
    connection->ExecSQL("create table survivor_t (n int)");
    connection->ExecSQL("insert into survivor_t values (1), (2)");
    TMsSqlDBDictionary dictionary;
    dictionary.SetConnection(connection.get());
    // SQL Server doubles the closing bracket inside the brackets. Every other character stays as
    // it is.
    EXPECT_EQ(dictionary.GetQualifiedName("dbo", name), "[dbo].[x]]`'; drop table survivor_t; -- y z]");
    // Removes a leftover hostile table. The qualified name is escaped once more to sit inside
    // object_id's string literal.
    connection->ExecSQL("if object_id(N'" + connection->EscapeString(dictionary.GetQualifiedName("dbo", name)) +
                        "') is not null " + dictionary.GetDropTableSql("dbo", name));
    checkHostileTable(dictionary, *connection, "dbo",
                      "[co]]l] int not null primary key, [it's] nvarchar(5), [x; y] nvarchar(5), "
                      "[a=b] varchar(7) not null");
    EXPECT_EQ(survivorRows(*connection), "2");
  }
  {
    auto connection = test::OpenMysql();
    connection->ExecSQL("drop table if exists survivor_t");
    connection->ExecSQL("create table survivor_t (n int)");
    connection->ExecSQL("insert into survivor_t values (1), (2)");
    TMysqlDBDictionary dictionary;
    dictionary.SetConnection(connection.get());
    // MySQL doubles the backquote, and an empty schema gives just the quoted table name.
    EXPECT_EQ(dictionary.GetQualifiedName("", name), "`x]``'; drop table survivor_t; -- y z`");
    connection->ExecSQL("drop table if exists " + dictionary.GetQualifiedName("", name));
    checkHostileTable(dictionary, *connection, connection->Database,
                      "`co``l` int not null primary key, `it's` varchar(5), `x; y` varchar(5), "
                      "`a=b` varchar(7) not null");
    EXPECT_EQ(survivorRows(*connection), "2");
  }
}

}  // namespace
}  // namespace larkspan
