/*
 * Checks, without a server, the text handling behind queries and scripts. ParseParams turns :name
 * markers into ? per dialect and lists the names by position, and TParams maps those names to
 * positional values. SplitSqlServerScript and SplitMysqlScript cut scripts at GO lines and
 * delimiters. The date and time helpers normalize fractions and split text into parts. Each case
 * checks that code inside quotes, brackets, backticks and comments is left as text.
 */
#include <gtest/gtest.h>

#include "platform/data/DateTimeText.h"
#include "platform/data/Params.h"
#include "platform/data/Script.h"
#include "platform/data/SqlLexer.h"

namespace larkspan::data {
namespace {

using enum TSqlDialect;

// One ParseParams case: input SQL, its dialect, the expected rewritten SQL and the expected names.
struct ParamCase {
  const char* sql;
  TSqlDialect dialect;
  const char* expectedSql;
  // One name per ? in order of appearance, repeats kept, as in {"x", "x", "y"}.
  std::vector<std::string> names;
};

TEST(ParseParams, RewritesNamesOnlyInTheCodeOfEachDialect) {
  // Markers inside literals, quoted identifiers and comments stay as text; "::", ":=" and a colon
  // before digits are not markers; names keep their case, so :B yields "B".
  const ParamCase cases[] = {
      {"select * from t where a=:a and b = :B", TSql, "select * from t where a=? and b = ?", {"a", "B"}},
      {"insert into t values (:x, :x, :y)", Mysql, "insert into t values (?, ?, ?)", {"x", "x", "y"}},
      {"select ':no', \":no\", [:no] from t", TSql, "select ':no', \":no\", [:no] from t", {}},
      {"select ':no', \":no\", `:no` from t", Mysql, "select ':no', \":no\", `:no` from t", {}},
      {"select 'it''s :no' + :yes", TSql, "select 'it''s :no' + ?", {"yes"}},
      // T-SQL has no backslash escape: the literal ends at the second quote.
      {"select 'C:\\' , :p", TSql, "select 'C:\\' , ?", {"p"}},
      // MySQL does: the quote after the backslash is inside the literal.
      {"select 'a\\' :no' , \"b\\\" :no\", :p", Mysql, "select 'a\\' :no' , \"b\\\" :no\", ?", {"p"}},
      {"-- :no\nselect :p /* :no */", TSql, "-- :no\nselect ? /* :no */", {"p"}},
      {"select x::int, @a:=1, 12:30, :_p1", TSql, "select x::int, @a:=1, 12:30, ?", {"_p1"}},
      {"select [a]]:b], :c", TSql, "select [a]]:b], ?", {"c"}},
      // A '#' starts a MySQL comment but a T-SQL temporary table.
      {"select 1 # :no\n, :p", Mysql, "select 1 # :no\n, ?", {"p"}},
      {"select * from #t where a = :x -- :no", TSql, "select * from #t where a = ? -- :no", {"x"}},
      // MySQL's "--" starts a comment only before a blank: 5 - (-:x).
      {"select 5--:x, 1 -- :no", Mysql, "select 5--?, 1 -- :no", {"x"}},
      // T-SQL block comments nest.
      {"/* a /* b */ :no */ select :p", TSql, "/* a /* b */ :no */ select ?", {"p"}},
      {"/* a /* b */ select :p", Mysql, "/* a /* b */ select ?", {"p"}},
  };
  for (const auto& c : cases) {
    const TParsedSql parsed = ParseParams(c.sql, c.dialect);
    EXPECT_EQ(parsed.Sql, c.expectedSql) << c.sql;
    // Positions must list the names exactly, an empty list when nothing was rewritten.
    EXPECT_EQ(parsed.Positions, c.names) << c.sql;
  }
}

// Three positions naming two parameters; values are set by name and read back by position,
// including after a new name list.
TEST(Params, ANameUsedTwiceFillsBothPositionsAndValuesSurviveANewText) {
  TParams params;
  params.Assign({"id", "name", "id"});
  // Count is the number of distinct names, two here, while Positional has one entry per position.
  ASSERT_EQ(params.Count(), 2u);
  // Lookup ignores case: "ID" finds the parameter named "id".
  params.ByName("ID").SetInteger(7);
  params.ByName("name").SetString("x");
  ASSERT_EQ(params.Positional().size(), 3u);
  EXPECT_EQ(params.Positional()[0].Integer, 7);
  // Both positions of id hold the value set once by name.
  EXPECT_EQ(params.Positional()[2].Integer, 7);
  EXPECT_EQ(params.Positional()[1].Text, "x");

  // A new list keeps the value of a name that survives it, here "x" for name, while the dropped id
  // is no longer found and ByName throws.
  params.Assign({"name"});
  EXPECT_EQ(params.Positional()[0].Text, "x");
  EXPECT_THROW(params.ByName("id"), EDatabaseError);
  params.ByName("name").Clear();
  // Clear marks the value as Null.
  EXPECT_EQ(params.Positional()[0].Kind, TParamValue::TKind::Null);
}

// GO closes a batch in either case, with blanks around it and CRLF endings; a second GO adds no
// empty batch, and go after code on a line is not a separator.
TEST(SplitScript, SqlServerBatchesEndAtLinesHoldingOnlyGo) {
  const auto batches = SplitSqlServerScript(
      "create table t (a int)\r\nGO\r\n"
      "declare @x int; set @x = 1\n  go  \n"
      "insert into t values (1) -- go here is no separator\n"
      "select 'go'\nGO\nGO\n");
  ASSERT_EQ(batches.size(), 3u);
  EXPECT_EQ(batches[0], "create table t (a int)");
  EXPECT_EQ(batches[1], "declare @x int; set @x = 1");
  // The third batch runs up to the GO line and keeps its inner newline and comment.
  EXPECT_EQ(batches[2], "insert into t values (1) -- go here is no separator\nselect 'go'");

  // Inside a comment or a literal a GO line is text.
  const auto quoted = SplitSqlServerScript("select 1\n/* old\nGO\n*/\nselect 2\nGO\nselect 'x\nGO\n'\n");
  // The GO inside the block comment and the one inside the literal are text, so only two batches
  // result.
  ASSERT_EQ(quoted.size(), 2u) << ::testing::PrintToString(quoted);
  EXPECT_EQ(quoted[0], "select 1\n/* old\nGO\n*/\nselect 2");
  EXPECT_EQ(quoted[1], "select 'x\nGO\n'");
}

// Semicolons inside quotes, backticks and comments do not split; a comment after a delimiter joins
// the next statement; DELIMITER lines change the terminator and are no statements; ";;" and a
// trailing comment add none.
TEST(SplitScript, MysqlStatementsEndAtDelimitersOutsideQuotesAndComments) {
  const auto statements = SplitMysqlScript(
      "insert into t values ('a;b', \"c;d\", `e;f`); -- x;y\n"
      "insert into t values ('it\\'s;'); # z;\n"
      "/* a; b */ select 1;\n"
      "DELIMITER $$\n"
      "create procedure p() begin select 1; select 2; end$$\n"
      "delimiter ;\n"
      "select 3;;\n"
      "-- only a comment;\n");
  // Five statements in all: the empty one after "select 3;" and the comment-only tail are dropped.
  ASSERT_EQ(statements.size(), 5u) << ::testing::PrintToString(statements);
  EXPECT_EQ(statements[0], "insert into t values ('a;b', \"c;d\", `e;f`)");
  EXPECT_EQ(statements[1], "-- x;y\ninsert into t values ('it\\'s;')");
  EXPECT_EQ(statements[2], "# z;\n/* a; b */ select 1");
  EXPECT_EQ(statements[3], "create procedure p() begin select 1; select 2; end");
  EXPECT_EQ(statements[4], "select 3");
}

TEST(DateTimeText, NormalizesFractionsAndParsesParts) {
  // Trailing fraction zeros go, years are padded to four digits, an offset is kept, and text that
  // is not a date or time stays unchanged.
  const std::pair<const char*, const char*> cases[] = {
      {"2020-03-05 14:07:09.000", "2020-03-05 14:07:09"},
      {"2020-03-05 14:07:09.1230000", "2020-03-05 14:07:09.123"},
      {"14:07:09.0000000", "14:07:09"},
      {"2020-03-05", "2020-03-05"},
      {"2020-03-05 14:07:09.5000000 +01:30", "2020-03-05 14:07:09.5 +01:30"},
      {"100-03-04", "0100-03-04"},
      {"999-12-31 00:00:00.000", "0999-12-31 00:00:00"},
      {"1-01-01 00:00:00.0000000 +00:00", "0001-01-01 00:00:00 +00:00"},
      {"-00:30:00.500", "-00:30:00.5"},
      {"12-30", "12-30"},
      {"not a date", "not a date"},
  };
  for (const auto& [text, expected] : cases) {
    std::string value = text;
    NormalizeDateTimeText(value);
    EXPECT_EQ(value, expected) << text;
  }
  // TrimFractionZeros trims only a fraction that ends the text, so a value with an offset after
  // its fraction is returned as it was.
  const std::pair<const char*, const char*> trimmed[] = {
      {"10:00:00.000000", "10:00:00"}, {"10:00:00.500", "10:00:00.5"}, {"10:00:00", "10:00:00"},
      {"2024-01-01 00:00:00.000100", "2024-01-01 00:00:00.0001"},
      {"2024-01-01 00:00:00.500 +01:00", "2024-01-01 00:00:00.500 +01:00"},  // not at the end
  };
  for (const auto& [text, expected] : trimmed) EXPECT_EQ(TrimFractionZeros(text), expected) << text;

  // The sign of a time belongs to the whole span.
  struct SignedTime {
    const char* text;
    int hour, minute, second;
    std::uint32_t fraction;
    bool negative;
  };
  // The minus sets Negative for the whole span while the parts stay positive; hours may exceed 24,
  // and a fraction of .5 is 500000000 in nanoseconds.
  const SignedTime times[] = {
      {"-838:59:59.5", 838, 59, 59, 500000000u, true},
      {"-00:30:00", 0, 30, 0, 0, true},
      {"-00:00:00.5", 0, 0, 0, 500000000u, true},
      {"838:59:59", 838, 59, 59, 0, false},
  };
  TDateTimeParts parts;
  for (const auto& t : times) {
    SCOPED_TRACE(t.text);
    ASSERT_TRUE(ParseDateTimeText(t.text, parts));
    EXPECT_EQ(parts.Hour, t.hour);
    EXPECT_EQ(parts.Minute, t.minute);
    EXPECT_EQ(parts.Second, t.second);
    EXPECT_EQ(parts.Fraction, t.fraction);
    EXPECT_EQ(parts.Negative, t.negative);
  }
  // A dot with no digits after it is rejected.
  EXPECT_FALSE(ParseDateTimeText("12:00:00.", parts));
  ASSERT_TRUE(ParseDateTimeText("2020-03-05 14:07:09.1234567 -05:00", parts));
  EXPECT_EQ(parts.Year, 2020);
  EXPECT_EQ(parts.Day, 5);
  EXPECT_EQ(parts.Second, 9);
  // Seven digits .1234567 become 123456700 nanoseconds.
  EXPECT_EQ(parts.Fraction, 123456700u);
  // An offset of -05:00 is stored as -300 minutes, and it does not set Negative.
  EXPECT_EQ(parts.OffsetMinutes, -300);
  EXPECT_FALSE(parts.Negative);
  // Month and day must have two digits.
  EXPECT_FALSE(ParseDateTimeText("2020-3-5", parts));
}

}  // namespace
}  // namespace larkspan::data
