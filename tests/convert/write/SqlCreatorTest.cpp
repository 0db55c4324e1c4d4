/*
 * Tests TSqlCreator and the parameter-name builder without a database. Most cases build a
 * TRenderSetup for a few fields and compare the generated text. The file checks parameter names
 * first, then whole statements for the MySQL and SQL Server kinds, then single values rendered
 * into a field's value expression. Last come the values handed to bound parameters, which must
 * take the same null, number, date and binary decisions as the literals.
 */
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "convert/write/SqlCreatorFixture.h"
#include "convert/write/USqlParamNames.h"
#include "db/UDBHelper.h"
#include "parse/UConvertError.h"

namespace larkspan {
namespace {

using namespace std::literals;
using data::TFieldType;
using test::TFieldSpec;
using test::TRenderSetup;
using test::TValue;

// --- Parameter names ---------------------------------------------------------

std::string Repeated(std::string_view text, int count) {
  // A count of zero or less gives an empty string.
  std::string repeated;
  for (int i = 0; i < count; ++i) repeated.append(text);
  return repeated;
}

// The cases show these rules: any character that would end a parameter name becomes "_", and CR LF
// is dropped ("a\r\nb" gives p_ab_0). Clashes are found without regard to case ("ID" and "id"),
// and each further clash appends another "_001". Names stay within 30 characters, counted as
// characters: 29 "é" keep 26. At the limit the tail is cut to make room for a counter that is then
// raised: _001, _002.
TEST(SqlParamNames, FieldNamesBecomeUniqueIdentifiers) {
  struct TNamesCase {
    std::vector<std::string> Fields;
    std::vector<std::string> Expected;
  };
  const TNamesCase cases[] = {
      {{"first name", "first-name", "first:name"},
       {"p_first_name_0", "p_first_name_0_001", "p_first_name_0_001_001"}},
      {{"ID", "id"}, {"p_ID_0", "p_id_0_001"}},
      {{"a/b"}, {"p_a_0"}},
      {{"it's", "a\r\nb", "x.y-z"}, {"p_it_s_0", "p_ab_0", "p_x_y_z_0"}},
      // Anything else that would end a parameter name where it is parsed.
      {{"a,b", "a;b", "a=b", "a\tb"},
       {"p_a_b_0", "p_a_b_0_001", "p_a_b_0_001_001", "p_a_b_0_001_001_001"}},
      {{"名前", "prix€"}, {"p_名前_0", "p_prix€_0"}},
      // At most 28 characters before "_0", cut between whole characters.
      {{"abcdefghijklmnopqrstuvwxyz0123"}, {"p_abcdefghijklmnopqrstuvwxyz_0"}},
      {{Repeated("é", 29)}, {"p_" + Repeated("é", 26) + "_0"}},
      {{"abcdefghijklmnopqrstuvwxyz0123", "abcdefghijklmnopqrstuvwxyz0124",
        "abcdefghijklmnopqrstuvwxyz0125"},
       {"p_abcdefghijklmnopqrstuvwxyz_0", "p_abcdefghijklmnopqrstuvwx_001",
        "p_abcdefghijklmnopqrstuvwx_002"}},
  };
  // The first field name in the failure output identifies the case.
  for (const auto& c : cases) EXPECT_EQ(BuildParamNames(c.Fields), c.Expected) << c.Fields.front();
  EXPECT_EQ(MakeUniqueName("p_a_0", 30, 4), "p_a_0_001");
  // With limit 30 and a four-character suffix, a name that already ends in a counter gets that
  // counter raised (041 to 042) instead of a second suffix.
  EXPECT_EQ(MakeUniqueName("p_abcdefghijklmnopqrstuvwx_041", 30, 4),
            "p_abcdefghijklmnopqrstuvwx_042");
}

// --- Statements --------------------------------------------------------------

TEST(SqlCreatorStatements, MysqlTemplates) {
  // Each placeholder is ":p_<field>_0". A date field with a format wraps its placeholder in
  // str_to_date.
  TRenderSetup setup(
      {{"id", TFieldType::ftInteger, "int"}, {"born", TFieldType::ftDate, "date", "%Y-%m-%d"}});
  TSqlCreator& creator = setup.Creator;
  EXPECT_EQ(creator.GetInsertSql(),
            "insert into `db`.`t` (`id`,`born`) \r\n  values "
            "(:p_id_0,str_to_date(:p_born_0,'%Y-%m-%d')) ");
  // The multi-row insert depends on head plus values row equalling the whole insert.
  EXPECT_EQ(creator.GetInsertHead() + creator.GetInsertValuesRow(), creator.GetInsertSql());
  EXPECT_EQ(creator.GetParamInsertSql(),
            "insert into `db`.`t` (`id`,`born`) \r\n  values (:p_id_0,:p_born_0) ");
  EXPECT_EQ(creator.GetTruncateSql(), "truncate table `db`.`t`");
  EXPECT_EQ(creator.GetDeleteSql(), "delete from `db`.`t`");
  // A blank schema counts as none, so the name loses its qualifier.
  setup.Structure.Schema = " ";
  EXPECT_EQ(creator.GetQualifiedTableName(), "`t`");
  setup.Structure.LoadType = "Append";
  EXPECT_EQ(creator.GetWriteSql(), creator.GetInsertSql());
  // "UPSERT" and key "ID" still match the upsert load type and the field "id". The upsert updates
  // every field except the key.
  setup.Structure.LoadType = "UPSERT";
  setup.Structure.UpdateKey = "ID";
  EXPECT_EQ(
      creator.GetWriteSql(),
      "INSERT INTO `t` (`id`,`born`)\r\nVALUES (:p_id_0,str_to_date(:p_born_0,'%Y-%m-%d'))\r\n"
      "ON DUPLICATE KEY UPDATE `born`=str_to_date(:p_born_0,'%Y-%m-%d')");
  EXPECT_TRUE(creator.HasFieldDBType("date"));
  // The lookup of a field's DB type is case-sensitive.
  EXPECT_FALSE(creator.HasFieldDBType("DATE"));
}

// The key "id" matches the field "ID" without regard to case, and the set list leaves the key out.
TEST(SqlCreatorStatements, UpdateNeedsItsKeyAmongTheFields) {
  TRenderSetup setup({{"ID", TFieldType::ftInteger}, {"NAME", TFieldType::ftString}});
  setup.Structure.Schema.clear();
  setup.Structure.LoadType = "Update";
  setup.Structure.UpdateKey = "id";
  EXPECT_EQ(setup.Creator.GetWriteSql(), "update `t` set `NAME`=:p_NAME_0\r\nwhere `ID`=:p_ID_0 ");
  // An update key that is no written field raises std::runtime_error instead of producing an
  // update without a where clause.
  setup.Structure.UpdateKey = "code";
  try {
    setup.Creator.GetWriteSql();
    ADD_FAILURE() << "an update without its key field";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(),
                 "Load type Update: the update key \"code\" is not one of the fields written to "
                 "`t`; the update "
                 "would change every row");
  }
}

// Every field with a DB type gets convert(type, placeholder); "notes" has none and stays bare. In
// the upsert, the else branch updates the key field as well.
TEST(SqlCreatorStatements, SqlServerConvertsEveryParameter) {
  TRenderSetup setup({{"id", TFieldType::ftInteger, "int"},
                      {"name", TFieldType::ftString, "varchar(10)"},
                      {"born", TFieldType::ftDateTime, "datetime", "dd/mm/yyyy"},
                      {"notes", TFieldType::ftMemo}},
                     "MsSql");
  setup.Structure.UpdateKey = "id";
  EXPECT_EQ(setup.Creator.GetInsertSql(),
            "insert into [db].[t] ([id],[name],[born],[notes]) \r\n  values "
            "(convert(int,:p_id_0),convert(varchar(10),:p_name_0),convert(datetime,:p_born_0),:p_"
            "notes_0) ");
  EXPECT_EQ(
      setup.Creator.GetUpsertSql(),
      "if not exists (select 1 from [db].[t] where [id]=convert(int,:p_id_0))\r\n\tinsert into "
      "[db].[t] "
      "([id],[name],[born],[notes]) values (convert(int,:p_id_0),convert(varchar(10),:p_name_0),"
      "convert(datetime,:p_born_0),:p_notes_0)\r\nelse\r\n\tupdate [db].[t] set "
      "[id]=convert(int,:p_id_0),"
      "[name]=convert(varchar(10),:p_name_0),[born]=convert(datetime,:p_born_0),[notes]=:p_notes_0 "
      "where "
      "[id]=convert(int,:p_id_0)");
  // A date rebuilt for the server's implicit conversion; a null one drops
  // its conversion with it.
  EXPECT_EQ(setup.Render(setup.Creator.GetInsertValuesRow(), {{"7"}, {"x"}, {"25/06/2014"}, {"n"}}),
            " (convert(int,7),convert(varchar(10),'x'),convert(datetime,'2014-06-25'),'n') ");
  // The SQL Server kind doubles a quote instead of escaping it with a backslash. "N/A" is a null
  // date, so its convert goes too.
  EXPECT_EQ(
      setup.Render(setup.Creator.GetInsertValuesRow(), {{"7"}, {"it's"}, {"N/A"}, {"", true}}),
      " (convert(int,7),convert(varchar(10),'it''s'),null,null) ");
}

// Which expression stands for a date value, by the field's format.
TEST(SqlCreatorStatements, DateValueExpressions) {
  // "dd/mm/yyyy" is translated into %d/%m/%Y. Any form of "auto detect", "detect per record" or an
  // empty format leaves the placeholder bare. A format containing ParamName has the placeholder
  // put in its place.
  struct TExpressionCase {
    std::string Format;
    std::string Expected;
  };
  const TExpressionCase cases[] = {
      {"%d/%m/%Y", "str_to_date(:p_d_0,'%d/%m/%Y')"},
      {"dd/mm/yyyy", "str_to_date(:p_d_0,'%d/%m/%Y')"},
      {"auto detect", ":p_d_0"},
      {" Auto Detect ", ":p_d_0"},
      {"detect per record", ":p_d_0"},
      {"", ":p_d_0"},
      {"date_add(ParamName, interval 1 day)", "date_add(:p_d_0, interval 1 day)"},
      // A format text is a literal of the statement: escaped like any text.
      {"%d/%m/%Y'", "str_to_date(:p_d_0,'%d/%m/%Y\\'')"},
  };
  for (const auto& c : cases) {
    TRenderSetup setup({{"d", TFieldType::ftDateTime, "", c.Format}});
    EXPECT_EQ(setup.Creator.ValueExpressions()[0], c.Expected) << c.Format;
  }
  // Without field types, fields with a date format are dates.
  TRenderSetup untyped({{"d", TFieldType::ftUnknown, "", "%d/%m/%Y"}, {"n"}}, "Mysql", false);
  EXPECT_EQ(untyped.Creator.ValueExpressions().Join(","), "str_to_date(:p_d_0,'%d/%m/%Y'),:p_n_0");
  EXPECT_EQ(untyped.Creator.ValueClass(0), TValueClass::Date);
}

// ftBCD is a number but ftFMTBcd is text. ftBytes is binary but no large object, so LobFields
// lists only the blob and the memo. A memo alone counts as a LOB but not as a binary LOB.
TEST(SqlCreatorStatements, FieldClasses) {
  const std::pair<TFieldType, TValueClass> cases[] = {
      {TFieldType::ftDate, TValueClass::Date},
      {TFieldType::ftTimeStampOffset, TValueClass::Date},
      {TFieldType::ftLargeint, TValueClass::Number},
      {TFieldType::ftBCD, TValueClass::Number},
      {TFieldType::ftFMTBcd, TValueClass::Text},
      {TFieldType::ftBlob, TValueClass::Binary},
      {TFieldType::ftVarBytes, TValueClass::Binary},
      {TFieldType::ftBytes, TValueClass::Binary},
      {TFieldType::ftWideMemo, TValueClass::TextLob},
      {TFieldType::ftBoolean, TValueClass::Boolean},
      {TFieldType::ftGuid, TValueClass::Text},
      {TFieldType::ftUnknown, TValueClass::Text},
  };
  for (const auto& [type, expected] : cases) {
    TRenderSetup setup({{"f", type}});
    EXPECT_EQ(setup.Creator.ValueClass(0), expected) << data::FieldTypeName(type);
  }
  TRenderSetup lobs(
      {{"a", TFieldType::ftBlob}, {"b", TFieldType::ftMemo}, {"c", TFieldType::ftBytes}});
  EXPECT_TRUE(lobs.Creator.HasBinaryLobField());
  EXPECT_EQ(lobs.Creator.LobFields().Join(","), "a,b");
  TRenderSetup textLob({{"b", TFieldType::ftMemo}});
  EXPECT_FALSE(textLob.Creator.HasBinaryLobField());
  EXPECT_TRUE(textLob.Creator.HasLobFields());
}

// --- Rendering a row ---------------------------------------------------------

TEST(SqlCreatorRender, EveryValueLandsAtItsOwnPlace) {
  // Names that differ only by separators get distinct places. A value that contains placeholder
  // text is not searched again.
  TRenderSetup setup({{"first name"}, {"first-name"}, {"first:name"}, {"a"}, {"b"}});
  EXPECT_EQ(setup.Render(setup.Creator.GetInsertValuesRow(),
                         {{"one"}, {"two"}, {"three"}, {":p_b_0 and :p_first_name_0_001"}, {"x"}}),
            " ('one','two','three',':p_b_0 and :p_first_name_0_001','x') ");
}

// A placeholder inside a quoted name is no value place.
TEST(SqlCreatorRender, QuotedNamesAreNotSearched) {
  // The second field's name matches the first field's placeholder, but inside backticks it is left
  // alone.
  TRenderSetup setup({{"x"}, {":p_x_0"}});
  EXPECT_EQ(setup.Render(setup.Creator.GetInsertSql(), {{"1"}, {"2"}}),
            "insert into `db`.`t` (`x`,`:p_x_0`) \r\n  values ('1','2') ");
}

// A failed RenderValue leaves its place unset, and Text throws while any place is unset. Reset
// clears all values, including the two set earlier.
TEST(SqlCreatorRender, AnAbandonedRowLeavesNothingBehind) {
  TRenderSetup setup({{"a"}, {"b"}, {"n", TFieldType::ftInteger}});
  TSqlTemplate row = setup.Creator.MakeTemplate(setup.Creator.GetInsertValuesRow());
  setup.Creator.RenderValue(row, 0, "kept?", false);
  setup.Creator.RenderValue(row, 1, "kept?", false);
  EXPECT_THROW(setup.Creator.RenderValue(row, 2, "twelve", false), EConvertError);
  EXPECT_FALSE(row.IsSet(2));
  EXPECT_THROW(row.Text(), std::logic_error);
  row.Reset();
  setup.Creator.RenderValue(row, 2, "12", false);
  EXPECT_THROW(row.Text(), std::logic_error);
  setup.Creator.RenderValue(row, 0, "x", false);
  setup.Creator.RenderValue(row, 1, "y", false);
  EXPECT_EQ(row.Text(), " ('x','y',12) ");
  EXPECT_EQ(row.Length(), row.Text().size());
}

// One value of a one-field table, rendered into the field's value
// expression; an empty Expected means a conversion error.
struct TRenderCase {
  TFieldSpec Field;
  TValue Value;
  std::string_view Expected;
};

// Each case gets a fresh setup because a number column keeps the format of its first value for the
// rest of a preparation.
void CheckRenderCases(std::span<const TRenderCase> cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Field.Name + " <" + std::string(c.Value.Text) + ">" +
                 (c.Value.IsNull ? " NULL" : ""));
    TRenderSetup setup({c.Field});
    // Only the field's value expression is rendered, so Expected is that expression with the value
    // put in.
    const std::string expression = setup.Creator.ValueExpressions()[0];
    if (c.Expected.empty()) {
      EXPECT_THROW(setup.Render(expression, {c.Value}), EConvertError);
    } else {
      EXPECT_EQ(setup.Render(expression, {c.Value}), c.Expected);
    }
  }
}

