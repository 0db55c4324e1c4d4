#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/TestConnections.h"
#include "db/UDBObjectFactory.h"
#include "db/mssql/UMsSqlDBClassInit.h"
#include "db/mysql/UMysqlDBClassInit.h"
#include "log/ULog.h"
#include "log/UMemoryLogAppender.h"
#include "platform/data/Query.h"
#include "schema/UCreateDestTableCommand.h"
#include "schema/mssql/UMsSqlSchemaClassInit.h"
#include "schema/mysql/UMysqlSchemaClassInit.h"

namespace larkspan {

inline void PrintTo(const TStringList& list, std::ostream* os) { *os << "{" << list.Join(" | ") << "}"; }

namespace {

// SQL Server tables created again in MariaDB: the source is the stand-in,
// the destination the throwaway MariaDB.
class CreateDestTableDBTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    RegisterMsSqlDBClasses();
    RegisterMysqlDBClasses();
    RegisterMsSqlSchemaClasses();
    RegisterMysqlSchemaClasses();
  }

  void SetUp() override {
    source_ = std::make_unique<TDBObjectFactory>("MsSql");
    test::ConnectMsSql(source_->GetConnection(), test::MsSqlTestDatabase());
    target_ = std::make_unique<TDBObjectFactory>("Mysql");
    test::ConnectMysql(target_->GetConnection());
  }

  void Source(const std::string& sql) { source_->GetConnection().ExecSQL(sql); }
  void Target(const std::string& sql) { target_->GetConnection().ExecSQL(sql); }

  // name=value of the first two columns of each row ("(null)" for NULL).
  TStringList TargetPairs(const std::string& sql) {
    data::TQuery query(target_->GetConnection());
    query.SetSQL(sql);
    query.Open();
    TStringList pairs;
    for (; !query.Eof(); query.Next()) {
      const data::TField& value = query.Field(1);
      pairs.SetValue(query.Field(0).AsString(), value.IsNull() ? "(null)" : value.AsString());
    }
    return pairs;
  }

  // field name=value of the first row ("(null)" for NULL).
  TStringList TargetRow(const std::string& sql) {
    data::TQuery query(target_->GetConnection());
    query.SetSQL(sql);
    query.Open();
    TStringList row;
    for (std::size_t i = 0; !query.Eof() && i < query.FieldCount(); ++i) {
      const data::TField& value = query.Field(i);
      row.SetValue(value.Name(), value.IsNull() ? "(null)" : value.AsString());
    }
    return row;
  }

  TStringList CreatedColumns(const std::string& table, const std::string& what) {
    return TargetPairs("select COLUMN_NAME, " + what +
                       " from information_schema.COLUMNS where TABLE_SCHEMA = database() and "
                       "TABLE_NAME = '" + table + "' order by ORDINAL_POSITION");
  }

  // index name=its columns in key order, "unique " in front for unique ones.
  TStringList CreatedIndexes(const std::string& table) {
    return TargetPairs(
        "select INDEX_NAME, concat(if(NON_UNIQUE = 0, 'unique ', ''), group_concat(COLUMN_NAME order by "
        "SEQ_IN_INDEX)) from information_schema.STATISTICS where TABLE_SCHEMA = database() and "
        "TABLE_NAME = '" + table + "' group by INDEX_NAME, NON_UNIQUE order by INDEX_NAME");
  }

  std::unique_ptr<TDBObjectFactory> source_;
  std::unique_ptr<TDBObjectFactory> target_;
};

struct ColumnCase {
  std::string column;
  std::string sqlServerType;
  std::string mariaDbType;  // COLUMN_TYPE of the created column
};

