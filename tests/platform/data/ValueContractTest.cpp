// Values as the readers see them, on both servers: every type as text with
// its field type, empty values apart from NULL, dates of the first
// millennium.

#include <string_view>

#include "DataContract.h"

namespace larkspan::data::contract {
namespace {

using enum TFieldType;

// One column the test builds: its SQL type, the literal inserted into it, the field type the
// reader must report and the exact text AsText must give for the stored value.
struct TypeCase {
  const char* type;
  const char* literal;
  TFieldType fieldType;
  std::string text;
};

// Several cases show that values come back reformatted, not as written: money 12.34 reads as
// "12.3400", char(5) 'ab' is padded to "ab   ", binary(4) 0x0A0B gains two zero bytes, and a
// datetimeoffset fraction of .500 reads as .5. Binary texts use the length-taking string
// constructor so embedded zero bytes are kept.
std::vector<TypeCase> SqlServerTypes() {
  return {
      {"int", "-2147483648", ftInteger, "-2147483648"},
      {"bigint", "9007199254740993", ftLargeint, "9007199254740993"},
      {"smallint", "-32768", ftSmallint, "-32768"},
      {"tinyint", "255", ftByte, "255"},
      {"bit", "1", ftBoolean, "True"},
      {"decimal(38,10)", "1234567890123456789012345678.1234567890", ftFMTBcd,
       "1234567890123456789012345678.1234567890"},
      {"numeric(10,2)", "-12.50", ftFMTBcd, "-12.50"},
      {"money", "12.34", ftCurrency, "12.3400"},
      {"float", "0.1", ftFloat, "0.1"},
      {"real", "1.5", ftSingle, "1.5"},
      {"date", "'2020-03-05'", ftDate, "2020-03-05"},
      {"time(7)", "'14:07:09.1234567'", ftTime, "14:07:09.1234567"},
      {"datetime", "'2020-03-05 14:07:09'", ftDateTime, "2020-03-05 14:07:09"},
      {"datetime2(0)", "'2020-03-05 14:07:09'", ftTimeStamp, "2020-03-05 14:07:09"},
      {"datetime2(7)", "'2020-03-05 14:07:09.1234567'", ftTimeStamp, "2020-03-05 14:07:09.1234567"},
      {"datetimeoffset(3)", "'2020-03-05 14:07:09.500 +01:30'", ftTimeStampOffset,
       "2020-03-05 14:07:09.5 +01:30"},
      {"char(5)", "'ab'", ftFixedChar, "ab   "},
      {"varchar(20)", "'plain text'", ftString, "plain text"},
      {"varchar(20)", "''", ftString, ""},
      {"nchar(3)", "N'äö'", ftFixedWideChar, "äö "},
      {"nvarchar(50)", "N'Grüße 😀 ''q'''", ftWideString, "Grüße 😀 'q'"},
      {"nvarchar(50)", "N''", ftWideString, ""},
      {"varchar(max)", "'long'", ftMemo, "long"},
      {"nvarchar(max)", "N'łong'", ftWideMemo, "łong"},
      {"nvarchar(max)", "N''", ftWideMemo, ""},
      {"binary(4)", "0x0A0B", ftBytes, std::string("\x0A\x0B\x00\x00", 4)},
      {"varbinary(10)", "0x00FF", ftVarBytes, std::string("\x00\xFF", 2)},
      {"varbinary(10)", "0x", ftVarBytes, ""},
      {"varbinary(max)", "0x0A0BFF", ftBlob, "\x0A\x0B\xFF"},
      {"varbinary(max)", "0x", ftBlob, ""},
      {"uniqueidentifier", "'6F9619FF-8B86-D011-B42D-00C04FC964FF'", ftGuid,
       "6F9619FF-8B86-D011-B42D-00C04FC964FF"},
  };
}

// The MySQL driver's own tests hold the full table; these are the families
// the readers rely on, read through a connection.
std::vector<TypeCase> MysqlTypes() {
  // MySQL reads varchar as a wide string even for plain text, writes empty binaries as '' rather
  // than 0x, and drops trailing zeros from fractions: datetime(6) .123400 reads as .1234.
  return {
      {"int", "-2147483648", ftInteger, "-2147483648"},
      {"bigint", "9007199254740993", ftLargeint, "9007199254740993"},
      {"decimal(10,2)", "-12.50", ftFMTBcd, "-12.50"},
      {"double", "0.1", ftFloat, "0.1"},
      {"bit(1)", "b'1'", ftBoolean, "True"},
      {"date", "'2020-03-05'", ftDate, "2020-03-05"},
      {"time(6)", "'-00:30:00.5'", ftTime, "-00:30:00.5"},
      {"datetime(6)", "'2020-03-05 14:07:09.123400'", ftDateTime, "2020-03-05 14:07:09.1234"},
      {"varchar(20)", "'Grüße 😀'", ftWideString, "Grüße 😀"},
      {"varchar(20)", "''", ftWideString, ""},
      {"longtext", "'łong'", ftWideMemo, "łong"},
      {"longtext", "''", ftWideMemo, ""},
      {"varbinary(10)", "0x00FF", ftVarBytes, std::string("\x00\xFF", 2)},
      {"varbinary(10)", "''", ftVarBytes, ""},
      {"longblob", "0x0A0BFF", ftBlob, "\x0A\x0B\xFF"},
      {"longblob", "''", ftBlob, ""},
  };
}

// Only a provider named exactly "MySQL" gets the MySQL table; every other name gets the SQL Server
// table.
std::vector<TypeCase> TypesOf(const TProvider& provider) {
  return std::string_view(provider.name) == "MySQL" ? MysqlTypes() : SqlServerTypes();
}

class ValueContractTest : public DataContractTest {};

TEST_P(ValueContractTest, EveryTypeReadsAsTextWithItsNullFlagAndFieldType) {
  const std::vector<TypeCase> cases = TypesOf(GetParam());
  // Column 0 is the id and case i becomes column c<i>, so case i is checked at field index i + 1
  // below.
  std::string columns = "id int primary key";
  std::string values = "insert into all_types values (1";
  // Row 2 puts NULL in every case column, so each type's null flag and its empty text can be
  // checked.
  std::string nulls = "insert into all_types values (2";
  for (std::size_t i = 0; i < cases.size(); ++i) {
    columns += ", c" + std::to_string(i) + " " + cases[i].type;
    values += std::string(", ") + cases[i].literal;
    nulls += ", NULL";
  }
  // Both statements still lack their closing parenthesis, added when they run.
  Recreate("all_types", columns);
  connection_->ExecSQL(values + ")");
  connection_->ExecSQL(nulls + ")");

  TQuery query(*connection_);
  query.SetSQL("select * from all_types order by id");
  query.Open();
  // One extra field for the id; stopping here keeps Field(i + 1) within range.
  ASSERT_EQ(query.FieldCount(), cases.size() + 1);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(std::string(cases[i].type) + " = " + cases[i].literal);
    const TField& field = query.Field(i + 1);
    // Field types are compared by name so that a failure prints readable type names.
    EXPECT_EQ(FieldTypeName(field.DataType()), FieldTypeName(cases[i].fieldType));
    EXPECT_FALSE(field.IsNull());
    EXPECT_EQ(field.AsText(), cases[i].text);
  }
  // Moves to row 2, the all-NULL row.
  query.Next();
  ASSERT_FALSE(query.Eof());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].type);
    EXPECT_TRUE(query.Field(i + 1).IsNull());
    EXPECT_EQ(query.Field(i + 1).AsText(), "");
  }
  query.Next();
  // The table holds exactly two rows.
  EXPECT_TRUE(query.Eof());
}