const TFieldSpec kText{"text", TFieldType::ftWideString};
// The null text is matched without regard to case but is not trimmed: "n/a" is NULL while "N/A "
// stays text.
const TFieldSpec kTextNa{"text", TFieldType::ftWideString, "", "", "N/A"};
const TFieldSpec kInt{"int", TFieldType::ftInteger};
const TFieldSpec kBigint{"big", TFieldType::ftLargeint};
const TFieldSpec kDecimal{"dec", TFieldType::ftBCD};
const TFieldSpec kBool{"flag", TFieldType::ftBoolean};
const TFieldSpec kDate{"born", TFieldType::ftDateTime, "", "%d/%m/%Y"};
const TFieldSpec kDateAuto{"born", TFieldType::ftDateTime, "", "auto detect"};
const TFieldSpec kDateFraction{"at", TFieldType::ftDateTime, "", "%Y-%m-%d %H:%i:%s.%f"};
const TFieldSpec kBinary{"bin", TFieldType::ftBlob};
const TFieldSpec kBinaryFixed{"bin", TFieldType::ftBytes};

// The cases show MySQL escaping: a backslash before quotes and backslashes, NUL as \0, CR as \r,
// LF as \n, 0x1A as \Z. The lowercase "null" and "(null)" mean NULL, while "NULL" stays text.
TEST(SqlCreatorRender, TextValues) {
  const TRenderCase cases[] = {
      {kText, {"O'Brien\\x"}, "'O\\'Brien\\\\x'"},
      // NULL and the empty text stay apart.
      {kText, {"", true}, "null"},
      {kText, {""}, "''"},
      {kText, {"null"}, "null"},
      {kText, {"(null)"}, "null"},
      {kText, {"NULL"}, "'NULL'"},
      {kText, {"n/a"}, "'n/a'"},
      {kTextNa, {"n/a"}, "null"},
      {kTextNa, {"N/A "}, "'N/A '"},
      // Unchanged: no rewriting of "'&", every byte escaped as the server reads it.
      {kText, {"it'&s"}, "'it\\'&s'"},
      {kText, {"'&'&"}, "'\\'&\\'&'"},
      {kText, {"a\0b\r\nc\x1a\"d"sv}, "'a\\0b\\r\\nc\\Z\\\"d'"},
      {kText, {"😀 中文 é"}, "'😀 中文 é'"},
      {kText, {"2014-06-01 03:04:05.0050000 +02:00"}, "'2014-06-01 03:04:05.0050000 +02:00'"},
      {{"memo", TFieldType::ftWideMemo}, {"x\\"}, "'x\\\\'"},
  };
  CheckRenderCases(cases);
}

