/*
 * Checks the MySQL driver layer itself, below the query components: connecting and closing, the
 * error text, number and state of failed logins and statements, and a wide type table read back
 * through plain and prepared statements with UseUnicode on and off. MysqlTypeTest builds one
 * scratch table from TypeCases in SetUp, with row 1 holding every literal and row 2 only its id.
 * Each type test then reads that table through CheckColumns and then CheckRows. CheckRows fetches
 * from the first row, so it needs a result that has not been fetched yet.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MysqlTestConnection.h"
#include "platform/data/DataError.h"

namespace larkspan::data {
namespace {

using namespace mysqltest;

// Only TCP can reach the server, as the existing comment explains. This test checks that the
// session uses utf8mb4 for client and results and selects the configured database, and that
// ServerVersion throws once the connection is closed.
TEST(MysqlConnectionTest, ConnectsToLocalhostOverTcp) {
  // The server's socket sits in a private folder, so only TCP can reach it.
  std::unique_ptr<TDriverConnection> connection = Connect();
  EXPECT_TRUE(connection->Connected());
  // The streamed version is printed when the check fails.
  EXPECT_NE(connection->ServerVersion().find("MariaDB"), std::string::npos) << connection->ServerVersion();
  EXPECT_EQ(QueryValue(*connection, "SELECT @@character_set_client"), "utf8mb4");
  EXPECT_EQ(QueryValue(*connection, "SELECT @@character_set_results"), "utf8mb4");
  EXPECT_EQ(QueryValue(*connection, "SELECT DATABASE()"), Server().Database());
  connection->Close();
  EXPECT_FALSE(connection->Connected());
  EXPECT_THROW(connection->ServerVersion(), EDatabaseError);
}

// Opens a raw driver connection instead of using Connect, so the failing Open can be caught here.
// The server's message must pass through unchanged, with native error 1045 and SQLSTATE 28000.
TEST(MysqlConnectionTest, WrongPasswordFailsWithTheServersMessage) {
  TConnectionSettings settings = Settings();
  settings.Password = "wrong";
  std::unique_ptr<TDriverConnection> connection = NewMysqlDriverConnection();
  try {
    connection->Open(settings);
    FAIL() << "login with a wrong password succeeded";
  } catch (const EDatabaseError& error) {
    // The server saw the client come over TCP from the loopback address.
    EXPECT_EQ(std::string(error.what()),
              "Access denied for user '" + Server().User() + "'@'127.0.0.1' (using password: YES)");
    EXPECT_EQ(error.NativeError, 1045);
    EXPECT_EQ(error.SqlState, "28000");
  }
  // A refused login leaves the connection closed.
  EXPECT_FALSE(connection->Connected());
}

TEST(MysqlConnectionTest, StatementErrorsCarryTextNumberAndState) {
  std::unique_ptr<TDriverConnection> connection = Connect();
  // Runs the same failure once as a plain statement and once with a parameter, which takes the
  // prepared path; both must report the same error.
  for (const bool prepared : {false, true}) {
    SCOPED_TRACE(prepared ? "prepared" : "plain");
    std::unique_ptr<TDriverStatement> statement = connection->NewStatement();
    try {
      if (prepared) {
        statement->Execute("SELECT * FROM no_such_table WHERE a = ?", {Integer(1)});
      } else {
        statement->Execute("SELECT * FROM no_such_table", {});
      }
      FAIL() << "no error";
    } catch (const EDatabaseError& error) {
      // The server names the missing table qualified by the current database.
      EXPECT_EQ(std::string(error.what()), "Table '" + Server().Database() + ".no_such_table' doesn't exist");
      EXPECT_EQ(error.NativeError, 1146);
      EXPECT_EQ(error.SqlState, "42S02");
    }
    // The connection stays usable.
    EXPECT_EQ(QueryValue(*connection, "SELECT 1"), "1");
  }
}

// One column of the type table: its definition, the value stored, what a
// reader sees of it with UseUnicode on and off.
struct TypeCase {
  const char* definition;
  std::string literal;
  // Field type expected with UseUnicode on; narrowType is the one expected with it off.
  TFieldType wideType;
  TFieldType narrowType;
  const char* typeName;
  std::string text;
  // Expected column size, precision and scale; types that report none keep the zero defaults, and
  // longtext and longblob also expect a size of 0.
  int size = 0;
  int precision = 0;
  // For time and datetime columns the scale is the number of fractional digits, e.g. time(1) has
  // scale 1.
  int scale = 0;
  // Left empty for columns where DateTime must return false; otherwise the parts it must fill.
  std::optional<TDateTimeParts> parts = std::nullopt;
};

// The fraction is in nanoseconds, as the cases show: '.5' gives 500000000 and '.123456' gives
// 123456000.
TDateTimeParts Parts(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                     std::uint32_t fraction = 0) {
  TDateTimeParts parts;
  parts.Year = year;
  parts.Month = month;
  parts.Day = day;
  parts.Hour = hour;
  parts.Minute = minute;
  parts.Second = second;
  parts.Fraction = fraction;
  return parts;
}

// Marks parts as negative, as for time values below zero such as '-00:00:00.5'.
TDateTimeParts Negative(TDateTimeParts parts) {
  parts.Negative = true;
  return parts;
}

// A text of about one megabyte that ends in a non-ASCII character. The longtext case builds the
// same value on the server with REPEAT and CONCAT, so the driver must return it whole.
const std::string kMegabyteText = std::string(1024 * 1024 - 2, 'a') + "é";

// Some types read differently from how they are declared: bit(1) reads as "True" or "False", wider
// bit columns read as ftLargeint numbers, and zero dates give all-zero parts instead of failing.
// The C++ literal 'line1\\nline2' reaches the server as the escape \n, which is stored as a
// newline. Json is a wide memo with UseUnicode on and off.
std::vector<TypeCase> TypeCases() {
  using enum TFieldType;
  return {
      {"tinyint", "-128", ftShortint, ftShortint, "tinyint", "-128"},
      {"tinyint unsigned", "255", ftByte, ftByte, "tinyint", "255"},
      {"smallint", "-32768", ftSmallint, ftSmallint, "smallint", "-32768"},
      {"smallint unsigned", "65535", ftWord, ftWord, "smallint", "65535"},
      {"mediumint", "-8388608", ftInteger, ftInteger, "mediumint", "-8388608"},
      {"mediumint unsigned", "16777215", ftInteger, ftInteger, "mediumint", "16777215"},
      {"int", "-2147483648", ftInteger, ftInteger, "int", "-2147483648"},
      {"int unsigned", "4294967295", ftLongWord, ftLongWord, "int", "4294967295"},
      {"bigint", "9223372036854775807", ftLargeint, ftLargeint, "bigint", "9223372036854775807"},
      {"bigint unsigned", "18446744073709551615", ftLargeint, ftLargeint, "bigint", "18446744073709551615"},
      {"decimal(38,10)", "-1234567890123456789012345678.0123456789", ftFMTBcd, ftFMTBcd, "decimal",
       "-1234567890123456789012345678.0123456789", 0, 38, 10},
      {"decimal(5,0) unsigned", "99999", ftFMTBcd, ftFMTBcd, "decimal", "99999", 0, 5, 0},
      {"float", "-1.1", ftSingle, ftSingle, "float", "-1.1"},
      {"float", "3.40282e38", ftSingle, ftSingle, "float", "3.40282e38"},
      {"double", "-2.5e-300", ftFloat, ftFloat, "double", "-2.5e-300"},
      {"bit(1)", "b'1'", ftBoolean, ftBoolean, "bit", "True", 1},
      {"bit(1)", "b'0'", ftBoolean, ftBoolean, "bit", "False", 1},
      {"bit(8)", "b'10000001'", ftLargeint, ftLargeint, "bit", "129", 8},
      {"bit(64)", "0xFFFFFFFFFFFFFFFF", ftLargeint, ftLargeint, "bit", "18446744073709551615", 64},
      {"date", "'2024-02-29'", ftDate, ftDate, "date", "2024-02-29", 0, 0, 0, Parts(2024, 2, 29)},
      {"date", "'0000-00-00'", ftDate, ftDate, "date", "0000-00-00", 0, 0, 0, Parts(0, 0, 0)},
      {"time", "'-838:59:59'", ftTime, ftTime, "time", "-838:59:59", 0, 0, 0, Negative(Parts(0, 0, 0, 838, 59, 59))},
      {"time(1)", "'-00:00:00.5'", ftTime, ftTime, "time", "-00:00:00.5", 0, 0, 1,
       Negative(Parts(0, 0, 0, 0, 0, 0, 500000000))},
      {"time(3)", "'12:34:56.5'", ftTime, ftTime, "time", "12:34:56.5", 0, 0, 3,
       Parts(0, 0, 0, 12, 34, 56, 500000000)},
      {"datetime(6)", "'2024-01-02 03:04:05.123456'", ftDateTime, ftDateTime, "datetime",
       "2024-01-02 03:04:05.123456", 0, 0, 6, Parts(2024, 1, 2, 3, 4, 5, 123456000)},
      {"datetime(6)", "'2024-01-02 03:04:05'", ftDateTime, ftDateTime, "datetime", "2024-01-02 03:04:05", 0,
       0, 6, Parts(2024, 1, 2, 3, 4, 5)},
      {"datetime", "'0000-00-00 00:00:00'", ftDateTime, ftDateTime, "datetime", "0000-00-00 00:00:00", 0, 0,
       0, Parts(0, 0, 0)},
      {"timestamp null", "'2030-12-31 23:59:58'", ftDateTime, ftDateTime, "timestamp", "2030-12-31 23:59:58",
       0, 0, 0, Parts(2030, 12, 31, 23, 59, 58)},
      {"year", "2024", ftSmallint, ftSmallint, "year", "2024"},
      {"char(10)", "'abc'", ftFixedWideChar, ftFixedChar, "char", "abc", 10},
      {"varchar(20)", "'Grüße 😀'", ftWideString, ftString, "varchar", "Grüße 😀", 20},
      {"varchar(20)", "''", ftWideString, ftString, "varchar", "", 20},
      {"tinytext", "'t'", ftWideMemo, ftMemo, "tinytext", "t", 255},
      {"text", "'line1\\nline2'", ftWideMemo, ftMemo, "text", "line1\nline2", 65535},
      {"mediumtext", "'m'", ftWideMemo, ftMemo, "mediumtext", "m", 16777215},
      {"longtext", "CONCAT(REPEAT('a', 1024 * 1024 - 2), _utf8mb4 0xC3A9)", ftWideMemo, ftMemo, "longtext",
       kMegabyteText, 0},
      {"binary(4)", "0x00FF0A41", ftBytes, ftBytes, "binary", std::string("\0\xFF\nA", 4), 4},
      {"varbinary(8)", "0x000AFF", ftVarBytes, ftVarBytes, "varbinary", std::string("\0\n\xFF", 3), 8},
      {"blob", "0x000AFF", ftBlob, ftBlob, "blob", std::string("\0\n\xFF", 3), 65535},
      {"blob", "''", ftBlob, ftBlob, "blob", "", 65535},
      {"varbinary(8)", "''", ftVarBytes, ftVarBytes, "varbinary", "", 8},
      {"longblob", "0x00", ftBlob, ftBlob, "longblob", std::string("\0", 1), 0},
      {"enum('x','y')", "'y'", ftWideString, ftString, "enum", "y", 1},
      {"set('a','b')", "'a,b'", ftWideString, ftString, "set", "a,b", 3},
      {"json", "'{\"a\": [1, \"ü\"]}'", ftWideMemo, ftWideMemo, "json", "{\"a\": [1, \"ü\"]}"},
  };
}

// Every case as one column of one table: row 1 holds the values, row 2 NULLs.
class MysqlTypeTest : public ::testing::Test {
protected:
  // Declaring "timestamp null" makes that column nullable, so row 2 can hold NULL there; inserting
  // only the id leaves every other column NULL.
  void SetUp() override {
    connection_ = Connect();
    std::string definition = "id int primary key";
    std::string values = "1";
    for (std::size_t i = 0; i < cases_.size(); ++i) {
      definition += ", c" + std::to_string(i) + " " + cases_[i].definition;
      values += ", " + cases_[i].literal;
    }
    table_ = std::make_unique<ScratchTable>(*connection_, "type_cases", definition);
    Exec(*connection_, "INSERT INTO type_cases VALUES (" + values + ")");
    Exec(*connection_, "INSERT INTO type_cases (id) VALUES (2)");
  }

  // Column 0 is the id, so case i sits at index i + 1. The unicode flag chooses which of the two
  // expected field types applies.
  void CheckColumns(const std::vector<TColumnInfo>& columns, bool unicode) {
    ASSERT_EQ(columns.size(), cases_.size() + 1);
    for (std::size_t i = 0; i < cases_.size(); ++i) {
      const TypeCase& c = cases_[i];
      const TColumnInfo& column = columns[i + 1];
      // The literal is cut to 60 characters so the megabyte case keeps the trace readable.
      SCOPED_TRACE(std::string(c.definition) + " = " + c.literal.substr(0, 60));
      EXPECT_EQ(column.Name, "c" + std::to_string(i));
      EXPECT_EQ(FieldTypeName(column.DataType), FieldTypeName(unicode ? c.wideType : c.narrowType));
      EXPECT_EQ(column.TypeName, c.typeName);
      EXPECT_EQ(column.Size, c.size);
      EXPECT_EQ(column.Precision, c.precision);
      EXPECT_EQ(column.Scale, c.scale);
      EXPECT_TRUE(column.Nullable);
    }
    // Only the primary key may be reported as not nullable.
    EXPECT_FALSE(columns[0].Nullable);  // the primary key
  }

  void CheckRows(TDriverResult& result) {
    ASSERT_TRUE(result.Fetch());
    for (std::size_t i = 0; i < cases_.size(); ++i) {
      const TypeCase& c = cases_[i];
      SCOPED_TRACE(std::string(c.definition) + " = " + c.literal.substr(0, 60));
      EXPECT_FALSE(result.IsNull(i + 1));
      EXPECT_EQ(result.Text(i + 1), c.text);
      TDateTimeParts parts;
      // Year is preset to a value no case expects. A conversion that claims success without
      // writing the parts is caught, and the zero date must overwrite it with 0.
      parts.Year = 99;
      EXPECT_EQ(result.DateTime(i + 1, parts), c.parts.has_value());
      if (c.parts) {
        EXPECT_EQ(parts.Year, c.parts->Year);
        EXPECT_EQ(parts.Month, c.parts->Month);
        EXPECT_EQ(parts.Day, c.parts->Day);
        EXPECT_EQ(parts.Hour, c.parts->Hour);
        EXPECT_EQ(parts.Minute, c.parts->Minute);
        EXPECT_EQ(parts.Second, c.parts->Second);
        EXPECT_EQ(parts.Fraction, c.parts->Fraction);
        EXPECT_EQ(parts.Negative, c.parts->Negative);
      }
    }
    ASSERT_TRUE(result.Fetch());
    // Row 2 holds only its id; every case column must be NULL with empty text and no date parts.
    EXPECT_EQ(result.Text(0), "2");
    for (std::size_t i = 0; i < cases_.size(); ++i) {
      SCOPED_TRACE(cases_[i].definition);
      EXPECT_TRUE(result.IsNull(i + 1));
      EXPECT_EQ(result.Text(i + 1), "");
      TDateTimeParts parts;
      EXPECT_FALSE(result.DateTime(i + 1, parts));
    }
    // Fetching past the end keeps returning false rather than failing or starting over.
    EXPECT_FALSE(result.Fetch());
    EXPECT_FALSE(result.Fetch());
  }

  std::vector<TypeCase> cases_ = TypeCases();
  std::unique_ptr<TDriverConnection> connection_;
  std::unique_ptr<ScratchTable> table_;
};

// With no parameters, the statement takes the plain text path.
TEST_F(MysqlTypeTest, PlainQueryTypesTextsAndNulls) {
  std::unique_ptr<TDriverStatement> statement = connection_->NewStatement();
  statement->Execute("SELECT * FROM type_cases ORDER BY id", {});
  ASSERT_NE(statement->Result(), nullptr);
  CheckColumns(statement->Result()->Columns(), true);
  CheckRows(*statement->Result());
}

TEST_F(MysqlTypeTest, PreparedQueryTypesTextsAndNulls) {
  std::unique_ptr<TDriverStatement> statement = connection_->NewStatement();
  statement->Execute("SELECT * FROM type_cases WHERE id >= ? ORDER BY id", {Integer(1)});
  // A statement with parameters must report that it went through the prepared path.
  EXPECT_TRUE(statement->Prepared());
  ASSERT_NE(statement->Result(), nullptr);
  CheckColumns(statement->Result()->Columns(), true);
  CheckRows(*statement->Result());
  // Executed again: the grown buffers must not keep stale lengths.
  statement->Execute("SELECT * FROM type_cases WHERE id >= ? ORDER BY id", {Integer(1)});
  CheckRows(*statement->Result());
}

// A missing option, "false" and "0" give narrow field types, yet CheckRows expects the same UTF-8
// texts as with UseUnicode on. "true", "TRUE", "1" and "-1" all turn it on; that loop checks only
// the column types.
TEST_F(MysqlTypeTest, WithoutUseUnicodeTextsAreNarrowTypesButStillUtf8) {
  for (const std::optional<std::string>& option :
       {std::optional<std::string>(), std::optional<std::string>("false"), std::optional<std::string>("0")}) {
    SCOPED_TRACE(option.value_or("(missing)"));
    std::unique_ptr<TDriverConnection> narrow = Connect(option);
    std::unique_ptr<TDriverStatement> statement = narrow->NewStatement();
    statement->Execute("SELECT * FROM type_cases ORDER BY id", {});
    CheckColumns(statement->Result()->Columns(), false);
    CheckRows(*statement->Result());
  }
  for (const char* option : {"true", "TRUE", "1", "-1"}) {
    SCOPED_TRACE(option);
    std::unique_ptr<TDriverConnection> wide = Connect(option);
    std::unique_ptr<TDriverStatement> statement = wide->NewStatement();
    statement->Execute("SELECT * FROM type_cases ORDER BY id", {});
    CheckColumns(statement->Result()->Columns(), true);
  }
}

// Columns built from expressions instead of table columns: a literal number is not nullable, a
// bare NULL and a one-letter string both report ftWideString, and the string's size is 1.
TEST(MysqlResultTest, ExpressionColumnsAndNotNullFlags) {
  std::unique_ptr<TDriverConnection> connection = Connect();
  std::unique_ptr<TDriverStatement> statement = connection->NewStatement();
  statement->Execute("SELECT 1 AS one, NULL AS nothing, 'x' AS letter, CAST(1 AS UNSIGNED) AS u", {});
  const std::vector<TColumnInfo>& columns = statement->Result()->Columns();
  ASSERT_EQ(columns.size(), 4u);
  EXPECT_EQ(columns[0].Name, "one");
  EXPECT_EQ(FieldTypeName(columns[0].DataType), "ftInteger");
  EXPECT_FALSE(columns[0].Nullable);
  EXPECT_EQ(FieldTypeName(columns[1].DataType), "ftWideString");
  EXPECT_EQ(FieldTypeName(columns[2].DataType), "ftWideString");
  EXPECT_EQ(columns[2].Size, 1);
  ASSERT_TRUE(statement->Result()->Fetch());
  EXPECT_TRUE(statement->Result()->IsNull(1));
  // Index 3 is the last of the four columns; index 4 is out of range and must throw.
  EXPECT_EQ(statement->Result()->Text(3), "1");
  EXPECT_THROW(statement->Result()->Text(4), EDatabaseError);
}

}  // namespace
}  // namespace larkspan::data
