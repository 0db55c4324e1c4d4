#include <gtest/gtest.h>

#include <set>
#include <string>

#include "parse/DateCatalogueCases.h"
#include "parse/UDateFormatCatalogue.h"
#include "parse/UDateFormatDetector.h"
#include "parse/UDateFormatParser.h"
#include "parse/mssql/UMsSqlDateFormatParser.h"
#include "parse/mysql/UMysqlDateFormatParser.h"

namespace larkspan {
namespace {

using test::DateCatalogueCases;
using test::TDateCase;

std::string Describe(const TDateCase& c) {
  return "#" + std::to_string(c.Number) + " " + std::string(c.Format) + " <" + std::string(c.Value) + ">";
}

TEST(DateCatalogue, HoldsTheEightyEightFormatsInDetectionOrder) {
  const auto& entries = TDateFormatCatalogue::Instance().Entries();
  ASSERT_EQ(entries.size(), 88u);
  EXPECT_EQ(entries.front().Format, "dd/mon/yyyy:hh24:mi:ss TZR");
  EXPECT_EQ(entries[13].Format, "yyyymmdd");
  EXPECT_EQ(entries[13].Expression, R"(^(19|20)(\d{2})(1[0-2]|0[0-9])([1|2][0-9]|3[0-1]|0[0-9])$)");
  EXPECT_EQ(entries[58].Expression, "^ISODATE");
  EXPECT_EQ(entries[85].Format, "Excel Time");
  EXPECT_EQ(entries[86].Format, "Excel Date");
  EXPECT_EQ(entries[87].Format, "Excel DateTime");
}

// The table holds every catalogue format, each at its catalogue number.
TEST(DateCatalogue, TheCaseTableCoversEveryFormat) {
  const auto& entries = TDateFormatCatalogue::Instance().Entries();
  std::set<int> covered;
  for (const auto& c : DateCatalogueCases()) {
    ASSERT_GE(c.Number, 1);
    ASSERT_LE(c.Number, 88);
    EXPECT_EQ(entries[static_cast<std::size_t>(c.Number - 1)].Format, c.Format) << Describe(c);
    covered.insert(c.Number);
  }
  EXPECT_EQ(covered.size(), 88u);
}

// Every sample is detected as the table says, reads as the table's
// date-time, and, where the priority made an earlier format win, still
// reads the same under that earlier format's rules as detection promised.
TEST(DateCatalogue, EverySampleIsDetectedAndParsed) {
  TDateFormatParser parser;
  for (const auto& c : DateCatalogueCases()) {
    SCOPED_TRACE(Describe(c));
    EXPECT_EQ(parser.DetectFormat(c.Value), c.DetectedAs);
    EXPECT_EQ(parser.ParseDateTime(c.Value, c.DetectedAs).ToText(), c.Expected);
  }
}

// The dialect parsers detect exactly as the base does: detection knows
// nothing of dialects.
TEST(DateCatalogue, DialectParsersDetectTheSame) {
  TMysqlDateFormatParser mysql;
  TMsSqlDateFormatParser mssql;
  for (const auto& c : DateCatalogueCases()) {
    SCOPED_TRACE(Describe(c));
    EXPECT_EQ(mysql.DetectFormat(c.Value), c.DetectedAs);
    EXPECT_EQ(mssql.DetectFormat(c.Value), c.DetectedAs);
  }
}

// SQL Server reads its special formats as rebuilt year-month-day texts:
// the rebuilt text carries the table's date (and time, where the format
// has one).
TEST(DateCatalogue, SqlServerRebuildsItsSpecialFormatsYearFirst) {
  TMsSqlDateFormatParser parser;
  std::set<std::string_view> rebuilt;
  for (const auto& c : DateCatalogueCases()) {
    if (!parser.IsSpecialFormat(c.DetectedAs)) continue;
    SCOPED_TRACE(Describe(c));
    rebuilt.insert(c.DetectedAs);
    const std::string text = parser.NormalizeValue(c.Value, parser.ToDBFormat(c.DetectedAs));
    const bool hasTime = c.DetectedAs.find("hh") != std::string_view::npos;
    const std::string expected(c.Expected.substr(0, hasTime ? 19 : 10));
    EXPECT_EQ(text.substr(0, expected.size()), expected);
    if (text.size() > expected.size()) {
      EXPECT_EQ(text[expected.size()], '.');
      EXPECT_EQ(text.substr(expected.size() + 1, 3), c.Expected.substr(20, 3));
    }
  }
  EXPECT_EQ(rebuilt.size(), parser.SpecialFormats().size());
  EXPECT_EQ(parser.SpecialFormats().size(), 42u);
}

TEST(DateCatalogue, ValuesOfNoFormatAreReportedAsSuch) {
  TDateFormatParser parser;
  for (std::string_view value : {"123456", "", "hello", "2014-13-01", "32/13/2014", "2014-06-01 25:00:00",
                                 "01/06/2014 03:04:05 +08:00 extra", "2014-06-01T03:04:05.1234Z",
                                 "\xFF\xFE", "2014-06-01\xC3"}) {
    SCOPED_TRACE(std::string(value));
    EXPECT_EQ(parser.DetectFormat(value), "Cannot Detect");
  }
}

TEST(DateCatalogue, DetectionTrimsUpperCasesAndUnquotes) {
  TDateFormatDetector detector;
  EXPECT_EQ(detector.Detect("  2014-06-01t03:04:05z  "), "yyyy-mm-ddThh24:mi:ssZ");
  EXPECT_EQ(detector.Detect("'2014-06-01'"), "yyyy-mm-dd");
  EXPECT_EQ(detector.Detect("\"'2014-06-01'\""), "yyyy-mm-dd");
  EXPECT_EQ(detector.Detect("isodate(\"2014-06-01\")"), "ISODate");
  // A value detection accepted in another case or quoted still parses.
  TDateFormatParser parser;
  EXPECT_EQ(parser.ParseDateTime(" 2014-06-01t03:04:05z ", "yyyy-mm-ddThh24:mi:ssZ").ToText(),
            "2014-06-01 03:04:05.000");
  EXPECT_EQ(parser.ParseDateTime("'06/01/2014'", "mm/dd/yyyy").ToText(), "2014-06-01 00:00:00.000");
}

}  // namespace
}  // namespace larkspan