// Wrappers such as NumberInt(...) are trimmed and unwrapped, and quotes and thousands commas are
// removed ("1,234" gives 1234). Numbers pass through as their text, so 9007199254740993, which a
// double cannot hold, stays exact. Hexadecimal, inf, inner blanks and anything trailing are
// rejected.
TEST(SqlCreatorRender, NumberValues) {
  const TRenderCase cases[] = {
      {kInt, {"NumberInt(12)"}, "12"},
      {kInt, {" NumberLong(7) "}, "7"},
      {kInt, {"nan"}, "null"},
      {kInt, {"--"}, "null"},
      {kInt, {""}, "null"},
      {kInt, {"N/A"}, "null"},
      {kInt, {"(null)"}, "null"},
      {kInt, {"7", true}, "null"},
      {{"int", TFieldType::ftInteger, "", "", "none"}, {"NONE"}, "null"},
      {kInt, {"1,234"}, "1234"},
      {kInt, {"'42'"}, "42"},
      // Exactly, whatever the size.
      {kBigint, {"9223372036854775807"}, "9223372036854775807"},
      {kBigint, {"-9223372036854775808"}, "-9223372036854775808"},
      {kBigint, {"9007199254740993"}, "9007199254740993"},
      {kDecimal,
       {"9999999999999999999999999999.9999999999"},
       "9999999999999999999999999999.9999999999"},
      {kDecimal, {"-0.0000000001"}, "-0.0000000001"},
      {kDecimal, {"1e5"}, "1e5"},
      // Only a verified number stands unquoted in a statement.
      {kInt, {"12abc"}, ""},
      {kInt, {"1;drop table t"}, ""},
      {kInt, {"1) or (1=1"}, ""},
      {kInt, {"0x10"}, ""},
      {kInt, {"inf"}, ""},
      {kInt, {"1 2"}, ""},
      // A sign in accounting brackets is not dropped by unwrapping.
      {kInt, {"(123)"}, ""},
      {kInt, {"NumberInt(5) or 1"}, ""},
  };
  CheckRenderCases(cases);
}

