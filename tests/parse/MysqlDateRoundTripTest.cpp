#include <gtest/gtest.h>

#include <string>

#include "common/TestConnections.h"
#include "parse/DateCatalogueCases.h"
#include "parse/UValueTextUtil.h"
#include "parse/mysql/UMysqlDateFormatParser.h"
#include "platform/data/Query.h"

namespace larkspan {
namespace {

using test::DateCatalogueCases;

// What a conversion does with a date field whose format was detected from
// the sample: the field keeps the dialect text, every value is cleaned under
// it, and the server converts the cleaned value with str_to_date and the
// dialect's SQL format. The server must read the date the value stands for,
// and must accept it in a strict-mode insert (a warning there fails the row).
TEST(MysqlDateRoundTrip, EveryCatalogueSampleInsertsAsItsDate) {
  auto connection = test::OpenMysql();
  connection->ExecSQL("SET SESSION sql_mode = 'STRICT_ALL_TABLES,NO_ZERO_IN_DATE,NO_ZERO_DATE'");
  connection->ExecSQL("DROP TEMPORARY TABLE IF EXISTS parse_dates");
  connection->ExecSQL("CREATE TEMPORARY TABLE parse_dates (id INT, d DATETIME(6), t TIME(6))");

  TMysqlDateFormatParser parser;
  parser.SetLocaleTranslator(TDateLocaleTranslator::ForLocale("C"));
  data::TQuery insert(*connection);
  data::TQuery select(*connection);
  select.SetSQL("SELECT DATE_FORMAT(d, :o), DATE_FORMAT(t, :to) FROM parse_dates WHERE id = :id");
  int id = 0;
  for (const auto& c : DateCatalogueCases()) {
    const bool timeOnly = test::IsTimeOnlyFormat(c.DetectedAs);
    const std::string dialect = parser.ToDBFormat(c.DetectedAs);
    const std::string cleaned = parser.NormalizeValue(c.Value, dialect);
    const std::string sqlFormat = parser.ToSqlFormat(dialect);
    SCOPED_TRACE("#" + std::to_string(c.Number) + " <" + std::string(c.Value) + "> cleaned <" + cleaned +
                 "> with '" + sqlFormat + "'");
    ++id;
    insert.SetSQL(timeOnly ? "INSERT INTO parse_dates (id, t) VALUES (:id, str_to_date(:v, :f))"
                           : "INSERT INTO parse_dates (id, d) VALUES (:id, str_to_date(:v, :f))");
    insert.ParamByName("id").SetInteger(id);
    insert.ParamByName("v").SetString(cleaned);
    insert.ParamByName("f").SetString(sqlFormat);
    try {
      insert.Execute();
    } catch (const std::exception& e) {
      ADD_FAILURE() << "insert refused: " << e.what();
      continue;
    }
    select.ParamByName("o").SetString("%Y-%m-%d %H:%i:%s.%f");
    select.ParamByName("to").SetString("%H:%i:%s.%f");
    select.ParamByName("id").SetInteger(id);
    select.Open();
    ASSERT_FALSE(select.Eof());
    const std::string stored = select.Field(timeOnly ? 1 : 0).AsString();
    select.Close();
    if (timeOnly)
      EXPECT_EQ(stored.substr(0, 12), c.Expected.substr(11, 12));
    else
      EXPECT_EQ(stored.substr(0, 23), c.Expected);
  }
}

// Readers hand date fields on in their canonical texts, fractions to the
// column's precision included (a DATETIME(3) is a date-time field too).
TEST(MysqlFieldText, DateFieldsOfARealResultTakeTheirCanonicalText) {
  auto connection = test::OpenMysql();
  data::TQuery query(*connection);
  query.SetSQL(
      "SELECT CAST('2014-06-01' AS DATE), CAST('2014-06-01 03:04:05.123' AS DATETIME(3)), "
      "CAST('03:04:05' AS TIME), 42, 'text', NULL, CAST('2014-06-01 03:04:05.005' AS DATETIME(3)), "
      "CAST('2014-06-01 03:04:05' AS DATETIME(6)), CAST('-838:59:59.5' AS TIME(1))");
  query.Open();
  ASSERT_FALSE(query.Eof());
  EXPECT_EQ(FieldValueToText(query.Field(0)), "2014-06-01");
  EXPECT_EQ(FieldValueToText(query.Field(1)), "2014-06-01 03:04:05.123");
  EXPECT_EQ(FieldValueToText(query.Field(2)), "03:04:05");
  EXPECT_EQ(FieldValueToText(query.Field(3)), "42");
  EXPECT_EQ(FieldValueToText(query.Field(4)), "text");
  EXPECT_EQ(FieldValueToText(query.Field(5)), "");
  EXPECT_EQ(FieldValueToText(query.Field(6)), "2014-06-01 03:04:05.005");
  EXPECT_EQ(FieldValueToText(query.Field(7)), "2014-06-01 03:04:05.000000");
  EXPECT_EQ(FieldValueToText(query.Field(8)), "-838:59:59.5");
}

}  // namespace
}  // namespace larkspan