// One column of every common SQL Server type, with defaults, a composite key
// beside an identity column, a unique and a non-unique index.
TEST_F(CreateDestTableDBTest, SqlServerTableIsCreatedInMariaDb) {
  const std::vector<ColumnCase> columns{
      {"region", "smallint not null", "int(11)"},
      {"code", "char(4) not null", "char(4)"},
      {"id", "int identity(1,1) not null", "int(11)"},
      {"c_int", "int default 0", "int(11)"},
      {"c_bigint", "bigint", "bigint(20)"},
      {"c_tinyint", "tinyint", "int(11)"},
      {"c_bit", "bit default 1", "tinyint(1)"},
      {"c_dec", "decimal(18,2) default 1.5", "decimal(18,2)"},
      {"c_num", "numeric(10,3)", "decimal(10,3)"},
      {"c_money", "money", "decimal(19,4)"},
      {"c_smallmoney", "smallmoney", "decimal(10,4)"},
      {"c_float", "float", "double"},
      {"c_real", "real", "double"},
      {"c_date", "date default getdate()", "date"},
      {"c_time", "time", "varchar(255)"},
      {"c_datetime", "datetime default getdate()", "datetime(3)"},
      {"c_datetime2", "datetime2", "varchar(255)"},
      {"c_smalldatetime", "smalldatetime default getdate()", "datetime"},
      {"c_dto", "datetimeoffset", "varchar(255)"},
      {"c_char", "char(10) default 'it''s'", "char(10)"},
      {"c_varchar", "varchar(50) not null", "varchar(50)"},
      {"c_varcharmax", "varchar(max)", "longtext"},
      {"c_nchar", "nchar(10)", "char(10)"},
      {"c_nvarchar", "nvarchar(40) default N'a\\b'", "varchar(40)"},
      {"c_nvarcharmax", "nvarchar(max)", "longtext"},
      {"c_text", "text", "longtext"},
      {"c_ntext", "ntext", "longtext"},
      {"c_binary", "binary(16)", "binary(16)"},
      {"c_varbinary", "varbinary(50)", "varbinary(50)"},
      {"c_varbinarymax", "varbinary(max)", "longblob"},
      {"c_guid", "uniqueidentifier", "varchar(255)"},
      {"c_xml", "xml", "longtext"},
  };
  std::string ddl = "create table ddl_all (";
  for (const ColumnCase& c : columns) ddl += c.column + " " + c.sqlServerType + ", ";
  Source("if object_id('ddl_all') is not null drop table ddl_all");
  Source(ddl + "constraint pk_ddl_all primary key (region, code))");
  Source("create unique index ux_varchar on ddl_all (c_varchar)");
  Source("create index ix_money on ddl_all (c_money, c_int)");
  Target("drop table if exists ddl_all_copy");

  TCreateDestTableCommand command(*target_);
  EXPECT_EQ(command.CreateFromTable(*source_, "dbo", "ddl_all", "", "ddl_all_copy"), "ddl_all_copy");
  Source("drop table ddl_all");

  const TStringList types = CreatedColumns("ddl_all_copy", "COLUMN_TYPE");
  ASSERT_EQ(types.Count(), columns.size()) << types.Join(" | ");
  for (const ColumnCase& c : columns) EXPECT_EQ(types.Value(c.column), c.mariaDbType) << c.column;

  // Only key columns are NOT NULL: a unique index allows NULLs on both servers.
  const TStringList nullable = CreatedColumns("ddl_all_copy", "IS_NULLABLE");
  for (const ColumnCase& c : columns) {
    const bool key = c.column == "region" || c.column == "code" || c.column == "id";
    EXPECT_EQ(nullable.Value(c.column), key ? "NO" : "YES") << c.column;
  }
  EXPECT_EQ(CreatedColumns("ddl_all_copy", "EXTRA").Value("id"), "auto_increment");
  EXPECT_EQ(TargetPairs("select TABLE_NAME, TABLE_COLLATION from information_schema.TABLES where "
                        "TABLE_SCHEMA = database() and TABLE_NAME = 'ddl_all_copy'")
                .Value("ddl_all_copy"),
            "utf8mb4_unicode_ci");

  // The key first (InnoDB wants the auto-increment column at its head), the
  // indexes once asked for.
  EXPECT_EQ(CreatedIndexes("ddl_all_copy"), (TStringList{"PRIMARY=unique id,region,code"}));
  command.CreateIndexes();
  EXPECT_EQ(CreatedIndexes("ddl_all_copy"),
            (TStringList{"ix_money=c_money,c_int", "PRIMARY=unique id,region,code",
                         "ux_varchar=unique c_varchar"}));
  EXPECT_TRUE(command.DroppedIndexNotes().Empty());

  // Defaults reach the rows; a quote and a backslash stay what they were.
  // A 4-byte character fits in a created varchar column.
  Target("insert into ddl_all_copy (region, code, c_varchar, c_nvarchar) values (1, 'A', "
         "'\xF0\x9F\x98\x80 v', 'n\xF0\x9F\x98\x80')");
  Target("insert into ddl_all_copy (region, code, c_varchar) values (1, 'B', 'w')");
  const auto values = [&](const std::string& code) {
    return TargetRow("select c_int, c_bit, c_dec, c_char, c_varchar, c_nvarchar, c_datetime, "
                     "c_date = current_date as today from ddl_all_copy where code = '" + code + "'");
  };
  EXPECT_EQ(values("A"), (TStringList{"c_int=0", "c_bit=1", "c_dec=1.50", "c_char=it's",
                                      "c_varchar=\xF0\x9F\x98\x80 v", "c_nvarchar=n\xF0\x9F\x98\x80",
                                      "c_datetime=(null)", "today=1"}));
  EXPECT_EQ(values("B").Value("c_nvarchar"), "a\\b");
  Target("drop table ddl_all_copy");
}