// Any nonzero number is true, and words such as "No" are read too. A null text or a zero date
// replaces the whole str_to_date with null. A text that fails the format, such as 31 June, is an
// error.
TEST(SqlCreatorRender, BooleanDateAndBinaryValues) {
  const TRenderCase cases[] = {
      {kBool, {"true"}, "1"},
      {kBool, {"No"}, "0"},
      {kBool, {"0"}, "0"},
      {kBool, {"5"}, "1"},
      {kBool, {""}, "null"},
      {kBool, {"n/a"}, "null"},
      {{"flag", TFieldType::ftBoolean, "", "", "?"}, {"?"}, "null"},
      {kBool, {"maybe"}, ""},
      {kDate, {"05/06/2014"}, "str_to_date('05/06/2014','%d/%m/%Y')"},
      // Null texts and zero dates remove the whole conversion.
      {kDate, {"1900-01-01"}, "null"},
      {kDate, {"N/A"}, "null"},
      {kDate, {"NULL"}, "null"},
      {kDate, {" 0000-00-00 00:00:00.0 "}, "null"},
      {kDate, {"05/06/2014", true}, "null"},
      {{"born", TFieldType::ftDateTime, "", "%d/%m/%Y", "unknown"}, {"Unknown"}, "null"},
      // A date that does not fit its format is no NULL.
      {kDate, {"2014-06-05"}, ""},
      {kDate, {"31/06/2014"}, ""},
      {kDate, {"soon"}, ""},
      // Fractions keep their leading zeros; more digits than the server reads are cut.
      {kDateAuto, {"2014-06-01 03:04:05.005"}, "'2014-06-01 03:04:05.005'"},
      {kDateFraction,
       {"2014-06-01 03:04:05.005"},
       "str_to_date('2014-06-01 03:04:05.005','%Y-%m-%d %H:%i:%s.%f')"},
      {kDateFraction,
       {"2014-06-01 03:04:05.1234567"},
       "str_to_date('2014-06-01 03:04:05.123456','%Y-%m-%d %H:%i:%s.%f')"},
      // Binary data arrive as hexadecimal digits and are written as bytes.
      {kBinary, {"00FF41"}, "X'00FF41'"},
      {kBinary, {"00ff"}, "X'00ff'"},
      {kBinary, {""}, "X''"},
      {kBinary, {"", true}, "null"},
      {kBinaryFixed, {"DEADBEEF"}, "X'DEADBEEF'"},
      {kBinary, {"ABC"}, ""},
      {kBinary, {"0G"}, ""},
      {kBinary, {"hello"}, ""},
  };
  CheckRenderCases(cases);
}