// Row 1 writes empty strings and empty bytes through parameters, row 2 clears the same parameters.
// Both rows read back "" from AsText, so only IsNull may tell them apart.
TEST_P(ValueContractTest, EmptyTextsAndBinariesTravelAsValuesNotAsNull) {
  const TProvider& p = GetParam();
  // Column types come from the provider, so one statement fits both servers.
  Recreate("empties", std::string("id int, short_text ") + p.nationalText + ", long_text " +
                          p.longText + ", short_bytes " + p.shortBinary + ", long_bytes " +
                          p.longBinary);
  TQuery insert(*connection_);
  insert.SetSQL(
      "insert into empties values (:id, :short_text, :long_text, :short_bytes, :long_bytes)");
  for (const int id : {1, 2}) {
    insert.ParamByName("id").SetInteger(id);
    for (const char* name : {"short_text", "long_text"}) {
      if (id == 1)
        insert.ParamByName(name).SetString("");
      else
        insert.ParamByName(name).Clear();
    }
    // Binary columns get the same treatment through SetBytes.
    for (const char* name : {"short_bytes", "long_bytes"}) {
      if (id == 1)
        insert.ParamByName(name).SetBytes("");
      else
        insert.ParamByName(name).Clear();
    }
    insert.Execute();
  }
  TQuery query(*connection_);
  query.SetSQL("select * from empties order by id");
  query.Open();
  for (const int id : {1, 2}) {
    ASSERT_FALSE(query.Eof());
    // Starts at column 1 to skip the id, whose text is never empty.
    for (std::size_t column = 1; column < query.FieldCount(); ++column) {
      SCOPED_TRACE(query.Field(column).Name() + " of row " + std::to_string(id));
      // True only for row 2, whose parameters were cleared.
      EXPECT_EQ(query.Field(column).IsNull(), id == 2);
      EXPECT_EQ(query.Field(column).AsText(), "");
    }
    query.Next();
  }
}

