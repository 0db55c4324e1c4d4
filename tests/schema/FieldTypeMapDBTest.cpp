/*
 * Checks TDBFieldTypeMap from SQL Server to MySQL against live servers. A SQL Server table is
 * created, and its column type texts are read through the source factory's dictionary and mapped.
 * A MySQL table is then created from the mapped list, and the type texts the server reports in
 * information_schema are compared with expected ones. MappedColumns and CreateInMysql each open
 * their own connection through a new factory. So the source table must exist before MappedColumns
 * runs, and the test drops it afterwards; CreateInMysql drops its own table.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "common/TestConnections.h"
#include "db/UDBObjectFactory.h"
#include "db/UDBDictionary.h"
#include "db/mssql/UMsSqlDBClassInit.h"
#include "db/mysql/UMysqlDBClassInit.h"
#include "platform/data/Query.h"
#include "schema/UFieldTypeMap.h"

namespace larkspan {
namespace {

class FieldTypeMapDBTest : public ::testing::Test {
 protected:
  // Only DB classes are registered here; the map and dictionary need no convert classes.
  static void SetUpTestSuite() {
    RegisterMsSqlDBClasses();
    RegisterMysqlDBClasses();
  }

  // Each call makes a new factory with its own connection, closed when the returned pointer is
  // destroyed.
  static std::unique_ptr<TDBObjectFactory> SqlServer() {
    auto factory = std::make_unique<TDBObjectFactory>("MsSql");
    test::ConnectMsSql(factory->GetConnection(), test::MsSqlTestDatabase());
    return factory;
  }
  static std::unique_ptr<TDBObjectFactory> Mysql() {
    auto factory = std::make_unique<TDBObjectFactory>("Mysql");
    test::ConnectMysql(factory->GetConnection());
    return factory;
  }

  // The SQL Server table's columns as the dictionary reads them, mapped.
  static TStringList MappedColumns(const std::string& table) {
    auto source = SqlServer();
    TDBFieldTypeMap map;
    // The source kind comes from the factory, and the destination is given by the kind name
    // "Mysql".
    map.SetSourceDBType(source->GetDBType());
    map.SetDestDBType("Mysql");
    // FieldTypes holds name=type pairs as the dictionary writes them, e.g. "c_int=int", and
    // MapFieldTypes maps the whole list at once.
    const TTableInfo info = source->GetDBDictionary().GetTableInfo("dbo", table);
    return map.MapFieldTypes(info.FieldTypes);
  }

  // Creates the MariaDB table in utf8mb4 and reads back the column types the
  // server made of them.
  static TStringList CreateInMysql(const std::string& table, const TStringList& columns) {
    auto dest = Mysql();
    dest->GetConnection().ExecSQL("drop table if exists " + table);
    // Builds e.g. "create table t (`id` int, `a` text": for i = 0 the item is "`id` int", and
    // every later item starts with ", `".
    std::string ddl = "create table " + table + " (";
    for (std::size_t i = 0; i < columns.Count(); ++i) {
      ddl += (i ? ", `" : "`") + columns.Name(i) + "` " + columns.ValueFromIndex(i);
    }
    // utf8mb4 is the table charset, so text columns count four bytes a character against the row
    // size limit.
    dest->GetConnection().ExecSQL(ddl + ") default charset utf8mb4 collate utf8mb4_unicode_ci");
    data::TQuery query(dest->GetConnection());
    // ORDINAL_POSITION order keeps the columns in table order, and COLUMN_TYPE is the server's
    // full type text, e.g. with display widths.
    query.SetSQL("select COLUMN_NAME, COLUMN_TYPE from information_schema.COLUMNS "
                  "where TABLE_SCHEMA = database() and TABLE_NAME = '" + table +
                  "' order by ORDINAL_POSITION");
    query.Open();
    TStringList created;
    for (; !query.Eof(); query.Next()) {
      // Keyed by column name, so callers look columns up with Value(name).
      created.SetValue(query.FieldByName("COLUMN_NAME").AsString(),
                       query.FieldByName("COLUMN_TYPE").AsString());
    }
    // The table is dropped before returning, so a rerun starts clean.
    dest->GetConnection().ExecSQL("drop table " + table);
    return created;
  }
};

// One column of each SQL Server type: MariaDB accepts every mapped type and
// creates the column that holds the source's values.
TEST_F(FieldTypeMapDBTest, MariaDbCreatesTheMappedColumnsOfEverySqlServerType) {
  auto source = SqlServer();
  // The guard drops a table left by an earlier failed run.
  source->GetConnection().ExecSQL("if object_id('typemap_all') is not null drop table typemap_all");
  source->GetConnection().ExecSQL(
      "create table typemap_all (c_int int, c_bigint bigint, c_smallint smallint, "
      "c_tinyint tinyint, c_bit bit, c_dec decimal(38,10), c_dec18 decimal(18,0), "
      "c_num numeric(18,0), c_money money, c_smallmoney smallmoney, c_float float, c_real real, "
      "c_date date, c_time time(7), c_datetime datetime, c_smalldatetime smalldatetime, "
      "c_datetime2 datetime2(7), c_dto datetimeoffset, c_char char(10), c_varchar varchar(50), "
      "c_varcharmax varchar(max), c_nchar nchar(10), c_nvarchar nvarchar(40), "
      "c_nvarcharmax nvarchar(max), c_text text, c_ntext ntext, c_xml xml, c_binary binary(16), "
      "c_varbinary varbinary(50), c_varbinarymax varbinary(max), c_image image, "
      "c_guid uniqueidentifier, c_variant sql_variant)");
  // MappedColumns reads the table while it still exists, and only then is it dropped.
  const TStringList created = CreateInMysql("typemap_all", MappedColumns("typemap_all"));
  source->GetConnection().ExecSQL("drop table typemap_all");

  // These are the server's COLUMN_TYPE texts, not the map's output: the mapped boolean for bit
  // shows as tinyint(1), int as int(11), and decimal(18,0) was mapped to bigint, shown as
  // bigint(20).
  const TStringList expected{
      "c_int=int(11)",          "c_bigint=bigint(20)",     "c_smallint=int(11)",
      "c_tinyint=int(11)",      "c_bit=tinyint(1)",        "c_dec=decimal(38,10)",
      "c_dec18=bigint(20)",     "c_num=decimal(18,0)",     "c_money=decimal(19,4)",
      "c_smallmoney=decimal(10,4)", "c_float=double",      "c_real=double",
      "c_date=date",            "c_time=varchar(255)",     "c_datetime=datetime(3)",
      "c_smalldatetime=datetime", "c_datetime2=varchar(255)", "c_dto=varchar(255)",
      "c_char=char(10)",        "c_varchar=varchar(50)",   "c_varcharmax=longtext",
      "c_nchar=char(10)",       "c_nvarchar=varchar(40)",  "c_nvarcharmax=longtext",
      "c_text=longtext",        "c_ntext=longtext",        "c_xml=longtext",
      "c_binary=binary(16)",    "c_varbinary=varbinary(50)", "c_varbinarymax=longblob",
      "c_image=longblob",       "c_guid=varchar(255)",     "c_variant=varchar(255)",
  };
  // ASSERT stops the test on a count mismatch before the loop, and the joined list shows what was
  // created.
  ASSERT_EQ(created.Count(), expected.Count()) << created.Join(" | ");
  for (std::size_t i = 0; i < expected.Count(); ++i) {
    // Each column is compared by name, so the test does not depend on the order of the created
    // list.
    EXPECT_EQ(created.Value(expected.Name(i)), expected.ValueFromIndex(i)) << expected.Name(i);
  }
}

// Text columns of a utf8mb4 table take four bytes a character: 19,200
// varchar characters would need 76,800 bytes of a 65,535-byte row.
TEST_F(FieldTypeMapDBTest, WideTablesAreCreatedInUtf8mb4) {
  auto source = SqlServer();
  // The varchar lengths add up to 4000 + 8000 + 4000 + 3000 + 200 characters, the 19,200 above.
  source->GetConnection().ExecSQL("if object_id('typemap_wide') is not null drop table typemap_wide");
  source->GetConnection().ExecSQL(
      "create table typemap_wide (id int, a nvarchar(4000), b varchar(8000), c varchar(4000), "
      "d varchar(3000), e nvarchar(200))");
  const TStringList created = CreateInMysql("typemap_wide", MappedColumns("typemap_wide"));
  source->GetConnection().ExecSQL("drop table typemap_wide");
  // The total is above the map's whole-list limit, so a varchar longer than 250 such as a becomes
  // text, while e at 200 stays a varchar.
  EXPECT_EQ(created.Value("a"), "text");
  EXPECT_EQ(created.Value("e"), "varchar(200)");
}

}  // namespace
}  // namespace larkspan