// The first non-null value fixes the column's format: "1.234,56" selects comma decimals, so "12,5"
// then gives 12.5 and "12.5" is refused until Prepare.
TEST(SqlCreatorRender, ANumberColumnKeepsItsFirstValuesFormat) {
  TRenderSetup setup({kDecimal});
  const std::string expression = setup.Creator.ValueExpressions()[0];
  EXPECT_EQ(setup.Render(expression, {{""}}), "null");  // a NULL decides nothing
  EXPECT_EQ(setup.Render(expression, {{"1.234,56"}}), "1234.56");
  EXPECT_EQ(setup.Creator.NumberFormat(0), TNumberFormat::nfNethedland);
  EXPECT_EQ(setup.Render(expression, {{"12,5"}}), "12.5");
  EXPECT_THROW(setup.Render(expression, {{"12.5"}}), EConvertError);
  // Every statement preparation starts anew.
  setup.Creator.Prepare();
  EXPECT_EQ(setup.Render(expression, {{"12.5"}}), "12.5");
}

// Null dates include blanks, dash runs, null and n/a in any case, 1899-12-31 and 1900-01-01 at
// midnight, and all-zero date-times in several layouts. "0000-00-00" without a time is not one,
// although "00-00-0000" is.
TEST(SqlCreatorValues, NullDates) {
  for (std::string_view value : {"", " ", "-", "--", "null", "NULL", "n/a", "N/A", "1899-12-31",
                                 "1899-12-31 00:00:00", "1900-01-01", " 1900-01-01 00:00:00",
                                 "0000-00-00 00:00:00.0", "00-00-0000", "0/0/0 0:0:0.0"})
    EXPECT_TRUE(TSqlCreator::IsNullDate(value)) << value;
  for (std::string_view value :
       {"1900-01-02", "0000-00-00", "(null)x", "1899-12-31 00:00:01", "na"})
    EXPECT_FALSE(TSqlCreator::IsNullDate(value)) << value;
}