// Each early date is written as a text parameter into every date column type, then read back both
// as text and as date parts, so a year such as 0050 must survive both paths.
TEST_P(ValueContractTest, DatesOfTheFirstMillenniumKeepTheirYear) {
  struct EarlyDate {
    const char* text;
    int year, month, day;
  };
  const EarlyDate dates[] = {{"0001-01-01", 1, 1, 1},
                             {"0050-02-03", 50, 2, 3},
                             {"0100-03-04", 100, 3, 4},
                             {"0999-12-31", 999, 12, 31}};
  // Each date column with the time of day and offset its values carry.
  using TColumns = std::vector<std::pair<const char*, const char*>>;
  // Each pair is a column type and the suffix appended to every date written into it; the
  // read-back text must equal date plus suffix.
  const TColumns columns = std::string_view(GetParam().name) == "MySQL"
                               ? TColumns{{"date", ""}, {"datetime(6)", " 12:34:56.5"}}
                               : TColumns{{"date", ""},
                                          {"datetime2(7)", " 12:34:56.5"},
                                          {"datetimeoffset(7)", " 12:34:56.5 +01:30"}};
  for (const auto& [type, rest] : columns) {
    // The table is rebuilt for each column type, so ids start again at 0 each time.
    Recreate("early_dates", std::string("id int, d ") + type);
    TQuery insert(*connection_);
    insert.SetSQL("insert into early_dates values (:id, :d)");
    for (std::size_t i = 0; i < std::size(dates); ++i) {
      // The index serves as id, so "order by id" returns the dates in array order.
      insert.ParamByName("id").SetInteger(static_cast<std::int64_t>(i));
      insert.ParamByName("d").SetString(std::string(dates[i].text) + rest);
      insert.Execute();
    }
    TQuery query(*connection_);
    query.SetSQL("select d from early_dates order by id");
    query.Open();
    for (const EarlyDate& date : dates) {
      SCOPED_TRACE(std::string(type) + " " + date.text);
      ASSERT_FALSE(query.Eof());
      EXPECT_EQ(query.Field(0).AsText(), std::string(date.text) + rest);
      TDateTimeParts parts;
      // AsDateTime reports whether it could convert; on failure the message shows the text it had.
      ASSERT_TRUE(query.Field(0).AsDateTime(parts)) << query.Field(0).AsText();
      EXPECT_EQ(parts.Year, date.year);
      EXPECT_EQ(parts.Month, date.month);
      EXPECT_EQ(parts.Day, date.day);
      query.Next();
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Servers, ValueContractTest, ::testing::ValuesIn(Providers()),
                         ProviderName);

}  // namespace
}  // namespace larkspan::data::contract
