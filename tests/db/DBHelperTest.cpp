/*
 * Checks the SQL Server and MySQL helpers' dialect rules by building each helper directly and
 * comparing what it returns with expected texts: identifier quoting, literal escaping, row limits,
 * upsert statements, MySQL's widening of varchar columns, kind-name mapping, and creating
 * registered classes by name. None of the helpers is bound to a connection, so MySQL escaping
 * takes its fallback path. Only the last test registers the kinds' classes, which must happen
 * before any class can be created by its name.
 */
#include <gtest/gtest.h>

#include "core/URttiUtil.h"
#include "db/mssql/UMsSqlDBClassInit.h"
#include "db/mssql/UMsSqlDBHelper.h"
#include "db/mysql/UMysqlDBClassInit.h"
#include "db/mysql/UMysqlDBHelper.h"

namespace larkspan {
namespace {

// SQL Server wraps a name in brackets and doubles each ']'; MySQL wraps it in backticks and
// doubles each '`'. A name already quoted in the dialect's own way is kept as it is, and
// "[dbo].[t]" shows that a dotted pair of bracketed parts also counts. "[a]b]" has an undoubled
// inner ']', so it is wrapped and both of its ']' are doubled: "[" + "[a]]b]]" + "]". A doubled
// ']' keeps even "x]; drop table t; --" inside one identifier.
TEST(QuoteName, WrapsAndDoublesTheClosingCharacterUnlessFullyQuoted) {
  TMsSqlDBHelper mssql;
  TMysqlDBHelper mysql;
  const std::tuple<const char*, const char*, const char*> cases[] = {
      // name, SQL Server, MySQL
      {"Orders", "[Orders]", "`Orders`"},
      {"Order Details", "[Order Details]", "`Order Details`"},
      {"[Orders]", "[Orders]", "`[Orders]`"},
      {"`Orders`", "[`Orders`]", "`Orders`"},
      {"a]b", "[a]]b]", "`a]b`"},
      {"a`b", "[a`b]", "`a``b`"},
      {"[a]]b]", "[a]]b]", "`[a]]b]`"},
      {"[a]b]", "[[a]]b]]]", "`[a]b]`"},         // not properly quoted: wrapped
      {"[unclosed", "[[unclosed]", "`[unclosed`"},
      {"x]; drop table t; --", "[x]]; drop table t; --]", "`x]; drop table t; --`"},
      {"[dbo].[t]", "[dbo].[t]", "`[dbo].[t]`"},
      {"it's", "[it's]", "`it's`"},
  };
  // Each failure is labelled with the input name so the failing case can be found.
  for (const auto& [name, sqlServer, mysqlQuoted] : cases) {
    EXPECT_EQ(mssql.QuoteName(name), sqlServer) << name;
    EXPECT_EQ(mysql.QuoteName(name), mysqlQuoted) << name;
  }
  // The schema is trimmed before quoting, and a blank schema gives the quoted table name alone,
  // with no leading dot.
  EXPECT_EQ(mssql.GetQualifiedName(" dbo ", "Order Details"), "[dbo].[Order Details]");
  EXPECT_EQ(mssql.GetQualifiedName("  ", "t"), "[t]");
  // Quoted names are joined by a bare comma with no space.
  EXPECT_EQ(mysql.QuoteNameList(TStringList{"a", "b c"}), "`a`,`b c`");
}

TEST(DialectHelpers, EscapingTopAndCountRules) {
  TMsSqlDBHelper mssql;
  TMysqlDBHelper mysql;  // not bound to a connection: the fallback escaping
  // SQL Server doubles the quote and leaves the backslash as it is; MySQL's fallback puts a
  // backslash before both the quote and the backslash.
  EXPECT_EQ(mssql.EscapeString("it's a\\b"), "it''s a\\b");
  EXPECT_EQ(mysql.EscapeString("it's a\\b"), "it\\'s a\\\\b");
  // The literal starts with "(" to show that AppendBinaryLiteral appends rather than replaces;
  // both dialects take the hex digits as given.
  std::string literal = "(";
  mssql.AppendBinaryLiteral(literal, "00FF");
  mysql.AppendBinaryLiteral(literal, "00FF");
  EXPECT_EQ(literal, "(0x00FFX'00FF'");
  // SQL Server swaps a leading select, in any case, for "select top N" and keeps the rest; a
  // statement without a leading select gives only "select top 5". MySQL appends a limit even when
  // one is already there.
  EXPECT_EQ(mssql.GetTopSql("SELECT a FROM t", 100), "select top 100 a FROM t");
  EXPECT_EQ(mssql.GetTopSql("exec p", 5), "select top 5");
  EXPECT_EQ(mysql.GetTopSql("select a from t limit 3", 10), "select a from t limit 3 limit 10");
  EXPECT_TRUE(mysql.CanGetRecordCount("select a from t"));
  // A select nested in parentheses makes MySQL decline to count the records.
  EXPECT_FALSE(mysql.CanGetRecordCount("select a from (SELECT b from t) x"));
  EXPECT_EQ(mssql.GetCommitCount(), 1000);
  EXPECT_EQ(mysql.GetCommitCount(), 50);
  // SQL Server converts the parameter to the given type in SQL; MySQL passes the bare parameter.
  EXPECT_EQ(mssql.GetParamSql("p", "datetime"), "convert(datetime,:p)");
  EXPECT_EQ(mysql.GetParamSql("p", "datetime"), ":p");
  EXPECT_EQ(mssql.GetStringToDateFunction(data::TFieldType::ftDate), "");
  EXPECT_EQ(mysql.GetStringToDateFunction(data::TFieldType::ftDate), "str_to_date");
  EXPECT_EQ(mssql.GetTestSql(), "select getdate()");
  EXPECT_EQ(mysql.GetTestSql(), "select now()");
}

// Values pair with fields by position. SQL Server tests for the key, then inserts or updates every
// field, the key included; MySQL's ON DUPLICATE KEY UPDATE assigns every field except the key.
// Lines are joined by CR LF.
TEST(DialectHelpers, UpsertStatements) {
  TMsSqlDBHelper mssql;
  TMysqlDBHelper mysql;
  const TStringList fields{"id", "name", "key"};
  const TStringList values{":id", "'x'", ":key"};
  EXPECT_EQ(mssql.GetUpsertSql("dbo", "t", values, fields, "id"),
            "if not exists (select 1 from [dbo].[t] where [id]=:id)\r\n"
            "\tinsert into [dbo].[t] ([id],[name],[key]) values (:id,'x',:key)\r\n"
            "else\r\n"
            "\tupdate [dbo].[t] set [id]=:id,[name]='x',[key]=:key where [id]=:id");
  // The key field last: no trailing comma after the last other assignment.
  EXPECT_EQ(mysql.GetUpsertSql("", "t", values, fields, "key"),
            "INSERT INTO `t` (`id`,`name`,`key`)\r\n"
            "VALUES (:id,'x',:key)\r\n"
            "ON DUPLICATE KEY UPDATE `id`=:id,`name`='x'");
  // An update key that is not in the field list makes SQL Server throw std::out_of_range.
  EXPECT_THROW(mssql.GetUpsertSql("", "t", values, fields, "missing"), std::out_of_range);

  // Values pair with fields by position: a list of another length is refused.
  const TDBHelper* helpers[] = {&mssql, &mysql};
  // Both dialects are checked through the TDBHelper base, each with 2 and then with 4 values for 3
  // fields.
  for (const TDBHelper* helper : helpers) {
    for (const TStringList& wrong : {TStringList{":id", "'x'"}, TStringList{":id", "'x'", ":key", "1"}}) {
      try {
        helper->GetUpsertSql("dbo", "t", wrong, fields, "id");
        // ADD_FAILURE, unlike FAIL, does not return, so the other helper and the other length are
        // still tried.
        ADD_FAILURE() << helper->ClassName() << " built a statement from " << wrong.Count() << " values";
      } catch (const std::invalid_argument& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot build the upsert statement of table \"t\": " +
                                             std::to_string(wrong.Count()) + " values for 3 fields");
      }
    }
  }
}

// A utf8mb4 row of 65,535 bytes: above 15,000 varchar characters in all,
// every varchar longer than 250 becomes text.
TEST(DialectHelpers, MysqlAdjustFieldTypesAboveFifteenThousandCharacters) {
  TMysqlDBHelper mysql;
  const auto columns = [](int count, const char* type) {
    TStringList list;
    for (int i = 0; i < count; ++i) list.Add("c" + std::to_string(i) + "=" + type);
    return list;
  };
  // Ten varchar(1501) columns come to 15,010 characters, which is above 15,000, so each varchar
  // longer than 250 becomes text; varchar(250) is not longer and stays, and int is left alone.
  TStringList over = columns(10, "varchar(1501)");
  over.Add("small=varchar(250)");
  over.Add("n=int");
  mysql.AdjustFieldTypes(over);
  EXPECT_EQ(over.Value("c0"), "text");
  EXPECT_EQ(over.Value("c9"), "text");
  EXPECT_EQ(over.Value("small"), "varchar(250)");
  EXPECT_EQ(over.Value("n"), "int");

  // Ten varchar(1500) columns make exactly 15,000, which is not above the limit, so the list must
  // come back unchanged.
  TStringList exact = columns(10, "varchar(1500)");
  const TStringList before = exact;
  mysql.AdjustFieldTypes(exact);
  EXPECT_EQ(exact, before);

  // A length that is not a number is refused with std::invalid_argument.
  TStringList bad{"c=varchar(x)"};
  EXPECT_THROW(mysql.AdjustFieldTypes(bad), std::invalid_argument);
}

TEST(KindNames, ShortNamesProvidersAndClassNames) {
  const std::pair<const char*, const char*> shortNames[] = {
      {"SQL Server", "MsSql"}, {"Microsoft SQL Server", "MsSql"}, {"MsSql", "MsSql"},
      {"MySQL", "Mysql"},      {"PostgreSQL", "Postgres"},        {"Oracle", "Oracle"},
  };
  // Display names map to short kinds, and a name of another kind, such as Oracle, passes through
  // unchanged.
  for (const auto& [text, expected] : shortNames) EXPECT_EQ(GetShortDBType(text), expected) << text;
  // GetProviderName maps the other way and returns an unknown kind unchanged. GetKindFromPrefix
  // takes "My" to Mysql and both "Sql" and "MsSql" to MsSql.
  EXPECT_EQ(GetProviderName("MsSql"), "SQL Server");
  EXPECT_EQ(GetProviderName("Mysql"), "MySQL");
  EXPECT_EQ(GetProviderName("Other"), "Other");
  EXPECT_EQ(GetKindFromPrefix("My"), "Mysql");
  EXPECT_EQ(GetKindFromPrefix("Sql"), "MsSql");
  EXPECT_EQ(GetKindFromPrefix("MsSql"), "MsSql");
  // Class names follow "U<kind><base>.T<kind><base>", with the display name first shortened to its
  // kind.
  EXPECT_EQ(GetKindClassName("MySQL", "TableCreator"), "UMysqlTableCreator.TMysqlTableCreator");
  EXPECT_EQ(GetKindClassName("SQL Server", "DBHelper"), "UMsSqlDBHelper.TMsSqlDBHelper");
}

TEST(RttiUtil, CreatesRegisteredClassesAndChecksTheirBase) {
  // Classes must be registered before they can be found by their unit-qualified names.
  RegisterMsSqlDBClasses();
  RegisterMysqlDBClasses();
  auto helper = TRttiUtil::CreateObjectOf<TDBHelper>(GetKindClassName("MySQL", "DBHelper"), "TDBHelper");
  EXPECT_EQ(helper->ClassName(), "TMysqlDBHelper");
  try {
    TRttiUtil::CreateObject("UNoSuchThing.TNoSuchThing");
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Can not find class type: UNoSuchThing.TNoSuchThing");
  }
  try {
    // The MySQL helper exists but is not a TMsSqlDBHelper, so the cast is refused and the message
    // names the real type.
    TRttiUtil::CreateObjectOf<TMsSqlDBHelper>("UMysqlDBHelper.TMysqlDBHelper", "TMsSqlDBHelper");
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Cast Error: TObject to TMsSqlDBHelper, Real type: TMysqlDBHelper");
  }
}

}  // namespace
}  // namespace larkspan
