/*
 * Checks TTableCreator for MySQL and SQL Server without a database. It covers the SQL that Prepare
 * and GetSql build from a TTableInfo, with its keys, auto-increment columns, defaults, indexes and
 * cut names. It also covers how CreateTable and its parts run statements through a TSqlExecutor,
 * and the name normalizing and checking functions. A creator is made by kind name with
 * NewTableCreator and given a TTableInfo pointer. Prepare reads that info and also rewrites it, as
 * the not-null test shows, so it must run before the SQL is asked for. RecordingExecutor collects
 * statements instead of running them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/ErrorMessage.h"
#include "common/TempFolder.h"
#include "core/UAppUtils.h"
#include "db/USqlExecutor.h"
#include "platform/Utf8.h"
#include "schema/UFieldTypeSettings.h"
#include "schema/UTableCreator.h"
#include "schema/mssql/UMsSqlSchemaClassInit.h"
#include "schema/mysql/UMysqlSchemaClassInit.h"

namespace larkspan {
namespace {

class TableCreatorTest : public ::testing::Test {
protected:
  // Registers the schema classes of both kinds, so NewTableCreator can find a creator by kind
  // name.
  static void SetUpTestSuite() {
    RegisterMsSqlSchemaClasses();
    RegisterMysqlSchemaClasses();
  }
};

// Builds long names: Repeat("c", 3) is "ccc". The text is repeated as bytes, so Repeat(e, 70) with
// a two-byte e is 140 bytes but 70 characters.
std::string Repeat(std::string_view text, std::size_t count) {
  std::string out;
  for (std::size_t i = 0; i < count; ++i) out.append(text);
  return out;
}

// Keeps every statement it is given; fails on the statements it is told to.
class RecordingExecutor : public TSqlExecutor {
public:
  LARKSPAN_CLASS_NAME(RecordingExecutor)
  bool Execute(const std::string& sql) override {
    // Throws before recording, so a refused statement never appears in statements; any statement
    // beginning with failOn is refused.
    if (sql.starts_with(failOn)) throw std::runtime_error("refused: " + sql);
    statements.push_back(sql);
    return true;
  }
  // None of the statements in these tests begins with this default prefix, so nothing fails until
  // a test sets failOn.
  std::string failOn = "\x01";
  std::vector<std::string> statements;
};

// The table options the MySQL creator appends after the closing parenthesis; SQL Server statements
// end at the parenthesis.
const std::string kMysqlOptions = " default charset utf8mb4 COLLATE utf8mb4_unicode_ci";
// 64 characters is the MySQL name limit that NameChecks shows, so names of this length are cut.
const std::string kLong64 = Repeat("c", 64);

struct SqlCase {
  std::string name;
  std::string kind;
  TTableInfo info;
  std::string sql;  // GetSql: the CREATE TABLE statement, then the index statements
};

std::vector<SqlCase> SqlCases() {
  std::vector<SqlCase> cases;
  {
    TTableInfo t;
    t.TableName = "t";
    t.Fields = {"id", "name"};
    t.FieldTypes = {"id=int", "name=varchar(50)"};
    // A PrimaryKeys value of -1, or "True" as in QualifiedName, marks a key column; 0, as for c in
    // CompositeKey, leaves the column out of the key.
    t.PrimaryKeys = {"id=-1"};
    t.AutoIncrements = {"id=-1"};
    // Lines are joined with "\r\n". MySQL quotes with backticks and uses AUTO_INCREMENT, SQL
    // Server uses brackets and IDENTITY, and the constraint is named pk_ plus the table name.
    cases.push_back({"AutoIncrementKey", "MySQL", t,
                     "create table `t` (\r\n`id` int not null  AUTO_INCREMENT,\r\n`name` varchar(50),\r\n"
                     "CONSTRAINT `pk_t` PRIMARY KEY(`id`)\r\n)" + kMysqlOptions});
    cases.push_back({"AutoIncrementKeyOnSqlServer", "SQL Server", t,
                     "create table [t] (\r\n[id] int not null  IDENTITY,\r\n[name] varchar(50),\r\n"
                     "CONSTRAINT [pk_t] PRIMARY KEY([id])\r\n)"});
  }
  {
    // The index on (a, c) holds a key column and is left out.
    TTableInfo t;
    t.TableName = "t";
    t.Fields = {"a", "b", "c"};
    t.FieldTypes = {"a=int", "b=int", "c=int"};
    t.PrimaryKeys = {"a=-1", "b=-1", "c=0"};
    t.Indexes = {"ix_ac=a,c", "ix_c=c"};
    t.IndexTypes = {"ix_ac=NON_UNIQUE", "ix_c=NON_UNIQUE"};
    // Only ix_c is emitted, as a separate statement after the table, and c stays nullable because
    // its key value is 0.
    cases.push_back({"CompositeKey", "MySQL", t,
                     "create table `t` (\r\n`a` int not null ,\r\n`b` int not null ,\r\n`c` int,\r\n"
                     "CONSTRAINT `pk_t` PRIMARY KEY(`a`,`b`)\r\n)" + kMysqlOptions +
                         "\r\ncreate index `ix_c` on `t` (`c`)"});
  }
  {
    // Source not-null marks are not kept; columns without a type take the
    // default type.
    TTableInfo t;
    t.TableName = "t";
    t.Fields = {"a", "b"};
    t.FieldTypes = {"a=int"};
    t.NotNulls = {"a=-1", "b=-1"};
    // With no key there is no CONSTRAINT line, so the last column line is followed directly by the
    // closing parenthesis.
    cases.push_back({"NoKeyNoTrailingComma", "MySQL", t,
                     "create table `t` (\r\n`a` int,\r\n`b` varchar(255)\r\n)" + kMysqlOptions});
    cases.push_back({"NoKeyNoTrailingCommaOnSqlServer", "SQL Server", t,
                     "create table [t] (\r\n[a] int,\r\n[b] nvarchar(255)\r\n)"});
  }
  {
    // Unique indexes leave their columns nullable, one column or two.
    TTableInfo t;
    t.TableName = "t";
    t.Fields = {"a", "b", "c"};
    t.FieldTypes = {"a=int", "b=int", "c=varchar(10)"};
    t.Indexes = {"ux_ab=a,b", "ux_c=c"};
    t.IndexTypes = {"ux_ab=UNIQUE", "ux_c=UNIQUE"};
    // Index statements follow the table in the order of Indexes, and a unique index adds no not
    // null to its columns.
    cases.push_back({"UniqueIndexesKeepColumnsNullable", "MySQL", t,
                     "create table `t` (\r\n`a` int,\r\n`b` int,\r\n`c` varchar(10)\r\n)" + kMysqlOptions +
                         "\r\ncreate unique index `ux_ab` on `t` (`a`,`b`)"
                         "\r\ncreate unique index `ux_c` on `t` (`c`)"});
  }
  {
    // Names equal in their first 64 characters: the second gets "_2"; both
    // keep their own types, and indexes name the created columns.
    TTableInfo t;
    t.TableName = "t";
    // The names are 70 and 71 characters. The first is cut to 64; the second would clash, so it is
    // cut to 62 and "_2" is added, giving 64 again.
    t.Fields = {kLong64 + "_first", kLong64 + "_second"};
    t.FieldTypes = {kLong64 + "_first=int", kLong64 + "_second=date"};
    t.Indexes = {"ix_second=" + kLong64 + "_second"};
    t.IndexTypes = {"ix_second=NON_UNIQUE"};
    cases.push_back({"DuplicateNamesAfterCutting", "MySQL", t,
                     "create table `t` (\r\n`" + kLong64 + "` int,\r\n`" + Repeat("c", 62) +
                         "_2` date\r\n)" + kMysqlOptions + "\r\ncreate index `ix_second` on `t` (`" +
                         Repeat("c", 62) + "_2`)"});
  }
  {
    TTableInfo t;
    t.TableName = "t";
    t.Fields = {"ts", "d", "dt", "b", "flag", "inj", "txt", "n"};
    t.FieldTypes = {"ts=timestamp", "d=date", "dt=datetime", "b=bit", "flag=boolean", "inj=boolean",
                    "txt=varchar(20)", "n=int"};
    // Values chosen to show how each kind handles defaults, e.g. text with a quote, a backslash
    // and blanks, and a value full of SQL punctuation.
    t.DefaultValues = {"ts=2020-01-01", "d=getdate())", "dt=x",       "b=1",
                       "flag=TRUE",     "inj=1); drop table t; --", "txt=it's a\\b", "n= 5 "};
    cases.push_back({"DefaultClauses", "MySQL", t,
                     "create table `t` (\r\n`ts` timestamp DEFAULT CURRENT_TIMESTAMP ,\r\n"
                     "`d` date DEFAULT NOW() ,\r\n`dt` datetime DEFAULT NOW() ,\r\n`b` bit DEFAULT 1 ,\r\n"
                     "`flag` boolean DEFAULT TRUE ,\r\n`inj` boolean DEFAULT '1); drop table t; --' ,\r\n"
                     "`txt` varchar(20) DEFAULT 'it\\'s a\\\\b' ,\r\n`n` int DEFAULT '5' \r\n)" +
                         kMysqlOptions});
    // SQL Server quotes every default as it is given, doubling ' and keeping the backslash, so it
    // replaces none of the date values.
    cases.push_back({"DefaultClausesOnSqlServer", "SQL Server", t,
                     "create table [t] (\r\n[ts] timestamp DEFAULT '2020-01-01' ,\r\n"
                     "[d] date DEFAULT 'getdate())' ,\r\n[dt] datetime DEFAULT 'x' ,\r\n"
                     "[b] bit DEFAULT '1' ,\r\n"
                     "[flag] boolean DEFAULT 'TRUE' ,\r\n[inj] boolean DEFAULT '1); drop table t; --' ,\r\n"
                     "[txt] varchar(20) DEFAULT 'it''s a\\b' ,\r\n[n] int DEFAULT '5' \r\n)"});
  }
  {
    // Index names lose blanks and dots, are quoted, and a name used twice
    // takes the first free suffix.
    TTableInfo t;
    t.TableName = "t";
    // The backtick in "b`q" is doubled inside the quoted name.
    t.Fields = {"a", "b`q"};
    t.FieldTypes = {"a=int", "b`q=int"};
    t.Indexes = {"ix a=a", "ixa=b`q", "ix.select=a,b`q"};
    t.IndexTypes = {"ix a=NON_UNIQUE", "ixa=UNIQUE", "ix.select=NON_UNIQUE"};
    // "ix a" loses its blank and becomes "ixa", so the second "ixa" takes "_2". In "ix.select" the
    // dot comes out as "_".
    cases.push_back({"IndexNames", "MySQL", t,
                     "create table `t` (\r\n`a` int,\r\n`b``q` int\r\n)" + kMysqlOptions +
                         "\r\ncreate index `ixa` on `t` (`a`)"
                         "\r\ncreate unique index `ixa_2` on `t` (`b``q`)"
                         "\r\ncreate index `ix_select` on `t` (`a`,`b``q`)"});
  }
  {
    // InnoDB takes an auto-increment column only at the head of a key.
    TTableInfo t;
    t.TableName = "t";
    t.Fields = {"a", "id"};
    t.FieldTypes = {"a=int", "id=bigint"};
    // Both columns are in the key, but only id auto-increments.
    t.PrimaryKeys = {"a=-1", "id=-1"};
    t.AutoIncrements = {"id=-1"};
    // MySQL moves the auto-increment column to the front of the key, PRIMARY KEY(id,a), while SQL
    // Server keeps the listed order.
    cases.push_back({"AutoIncrementLeadsTheKey", "MySQL", t,
                     "create table `t` (\r\n`a` int not null ,\r\n`id` bigint not null  AUTO_INCREMENT,\r\n"
                     "CONSTRAINT `pk_t` PRIMARY KEY(`id`,`a`)\r\n)" + kMysqlOptions});
    cases.push_back({"IdentityKeepsItsPlaceOnSqlServer", "SQL Server", t,
                     "create table [t] (\r\n[a] int not null ,\r\n[id] bigint not null  IDENTITY,\r\n"
                     "CONSTRAINT [pk_t] PRIMARY KEY([a],[id])\r\n)"});
  }
  {
    // Only a type that brings its own key clause replaces the CONSTRAINT.
    TTableInfo t;
    t.TableName = "t";
    t.Fields = {"primary key", "b"};
    t.FieldTypes = {"primary key=int", "b=int"};
    t.PrimaryKeys = {"primary key=-1"};
    // A column merely named "primary key" still gets the CONSTRAINT line.
    cases.push_back({"KeyColumnNamedLikeTheClause", "MySQL", t,
                     "create table `t` (\r\n`primary key` int not null ,\r\n`b` int,\r\n"
                     "CONSTRAINT `pk_t` PRIMARY KEY(`primary key`)\r\n)" + kMysqlOptions});
    // This type text carries its own PRIMARY KEY, so no CONSTRAINT line is written and b's line
    // closes the column list.
    t.FieldTypes = {"primary key=integer PRIMARY KEY", "b=int"};
    cases.push_back({"TypeWithItsOwnKeyClause", "MySQL", t,
                     "create table `t` (\r\n`primary key` integer PRIMARY KEY not null ,\r\n`b` int"
                     "\r\n)" + kMysqlOptions});
  }
  {
    TTableInfo t;
    // The blanks around the schema are trimmed. The table name is bracketed as given, while the
    // constraint name loses the blank and turns "-" into "_".
    t.Schema = " dbo ";
    t.TableName = "Order Details-2";
    t.Fields = {"id"};
    t.FieldTypes = {"id=int"};
    t.PrimaryKeys = {"id=True"};
    cases.push_back({"QualifiedName", "SQL Server", t,
                     "create table [dbo].[Order Details-2] (\r\n[id] int not null ,\r\n"
                     "CONSTRAINT [pk_OrderDetails_2] PRIMARY KEY([id])\r\n)"});
  }
  return cases;
}

TEST_F(TableCreatorTest, StatementsOfTableDescriptions) {
  // Each case is a copy living for one iteration, and the creator's TTableInfo pointer refers to
  // that copy.
  for (SqlCase c : SqlCases()) {
    auto creator = TTableCreator::NewTableCreator(c.kind);
    creator->SetTableInfo(&c.info);
    // Prepare runs before GetSql, which returns the statement Prepare set up.
    creator->Prepare();
    EXPECT_EQ(creator->GetSql(), c.sql) << c.name;
  }
}

TEST_F(TableCreatorTest, KeyPreparationMarksOnlyPrimaryKeyColumnsNotNull) {
  TTableInfo t;
  t.TableName = "t";
  t.Fields = {"a", "b", "c"};
  t.NotNulls = {"b=-1", "c=-1"};
  t.PrimaryKeys = {"a=-1", "b=0"};
  t.Indexes = {"ux_c=c"};
  t.IndexTypes = {"ux_c=UNIQUE"};
  auto creator = TTableCreator::NewTableCreator("MySQL");
  creator->SetTableInfo(&t);
  creator->Prepare();
  // After Prepare, only a is not null: b left the key with value 0, and c is only in a unique
  // index, so their source marks are dropped.
  EXPECT_EQ(t.NotNulls, (TStringList{"a=-1"}));
}

// The index statements run after the table, and only through CreateTable or
// CreateIndexes; the first failure ends the run.
TEST_F(TableCreatorTest, CreateRunsTheStatementsThroughTheExecutor) {
  TTableInfo t;
  t.TableName = "t";
  t.Fields = {"a", "b"};
  t.Indexes = {"ix_a=a", "ix_b=b"};
  t.IndexTypes = {"ix_a=NON_UNIQUE", "ix_b=NON_UNIQUE"};
  // "Mysql" picks the same creator as "MySQL", as KindsAreFoundByName shows.
  auto creator = TTableCreator::NewTableCreator("Mysql");
  RecordingExecutor executor;
  creator->SetSqlExecutor(&executor);
  creator->SetTableInfo(&t);

  // Runs exactly one statement, the one CreateTableSql returns.
  EXPECT_TRUE(creator->CreateTableOnly());
  ASSERT_EQ(executor.statements.size(), 1u);
  EXPECT_EQ(executor.statements[0], creator->CreateTableSql());
  // Adds the two index statements, giving three in all.
  creator->CreateIndexes();
  EXPECT_EQ(executor.statements.size(), 3u);

  executor.statements.clear();
  // CreateTable runs the table statement and then the indexes in their listed order.
  EXPECT_TRUE(creator->CreateTable());
  EXPECT_EQ(executor.statements,
            (std::vector<std::string>{creator->CreateTableSql(), "create index `ix_a` on `t` (`a`)",
                                      "create index `ix_b` on `t` (`b`)"}));

  executor.statements.clear();
  // The refusal is raised on the first index, so the error reaches the caller and ix_b is never
  // tried; only the table statement is recorded.
  executor.failOn = "create index `ix_a`";
  EXPECT_EQ(test::Message([&] { creator->CreateTable(); }), "refused: create index `ix_a` on `t` (`a`)");
  EXPECT_EQ(executor.statements.size(), 1u);
}

struct NameCase {
  std::string kind;
  std::string input;
  std::string table;  // NormalizeTableName
  std::string field;  // NormalizeFieldName
};

TEST_F(TableCreatorTest, NormalizedNames) {
  const std::string e = "\xC3\xA9";  // é, two bytes
  // MySQL lowercases and SQL Server keeps case. Brackets, quotes and blanks at the ends are
  // dropped, separators inside become "_", and each br tag becomes one "_".
  const std::vector<NameCase> cases{
      {"MySQL", "Unit Price (\xE2\x82\xAC)", "unit_price_\xE2\x82\xAC", "unit_price_\xE2\x82\xAC"},
      {"SQL Server", "[Order-Date]", "Order_Date", "Order_Date"},
      {"SQL Server", " \"a\"|b/c.d,e;f:g+h\ti ", "a_b_c_d_e_f_g_h_i", "a_b_c_d_e_f_g_h_i"},
      {"MySQL", "it's #1 $", "its_1_", "its_1_"},
      {"MySQL", "a<br/>b<br>C", "a_b_c", "a_b_c"},
      {"MySQL", "x\xEF\xBC\x88y\xEF\xBC\x89", "x_y_", "x_y_"},
      {"MySQL", Repeat(e, 70), Repeat(e, 64), Repeat(e, 64)},
      {"SQL Server", Repeat(e, 300), Repeat(e, 255), Repeat(e, 128)},
  };
  for (const NameCase& c : cases) {
    auto creator = TTableCreator::NewTableCreator(c.kind);
    EXPECT_EQ(creator->NormalizeTableName(c.input), c.table) << c.kind << " " << c.input;
    EXPECT_EQ(creator->NormalizeFieldName(c.input), c.field) << c.kind << " " << c.input;
    // The cut never splits a two-byte character, so the result is still valid UTF-8.
    EXPECT_TRUE(IsValidUtf8(creator->NormalizeFieldName(c.input)));
  }
}

struct CheckCase {
  std::string kind;
  std::string what;  // Table, Field or Index
  std::string name;
  std::string message;
};

TEST_F(TableCreatorTest, NameChecks) {
  const std::string e = "\xC3\xA9";
  // An empty message means the name is accepted. MySQL limits count characters, so 64 two-byte
  // characters pass and 65 fail, and an index message lists every bad character found.
  const std::vector<CheckCase> cases{
      {"MySQL", "Table", Repeat("t", 65), "Table Name length can not > 64."},
      {"MySQL", "Table", Repeat("t", 64), ""},
      {"MySQL", "Field", "a.b", "Field Name can not contain char \" . \"."},
      {"MySQL", "Field", Repeat(e, 64), ""},
      {"MySQL", "Field", Repeat(e, 65), "Field Name length can not > 64."},
      {"MySQL", "Index", "ix (a)", "Index Name can not contain char \" ( )   \"."},
      {"MySQL", "Index", "a-b$<br/>", "Index Name can not contain char \" $ / - <br/> \"."},
      {"SQL Server", "Table", Repeat("t", 255), ""},
      {"SQL Server", "Table", Repeat("t", 256), "Table Name length can not > 255."},
      {"SQL Server", "Field", Repeat("f", 129), "Field Name length can not > 128."},
      {"SQL Server", "Index", Repeat("i", 129), "Index Name length can not > 128."},
      {"SQL Server", "Field", "Order_Date", ""},
  };
  for (const CheckCase& c : cases) {
    auto creator = TTableCreator::NewTableCreator(c.kind);
    // what picks the check, and any value other than Table or Field checks an index name.
    const std::string message = c.what == "Table"   ? creator->CheckTableName(c.name)
                                : c.what == "Field" ? creator->CheckFieldName(c.name)
                                                    : creator->CheckIndexName(c.name);
    EXPECT_EQ(message, c.message) << c.kind << " " << c.what << " " << c.name;
  }
}

TEST_F(TableCreatorTest, KindsAreFoundByName) {
  // Kind names match either spelling of MySQL.
  EXPECT_EQ(TTableCreator::NewTableCreator("MySQL")->ClassName(), "TMysqlTableCreator");
  EXPECT_EQ(TTableCreator::NewTableCreator("Mysql")->ClassName(), "TMysqlTableCreator");
  EXPECT_EQ(TTableCreator::NewTableCreator("SQL Server")->ClassName(), "TMsSqlTableCreator");
  // An unknown kind throws an error naming the class it looked for.
  EXPECT_EQ(test::Message([] { TTableCreator::NewTableCreator("PostgreSQL"); }),
            "Can not find class type: UPostgresTableCreator.TPostgresTableCreator");

  auto mysql = TTableCreator::NewTableCreator("MySQL");
  // MySQL knows 32 data types and SQL Server 29. NoKeyTypes holds types that a key column cannot
  // take, such as longtext and nvarchar(MAX).
  EXPECT_EQ(mysql->DataTypes().Count(), 32u);
  EXPECT_GE(mysql->NoKeyTypes().IndexOf("longtext"), 0);
  auto mssql = TTableCreator::NewTableCreator("SQL Server");
  EXPECT_EQ(mssql->DataTypes().Count(), 29u);
  EXPECT_GE(mssql->NoKeyTypes().IndexOf("nvarchar(MAX)"), 0);
}

TEST_F(TableCreatorTest, DefaultFieldTypeSettingReplacesTheDefaultType) {
  // Points the user folders at a temporary place, so the ini written below leaves the real
  // settings alone.
  test::IsolatedUserFolders folders;
  EXPECT_EQ(TTableCreator::NewTableCreator("MySQL")->DefaultType(), "varchar(255)");
  EXPECT_EQ(TTableCreator::NewTableCreator("SQL Server")->DefaultType(), "nvarchar(255)");
  // The ini's folder is created before the file is written.
  std::filesystem::create_directories(std::filesystem::path(GetConfigIniFileName()).parent_path());
  std::ofstream(GetConfigIniFileName()) << "[DBImport]\nDefaultFieldType=text\n";
  // The settings are read only by Load, so it must run after the ini is written.
  TFieldTypeSettings::Load();
  TTableInfo t;
  t.TableName = "t";
  t.Fields = {"a"};
  auto creator = TTableCreator::NewTableCreator("MySQL");
  creator->SetTableInfo(&t);
  creator->Prepare();
  // Column a has no type, so it takes the setting's "text" instead of varchar(255).
  EXPECT_EQ(creator->CreateTableSql(), "create table `t` (\r\n`a` text\r\n)" + kMysqlOptions);
  // The SQL Server default is replaced by the same setting.
  EXPECT_EQ(TTableCreator::NewTableCreator("SQL Server")->DefaultType(), "text");
  std::filesystem::remove(GetConfigIniFileName());
  // Removing the ini and loading again restores the built-in defaults for later tests.
  TFieldTypeSettings::Load();
}

}  // namespace
}  // namespace larkspan
