/*
 * Checks the MySQL driver's GetMetaData kinds against one table and one view that each test
 * recreates. SetUp builds both and TearDown drops them, the view first because it selects from the
 * table. ForTable narrows a lookup to the test database and one table name. Every result is
 * compared as strings, row by row, with column names checked first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MysqlTestConnection.h"
#include "platform/data/DataError.h"

namespace larkspan::data {
namespace {

using namespace mysqltest;

using TRows = std::vector<std::vector<std::string>>;

// A table name with the quote characters of every SQL dialect.
const std::string kTable = "meta`'] table";
// The same name as a backtick-quoted identifier, with its own backtick doubled.
const std::string kQuotedTable = "`meta``'] table`";
const std::string kView = "meta view";

class MysqlMetaDataTest : public ::testing::Test {
protected:
  void SetUp() override {
    connection_ = Connect();
    // The view is dropped before the table it reads from.
    Exec(*connection_, "DROP VIEW IF EXISTS `" + kView + "`");
    Exec(*connection_, "DROP TABLE IF EXISTS " + kQuotedTable);
    // The columns are declared k2 before k1 while the key lists k1 first, so key order and table
    // order differ.
    Exec(*connection_,
         "CREATE TABLE " + kQuotedTable +
             " (k2 varchar(10) NOT NULL, k1 int NOT NULL, c3 varchar(30) NULL DEFAULT 'd', c4 decimal(10,2), "
             "PRIMARY KEY (k1, k2), UNIQUE KEY u_c3 (c3), KEY ix_c4_c3 (c4, c3))");
    Exec(*connection_, "CREATE VIEW `" + kView + "` AS SELECT k1 FROM " + kQuotedTable);
  }
  void TearDown() override {
    Exec(*connection_, "DROP VIEW IF EXISTS `" + kView + "`");
    Exec(*connection_, "DROP TABLE IF EXISTS " + kQuotedTable);
  }

  TMetaRestrictions ForTable(const std::string& table) const {
    TMetaRestrictions restrictions;
    restrictions.Schema = Server().Database();
    restrictions.Table = table;
    return restrictions;
  }

  std::unique_ptr<TDriverConnection> connection_;
};

TEST_F(MysqlMetaDataTest, Tables) {
  const TMetaTable tables = connection_->GetMetaData("Tables", ForTable(kTable));
  EXPECT_EQ(tables.ColumnNames,
            (std::vector<std::string>{"TABLE_CATALOG", "TABLE_SCHEMA", "TABLE_NAME", "TABLE_TYPE"}));
  // The catalog column reads def; the database name is in TABLE_SCHEMA.
  EXPECT_EQ(tables.Rows, (TRows{{"def", Server().Database(), kTable, "BASE TABLE"}}));

  struct TypeCase {
    const char* tableType;
    std::vector<std::string> names;
  };
  // An empty type means no type filter. TABLE and BASE TABLE both pick only the base table.
  for (const TypeCase& c : {TypeCase{"", {kView, kTable}}, TypeCase{"TABLE", {kTable}},
                            TypeCase{"BASE TABLE", {kTable}}, TypeCase{"VIEW", {kView}}}) {
    SCOPED_TRACE(c.tableType);
    // Schema, Catalog or neither (the current database) name the database.
    for (const int which : {0, 1, 2}) {
      TMetaRestrictions restrictions;
      if (which == 0) restrictions.Schema = Server().Database();
      if (which == 1) restrictions.Catalog = Server().Database();
      restrictions.TableType = c.tableType;
      std::vector<std::string> names;
      for (const std::vector<std::string>& row : connection_->GetMetaData("Tables", restrictions).Rows) {
        // Only names starting with meta count, since other tests' tables may share the database.
        if (row[2].rfind("meta", 0) == 0) names.push_back(row[2]);
      }
      EXPECT_EQ(names, c.names) << "restriction " << which;
    }
  }
}

TEST_F(MysqlMetaDataTest, ColumnsInTableOrder) {
  const TMetaTable columns = connection_->GetMetaData("Columns", ForTable(kTable));
  EXPECT_EQ(columns.ColumnNames,
            (std::vector<std::string>{"TABLE_SCHEMA", "TABLE_NAME", "COLUMN_NAME", "DATA_TYPE", "DATA_LENGTH",
                                      "DATA_PRECISION", "DATA_SCALE", "NULLABLE", "DEFAULT_VALUE"}));
  const std::string& db = Server().Database();
  // MariaDB reports defaults as SQL expressions: 'd' quoted, no default as NULL.
  EXPECT_EQ(columns.Rows, (TRows{{db, kTable, "k2", "varchar", "10", "", "", "0", ""},
                                 {db, kTable, "k1", "int", "", "10", "0", "0", ""},
                                 {db, kTable, "c3", "varchar", "30", "", "", "1", "'d'"},
                                 {db, kTable, "c4", "decimal", "", "10", "2", "1", "NULL"}}));
}

TEST_F(MysqlMetaDataTest, IndexesAndTheirColumnsWithoutThePrimaryKey) {
  const TMetaTable indexes = connection_->GetMetaData("Indexes", ForTable(kTable));
  EXPECT_EQ(indexes.ColumnNames, (std::vector<std::string>{"INDEX_NAME", "UNIQUE"}));
  // PRIMARY is left out. The other two indexes come in name order, with UNIQUE as 0 or 1.
  EXPECT_EQ(indexes.Rows, (TRows{{"ix_c4_c3", "0"}, {"u_c3", "1"}}));

  const TMetaTable columns = connection_->GetMetaData("IndexColumns", ForTable(kTable));
  EXPECT_EQ(columns.ColumnNames, (std::vector<std::string>{"INDEX_NAME", "COLUMN_NAME"}));
  // Each index lists its columns in index order, so ix_c4_c3 gives c4 before c3.
  EXPECT_EQ(columns.Rows, (TRows{{"ix_c4_c3", "c4"}, {"ix_c4_c3", "c3"}, {"u_c3", "c3"}}));

  // The key's columns in key order, not in table order.
  const TMetaTable keys = connection_->GetMetaData("PrimaryKeys", ForTable(kTable));
  EXPECT_EQ(keys.ColumnNames, (std::vector<std::string>{"COLUMN_NAME", "KEY_SEQ"}));
  // KEY_SEQ counts from 1.
  EXPECT_EQ(keys.Rows, (TRows{{"k1", "1"}, {"k2", "2"}}));
}

TEST_F(MysqlMetaDataTest, RestrictionsAreDataNotSql) {
  for (const char* kind : {"Tables", "Columns", "Indexes", "IndexColumns", "PrimaryKeys"}) {
    SCOPED_TRACE(kind);
    // A quoted condition inside the name must match nothing, not every table.
    EXPECT_TRUE(connection_->GetMetaData(kind, ForTable("x' OR '1'='1")).Rows.empty());
    // A prefix of the real name, ending in a backtick, finds nothing either, so names compare
    // whole.
    EXPECT_TRUE(connection_->GetMetaData(kind, ForTable("meta`")).Rows.empty());
    TMetaRestrictions otherDatabase = ForTable(kTable);
    // An unknown schema gives empty results, not an error.
    otherDatabase.Schema = "no_such_database";
    EXPECT_TRUE(connection_->GetMetaData(kind, otherDatabase).Rows.empty());
  }
}

TEST_F(MysqlMetaDataTest, UnknownKindIsAnError) {
  // A kind outside the five tested above throws instead of returning an empty table.
  EXPECT_THROW(connection_->GetMetaData("Procedures", {}), EDatabaseError);
}

}  // namespace
}  // namespace larkspan::data