// An index on a type MariaDB cannot index is left out with a note, logged as
// a warning; the other indexes are created.
TEST_F(CreateDestTableDBTest, IndexesTheTargetCannotHoldAreReported) {
  // 16,000 varchar characters do not fit a utf8mb4 row: a, b and c become text.
  Source("if object_id('ddl_wide') is not null drop table ddl_wide");
  Source("create table ddl_wide (id int not null primary key, n int, a nvarchar(4000), b varchar(8000), "
         "c varchar(4000))");
  Source("create unique index ux_a on ddl_wide (a)");
  Source("create index ix_n_b on ddl_wide (n, b)");
  Source("create index ix_n on ddl_wide (n)");
  Target("drop table if exists ddl_wide");

  TMemoryLogAppender warnings;
  warnings.Level = TLogLevel::Warn;
  TLog::GetGlobalLogger().AddAppender(&warnings);
  TCreateDestTableCommand command(*target_);
  command.CreateFromTable(*source_, "dbo", "ddl_wide", "", "ddl_wide");
  TLog::GetGlobalLogger().RemoveAppender(&warnings);
  Source("drop table ddl_wide");
  command.CreateIndexes();

  const TStringList notes{
      "Index ux_a (a) of table ddl_wide is not created: MySQL can not index column a of type text.",
      "Index ix_n_b (n,b) of table ddl_wide is not created: MySQL can not index column b of type text."};
  EXPECT_EQ(command.DroppedIndexNotes(), notes);
  ASSERT_EQ(warnings.Lines.size(), notes.Count());
  for (std::size_t i = 0; i < notes.Count(); ++i) {
    EXPECT_NE(warnings.Lines[i].find(notes[i]), std::string::npos) << warnings.Lines[i];
  }
  EXPECT_EQ(CreatedIndexes("ddl_wide"), (TStringList{"ix_n=n", "PRIMARY=unique id"}));
  EXPECT_EQ(CreatedColumns("ddl_wide", "DATA_TYPE").Value("a"), "text");
  Target("drop table ddl_wide");
}

// A query's columns: names normalised for MySQL, types as given, the
// default type for a plain name.
TEST_F(CreateDestTableDBTest, TableFromAQuerysColumns) {
  Target("drop table if exists query_result");
  TCreateDestTableCommand command(*target_);
  const TStringList nameTypes{"Order Date=datetime", "Unit Price (\xE2\x82\xAC)=decimal(10,2)", "Plain",
                              "order-date=int"};
  EXPECT_EQ(command.CreateFromFieldTypes("", "Query Result", nameTypes), "query_result");
  EXPECT_EQ(CreatedColumns("query_result", "COLUMN_TYPE"),
            (TStringList{"order_date=datetime", "unit_price_\xE2\x82\xAC=decimal(10,2)",
                         "plain=varchar(255)", "order_date_2=int(11)"}));
  command.CreateIndexes();  // a query has none
  EXPECT_TRUE(CreatedIndexes("query_result").Empty());
  Target("drop table query_result");
}

}  // namespace
}  // namespace larkspan
