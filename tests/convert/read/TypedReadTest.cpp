/*
 * These tests write known literals of each column type into a table of their own, followed by a
 * NULL row. They read the rows back through a reader and require GetValue and GetRawValue to give
 * the same text for each value, and an empty text with IsNull for the NULL. The cases are plain
 * data: MsSqlCases and EarlyYearCases for SQL Server, and a list inside the MySQL test.
 * ReadEveryCase is a template over the reader type and picks the drop statement by the
 * connection's provider.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/TestConnections.h"
#include "convert/mssql/UMsSqlReader.h"
#include "convert/mysql/UMysqlReader.h"
#include "convert/session/UConvertGlobalStore.h"
#include "db/mssql/UMsSqlDBClassInit.h"
#include "db/mysql/UMysqlDBClassInit.h"
#include "platform/data/Driver.h"

namespace larkspan {
namespace {

// What the reader hands on for one source value.
struct ReadValue {
  // This is pasted into the insert as it stands, so strings carry their own quotes and escaping,
  // as in 'it''s plain'.
  std::string literal;  // SQL text of the value
  // This is the text expected from both GetValue and GetRawValue.
  std::string text;     // the reader's text
};

// One source column type and the values read from it; every type is also
// read as NULL (an empty text with IsNull) by the test.
struct TypeCase {
  // This is pasted into the create statement as the column type, for example "decimal(38,10)".
  std::string type;
  std::vector<ReadValue> values;
};

// SQL Server values and their texts. Empty texts of texts and binaries are
// values, not NULL. Dates and times keep the column's fraction digits.
std::vector<TypeCase> MsSqlCases() {
  // This string mixes multibyte UTF-8 characters, including four-byte emoji, to test wide text
  // columns.
  const std::string wide = "Grüße, Ελληνικά, 日本語, emoji 😀🎉";
  // Several texts differ from their literals. A bit reads True or False, and money keeps four
  // decimals (-12.34 reads -12.3400). A float has a lower-case signed exponent. Fixed-width char,
  // nchar and binary are padded to their width, so char(5) '' reads five spaces and binary(4) 0x
  // reads 00000000. Binaries read as upper-case hex without "0x", and time(7) pads the fraction to
  // seven digits.
  return {
      {"int", {{"2147483647", "2147483647"}, {"-2147483648", "-2147483648"}, {"0", "0"}}},
      {"bigint",
       {{"9223372036854775807", "9223372036854775807"},
        {"-9223372036854775808", "-9223372036854775808"},
        {"9007199254740993", "9007199254740993"}}},
      {"smallint", {{"32767", "32767"}, {"-32768", "-32768"}}},
      {"tinyint", {{"0", "0"}, {"255", "255"}}},
      {"bit", {{"1", "True"}, {"0", "False"}}},
      {"decimal(38,10)",
       {{"1234567890123456789012345678.1234567890", "1234567890123456789012345678.1234567890"},
        {"-9999999999999999999999999999.9999999999", "-9999999999999999999999999999.9999999999"},
        {"0.0000000001", "0.0000000001"}}},
      {"money", {{"922337203685477.5807", "922337203685477.5807"}, {"-12.34", "-12.3400"}}},
      {"float",
       {{"0.1", "0.1"},
        {"-1.7976931348623157E308", "-1.7976931348623157e+308"},
        {"5E-324", "5e-324"}}},
      {"real", {{"1.5", "1.5"}, {"3.4028235E38", "3.4028235e+38"}}},
      {"date", {{"'2020-03-05'", "2020-03-05"}, {"'9999-12-31'", "9999-12-31"}}},
      {"time(7)",
       {{"'14:07:09.1234567'", "14:07:09.1234567"},
        {"'00:00:00.005'", "00:00:00.0050000"},
        {"'23:59:59.9999999'", "23:59:59.9999999"},
        {"'08:00:00'", "08:00:00.0000000"}}},
      {"time(0)", {{"'08:00:00'", "08:00:00"}}},
      {"datetime",
       {{"'2020-03-05 14:07:09.003'", "2020-03-05 14:07:09.003"},
        {"'2020-03-05 14:07:09.997'", "2020-03-05 14:07:09.997"},
        {"'2020-03-05 14:07:09'", "2020-03-05 14:07:09.000"},
        {"'9999-12-31 23:59:59.997'", "9999-12-31 23:59:59.997"},
        {"'1753-01-01'", "1753-01-01 00:00:00.000"}}},
      {"smalldatetime", {{"'2020-03-05 14:07:00'", "2020-03-05 14:07:00"}}},
      {"datetime2(7)",
       {{"'9999-12-31 23:59:59.9999999'", "9999-12-31 23:59:59.9999999"},
        {"'2020-03-05 14:07:09.005'", "2020-03-05 14:07:09.0050000"},
        {"'2020-03-05 14:07:09'", "2020-03-05 14:07:09.0000000"}}},
      {"datetime2(3)", {{"'2020-03-05 14:07:09.005'", "2020-03-05 14:07:09.005"}}},
      {"datetime2(0)", {{"'2020-03-05 14:07:09'", "2020-03-05 14:07:09"}}},
      {"datetimeoffset(7)",
       {{"'2020-03-05 14:07:09.005 +05:30'", "2020-03-05 14:07:09.0050000 +05:30"},
        {"'2020-03-05 14:07:09 -00:30'", "2020-03-05 14:07:09.0000000 -00:30"},
        {"'9999-12-31 23:59:59.9999999 +14:00'", "9999-12-31 23:59:59.9999999 +14:00"}}},
      {"datetimeoffset(0)", {{"'2020-03-05 14:07:09 +00:00'", "2020-03-05 14:07:09 +00:00"}}},
      {"char(5)", {{"'ab'", "ab   "}, {"''", "     "}}},
      {"varchar(20)", {{"'it''s plain'", "it's plain"}, {"''", ""}, {"' '", " "}}},
      {"nchar(3)", {{"N'äö'", "äö "}}},
      {"nvarchar(40)", {{"N'" + wide + "'", wide}, {"N''", ""}}},
      {"nvarchar(max)", {{"N'" + wide + "'", wide}, {"N''", ""}, {"N'null'", "null"}}},
      {"binary(4)", {{"0x0A0B", "0A0B0000"}, {"0x", "00000000"}}},
      {"varbinary(10)", {{"0x0AFF", "0AFF"}, {"0x", ""}}},
      {"varbinary(max)", {{"0x00FF00FF", "00FF00FF"}, {"0x", ""}, {"0xFF", "FF"}}},
      {"image", {{"0x00FF", "00FF"}}},
      {"uniqueidentifier",
       {{"'6F9619FF-8B86-D011-B42D-00C04FC964FF'", "6F9619FF-8B86-D011-B42D-00C04FC964FF"}}},
  };
}

// Values that need years below 1000 to travel through FreeTDS and the data
// layer (the stand-in and the layer are being mended for them).
std::vector<TypeCase> EarlyYearCases() {
  // These cases are kept out of MsSqlCases and run in their own test.
  return {
      {"date", {{"'0001-01-01'", "0001-01-01"}, {"'0999-12-31'", "0999-12-31"}}},
      {"datetime2(7)", {{"'0001-01-01 00:00:00'", "0001-01-01 00:00:00.0000000"}}},
      {"datetimeoffset(7)",
       {{"'0001-01-01 00:00:00 +00:00'", "0001-01-01 00:00:00.0000000 +00:00"}}},
  };
}

class TypedReadTest : public ::testing::Test {
 protected:
  // The date-and-time-as-text flag is global and is set once, before any reader opens.
  static void SetUpTestSuite() {
    RegisterMsSqlDBClasses();
    RegisterMysqlDBClasses();
    TConvertGlobalStore::SetReadDateTimeAsText(true);
  }

  // Writes the values of each case into a table of its own (a NULL row
  // last) and reads every table back through the reader.
  template <typename Reader>
  static void ReadEveryCase(data::TConnection& connection, const std::vector<TypeCase>& cases) {
    // The table name comes from the case index. The table is dropped first because an ASSERT
    // failure returns before the drop at the end and leaves the table behind.
    for (std::size_t i = 0; i < cases.size(); ++i) {
      const TypeCase& c = cases[i];
      SCOPED_TRACE(c.type);
      const std::string table = "typed_read_" + std::to_string(i);
      // MySQL has "drop table if exists"; SQL Server needs the object_id check.
      connection.ExecSQL(data::IsMysqlProvider(connection.ProviderName)
                             ? "drop table if exists " + table
                             : "if object_id('" + table + "') is not null drop table " + table);
      connection.ExecSQL("create table " + table + " (n int primary key, v " + c.type + ")");
      std::string insert = "insert into " + table + " values ";
      for (std::size_t row = 0; row < c.values.size(); ++row) {
        // Each row's key is its index, and every tuple ends in ", " so the NULL row can follow.
        // For three values the statement ends "(2, c), (3, NULL)".
        insert += "(" + std::to_string(row) + ", " + c.values[row].literal + "), ";
      }
      connection.ExecSQL(insert + "(" + std::to_string(c.values.size()) + ", NULL)");

      Reader reader;
      reader.SetConnection(&connection);
      reader.SourceKind = "Query";
      // Ordering by n returns the rows in the order of the values list, with NULL last.
      reader.SQL = "select v from " + table + " order by n";
      reader.Open();
      ASSERT_EQ(reader.GetColumnCount(), 1);
      EXPECT_EQ(reader.GetRecordCount(), static_cast<std::int64_t>(c.values.size() + 1));
      // The text starts out non-empty, so each GetValue must overwrite it, including the empty
      // text for NULL.
      std::string text = "a value left over from before";
      std::string raw;
      for (const ReadValue& value : c.values) {
        ASSERT_TRUE(reader.HasNext()) << value.literal;
        reader.GetValue(0, text);
        reader.GetRawValue(0, raw);
        EXPECT_EQ(text, value.text) << value.literal;
        EXPECT_EQ(raw, value.text) << value.literal;
        EXPECT_FALSE(reader.IsNull(0)) << value.literal;
        reader.Next();
      }
      // Exactly one row must remain after the values, and it must be the NULL row.
      ASSERT_TRUE(reader.HasNext());
      reader.GetValue(0, text);
      EXPECT_EQ(text, "") << "NULL";
      EXPECT_TRUE(reader.IsNull(0)) << "NULL";
      reader.Next();
      EXPECT_FALSE(reader.HasNext());
      reader.Close();
      connection.ExecSQL("drop table " + table);
    }
  }
};

TEST_F(TypedReadTest, EverySqlServerTypeReadsAsItsCanonicalText) {
  auto connection = test::OpenMsSqlTestDatabase();
  // A fresh connection is used per test; the reader only borrows it through a pointer.
  ReadEveryCase<TMsSqlReader>(*connection, MsSqlCases());
}

TEST_F(TypedReadTest, SqlServerDatesBeforeTheYear1000ReadExactly) {
  auto connection = test::OpenMsSqlTestDatabase();
  ReadEveryCase<TMsSqlReader>(*connection, EarlyYearCases());
}

// The reader is the same for a MySQL source: fractions to the column's
// precision, negative times, bits, blobs and NULL against empty values.
TEST_F(TypedReadTest, MysqlTypesReadAsTheSameTexts) {
  // MySQL times may be negative and longer than 24 hours. A date-only literal in datetime(3) gains
  // ".000", and an empty blob reads as an empty text, not NULL.
  auto connection = test::OpenMysql();
  const std::vector<TypeCase> cases = {
      {"datetime(3)",
       {{"'2020-03-05 14:07:09.005'", "2020-03-05 14:07:09.005"},
        {"'2020-03-05'", "2020-03-05 00:00:00.000"}}},
      {"datetime", {{"'2020-03-05 14:07:09'", "2020-03-05 14:07:09"}}},
      {"time(6)",
       {{"'-838:59:59'", "-838:59:59.000000"}, {"'00:00:00.000005'", "00:00:00.000005"}}},
      {"date", {{"'1000-01-01'", "1000-01-01"}}},
      {"bigint unsigned", {{"18446744073709551615", "18446744073709551615"}}},
      {"decimal(65,30)",
       {{"-0.000000000000000000000000000001", "-0.000000000000000000000000000001"}}},
      {"varchar(10)", {{"''", ""}}},
      {"blob", {{"x'00FF'", "00FF"}, {"''", ""}}},
      {"varbinary(4)", {{"x'0AFF'", "0AFF"}}},
  };
  ReadEveryCase<TMysqlReader>(*connection, cases);
}

}  // namespace
}  // namespace larkspan