// --- Values for parameters ---------------------------------------------------

TEST(SqlCreatorValues, BindValuesTakeTheSameDecisions) {
  using enum TBindValue::TKind;
  struct TBindCase {
    TFieldSpec Field;
    TValue Value;
    TBindValue::TKind Kind;
    std::string_view Text;
  };
  // Bound texts are normalised the way literals are: numbers with a point ("1.234,56" gives
  // 1234.56) and fractions cut to six digits. Binary hex is decoded to raw bytes. A boolean
  // carries its value in Boolean and leaves Text empty.
  const TBindCase cases[] = {
      {kText, {""}, Text, ""},
      {kText, {"", true}, Null, ""},
      {kText, {"(null)"}, Null, ""},
      {kText, {"it'&s\\"}, Text, "it'&s\\"},
      {kBigint, {"9223372036854775807"}, Number, "9223372036854775807"},
      {kDecimal, {"1.234,56"}, Number, "1234.56"},
      {kInt, {"NumberInt(7)"}, Number, "7"},
      {kInt, {"nan"}, Null, ""},
      {kDate, {"05/06/2014"}, Date, "05/06/2014"},
      {kDate, {"1900-01-01 00:00:00"}, Null, ""},
      {kDateFraction, {"2014-06-01 03:04:05.1234567"}, Date, "2014-06-01 03:04:05.123456"},
      {kBinary, {"00FF41"}, Bytes, "\0\xFF\x41"sv},
      {kBinary, {""}, Bytes, ""},
      {kBool, {"yes"}, Boolean, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Field.Name + " <" + std::string(c.Value.Text) + ">");
    TRenderSetup setup({c.Field});
    const TBindValue& bound = setup.Creator.GetBindValue(0, c.Value.Text, c.Value.IsNull);
    EXPECT_EQ(bound.Kind, c.Kind);
    EXPECT_EQ(bound.Text, c.Text);
  }
  // These are the inputs that fail when rendered as literals; bound, they must fail the same way.
  TRenderSetup setup({kBool, kInt, kDate, kBinary});
  EXPECT_TRUE(setup.Creator.GetBindValue(0, "yes", false).Boolean);
  EXPECT_THROW(setup.Creator.GetBindValue(0, "maybe", false), EConvertError);
  EXPECT_THROW(setup.Creator.GetBindValue(1, "12abc", false), EConvertError);
  EXPECT_THROW(setup.Creator.GetBindValue(2, "2014-06-05", false), EConvertError);
  EXPECT_THROW(setup.Creator.GetBindValue(3, "ABC", false), EConvertError);
}

TEST(SqlCreatorValues, HexToBytes) {
  std::string bytes = "left over";
  // The output is overwritten, not appended to, so "left over" disappears. Digits in either case
  // decode, and an empty input empties the output.
  TSqlCreator::HexToBytes("00ff7F80", bytes);
  EXPECT_EQ(bytes, "\0\xFF\x7F\x80"sv);
  TSqlCreator::HexToBytes("", bytes);
  EXPECT_EQ(bytes, "");
  // An odd digit count, a 0x prefix, a non-hex digit and a leading blank are each refused.
  for (std::string_view hex : {"0", "0x00", "GG", " 00"})
    EXPECT_THROW(TSqlCreator::HexToBytes(hex, bytes), EConvertError);
}

}  // namespace
}  // namespace larkspan
