/*
 * Tests the date-format parsers. They translate catalogue format names into MySQL str_to_date
 * specifiers and SQL Server format texts, clean raw values before they go to a server, read values
 * into date-times, check whether values fit a field's format, and choose formats from sample rows.
 * Three translator factories at the top feed SetLocaleTranslator, which makes detection, cleaning
 * and parsing read month names and AM/PM words of that locale. A parser keeps its translator and
 * its caches across calls, so a test that mixes locales sets the translator before each row.
 */
#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>

#include "parse/UDateFormatMatcher.h"
#include "parse/UDateFormatParser.h"
#include "parse/UDateLocaleTranslator.h"
#include "parse/mssql/UMsSqlDateFormatParser.h"
#include "parse/mysql/UMysqlDateFormatParser.h"

namespace larkspan {
namespace {

// English abbreviations and designators, so English values read the same as with no locale words
// at all.
TDateLocaleTranslator EnglishTranslator() {
  return TDateLocaleTranslator(TDateLocaleTranslator::TMonthNames{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                                  "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"},
                               "AM", "PM");
}

// As a French user locale names them.
TDateLocaleTranslator FrenchTranslator() {
  // Empty designators, so this locale never claims an AM/PM word (checked in the translator test).
  return TDateLocaleTranslator(
      TDateLocaleTranslator::TMonthNames{"janv.", "févr.", "mars", "avr.", "mai", "juin", "juil.", "août",
                                         "sept.", "oct.", "nov.", "déc."},
      "", "");
}

// A locale whose names never occur in English texts.
TDateLocaleTranslator ChineseTranslator() {
  // Each month name is a number followed by a word, so "1月" also occurs inside "11月"; the tests
  // use this to check that names match as whole words, longest first.
  return TDateLocaleTranslator(TDateLocaleTranslator::TMonthNames{"1月", "2月", "3月", "4月", "5月", "6月", "7月",
                                                                  "8月", "9月", "10月", "11月", "12月"},
                               "上午", "下午");
}

// --- Translation into the dialects' format texts ---------------------------

TEST(MysqlDateFormat, CatalogueNamesBecomeStrToDateSpecifiers) {
  TMysqlDateFormatParser parser;
  // Worked mapping: dd→%d, mm→%m, yyyy→%Y, yy→%y, hh24→%H, hh→%h, mi→%i, ss→%s, mon→%M, dy→%w and
  // AM→%p, and any run of f becomes %f. Separators, T, Z and TZR stay literal, and ISODate and the
  // Excel names come back unchanged.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"dd/mm/yyyy", "%d/%m/%Y"},
      {"yyyy-mm-dd hh24:mi:ss.ffffff", "%Y-%m-%d %H:%i:%s.%f"},
      {"yyyy-mm-dd hh24:mi:ss", "%Y-%m-%d %H:%i:%s"},
      {"mm/dd/yy", "%m/%d/%y"},
      {"mon dd yyyy hh:miAM", "%M %d %Y %h:%i%p"},
      {"mon dd yyyy hh:mi:ss:fffAM", "%M %d %Y %h:%i:%s:%f%p"},
      {"dd-mon-yy", "%d-%M-%y"},
      {"dy, dd mon yyyy", "%w, %d %M %Y"},
      {"dy mon dd hh24:mi:ss TZR yyyy", "%w %M %d %H:%i:%s TZR %Y"},
      {"yyyymmddhh24miss", "%Y%m%d%H%i%s"},
      {"yyyy-mm-ddThh24:mi:ss.fffZ", "%Y-%m-%dT%H:%i:%s.%fZ"},
      {"yyyy/mm/dd AM hh:mi:ss", "%Y/%m/%d %p %h:%i:%s"},
      {"dd.mm.yyyy.", "%d.%m.%Y."},
      {"yyyy_mm_dd hh24_mi_ss", "%Y_%m_%d %H_%i_%s"},
      {"hh24:mi:ss:fff", "%H:%i:%s:%f"},
      {"ISODate", "ISODate"},
      {"Excel DateTime", "Excel DateTime"},
  };
  for (const auto& [format, expected] : cases) EXPECT_EQ(parser.ToDBFormat(format), expected) << format;
  // Used as the fallback wherever detection finds no format.
  EXPECT_EQ(parser.GetDefaultDBFormat(), "%Y-%m-%d %H:%i:%s");
}

TEST(MysqlDateFormat, SqlFormatsDropZonesWeekdaysAndPlaceAmPmLast) {
  TMysqlDateFormatParser parser;
  // Unlike ToDBFormat, the SQL text drops the weekday with its following separator and drops TZR,
  // but keeps GMT. It moves %p to the end and rewrites ISODate and Excel names as real specifiers.
  // It also accepts dialect texts as input, as the "%H:%i:%s %p" and "%Y-%m" rows show.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"dy, dd mon yyyy", "%d %M %Y"},
      {"dy, dd mon yyyy hh24:mi:ss TZR", "%d %M %Y %H:%i:%s"},
      {"dy mon dd yyyy hh24:mi:ss GMTTZR", "%M %d %Y %H:%i:%s GMT"},
      {"dy mon dd hh24:mi:ss TZR yyyy", "%M %d %H:%i:%s %Y"},
      {"yyyy-mm-ddThh24:mi:ssTZR", "%Y-%m-%dT%H:%i:%s"},
      {"yyyy/mm/dd AM hh:mi:ss", "%Y/%m/%d %h:%i:%s %p"},
      {"ISODate", "%Y-%m-%dT%H:%i:%s.%f"},
      {"Excel DateTime", "%Y-%m-%d %H:%i:%s"},
      {"Excel Date", "%Y-%m-%d"},
      {"Excel Time", "%H:%i:%s"},
      {"dd/mm/yyyy", "%d/%m/%Y"},
      // str_to_date reads %p only with a 12-hour hour.
      {"hh24:mi:ss AM", "%h:%i:%s %p"},
      {"%H:%i:%s %p", "%h:%i:%s %p"},
      // A month alone reads as its first day.
      {"yyyymm", "%Y%m%d"},
      {"%Y-%m", "%Y-%m-%d"},
  };
  for (const auto& [format, expected] : cases) EXPECT_EQ(parser.ToSqlFormat(format), expected) << format;
}

TEST(MysqlDateFormat, FormatListOffersEachDialectTextOnce) {
  TMysqlDateFormatParser parser;
  const auto& list = parser.FormatList();
  // The 88 formats give 81 texts. The six space-separated fraction variants share one text,
  // entries 25 and 65 share one, and entries 63 and 64 share one; adding "Auto Detect" makes 82,
  // all distinct.
  ASSERT_EQ(list.size(), 82u);
  EXPECT_EQ(list.front(), "Auto Detect");
  EXPECT_EQ(std::set<std::string>(list.begin(), list.end()).size(), 82u);
  // The six fraction variants share one text, which names the last of them.
  for (std::string_view format : {"yyyy-mm-dd hh24:mi:ss.f", "yyyy-mm-dd hh24:mi:ss.ff", "yyyy-mm-dd hh24:mi:ss.fff",
                                  "yyyy-mm-dd hh24:mi:ss.ffffff", "yyyy-mm-dd hh24:mi:ss.fffffff",
                                  "yyyy-mm-dd hh24:mi:ss.fffffffff"})
    EXPECT_EQ(parser.ToDBFormat(format), "%Y-%m-%d %H:%i:%s.%f") << format;
  // The reverse lookup of a shared text returns the last catalogue format behind it, here entry
  // 52.
  EXPECT_EQ(parser.DBFormat("%Y-%m-%d %H:%i:%s.%f"), "yyyy-mm-dd hh24:mi:ss.fffffffff");
  EXPECT_EQ(parser.DBFormat("%Y-%m-%dT%H:%i:%s.%f"), "yyyy-mm-ddThh24:mi:ss.ffffff");
  EXPECT_EQ(parser.DBFormat("%Y-%m-%dT%H:%i:%s.%fZ"), "yyyy-mm-ddThh24:mi:ss.ffffffZ");
  // Letter case counts.
  EXPECT_EQ(parser.DBFormat("%m/%d/%Y"), "mm/dd/yyyy");
  EXPECT_EQ(parser.DBFormat("%m/%d/%y"), "mm/dd/yy");
  EXPECT_EQ(parser.DBFormat("%d-%m-%y"), "dd-mm-yy");
  EXPECT_EQ(parser.DBFormat("%d-%M-%y"), "dd-mon-yy");
  // Specifiers are case-sensitive, and a text that no catalogue format produces maps back to an
  // empty name.
  EXPECT_EQ(parser.DBFormat("%D/%M/%Y"), "");
  // The shared text keeps the place of its first format (entry 22).
  std::size_t shared = 0, seconds = 0;
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (list[i] == "%Y-%m-%d %H:%i:%s.%f") shared = i;
    if (list[i] == "%Y-%m-%d %H:%i:%s") seconds = i;
  }
  // The list follows catalogue order, and a repeated text stays where it first appeared and is
  // dropped from its later positions.
  EXPECT_EQ(shared, seconds + 3);  // after entries 19, 20 and 21
}

TEST(MsSqlDateFormat, HoursLoseTheClockAndFractionsBecomeN) {
  TMsSqlDateFormatParser parser;
  // For SQL Server only the hour loses its clock suffix and fraction f becomes n; the other
  // letters pass through, and the reverse lookup restores hh24.
  EXPECT_EQ(parser.ToDBFormat("yyyy-mm-dd hh24:mi:ss.fff"), "yyyy-mm-dd hh:mi:ss.nnn");
  EXPECT_EQ(parser.ToDBFormat("dd/mm/yyyy"), "dd/mm/yyyy");
  EXPECT_EQ(parser.ToDBFormat("yyyy-mm-ddThh24:mi:ss.ffffffZ"), "yyyy-mm-ddThh:mi:ss.nnnnnnZ");
  EXPECT_EQ(parser.ToSqlFormat("dd/mm/yyyy"), "dd/mm/yyyy");
  EXPECT_EQ(parser.GetDefaultDBFormat(), "yyyy-mm-dd hh:mi:ss");
  EXPECT_EQ(parser.FormatList().front(), "Auto Detect");
  EXPECT_EQ(parser.DBFormat("yyyy-mm-dd hh:mi:ss"), "yyyy-mm-dd hh24:mi:ss");
}

TEST(DateFormatParser, TheBaseDialectKeepsCatalogueNames) {
  TDateFormatParser parser;
  EXPECT_EQ(parser.ToDBFormat("dd/mm/yyyy"), "dd/mm/yyyy");
  EXPECT_EQ(parser.ToSqlFormat("dd/mm/yyyy"), "dd/mm/yyyy");
  // 88 catalogue names plus "Auto Detect": in the base dialect no two formats share a text.
  EXPECT_EQ(parser.FormatList().size(), 89u);
  EXPECT_TRUE(parser.SpecialFormats().empty());
  // RegPartName names the regex fragment a format part expands to, and gives an empty name for an
  // unknown fragment.
  EXPECT_EQ(parser.RegPartName(R"(([1|2][0-9]|3[0-1]|0?[0-9]))"), "DAY_REG");
  EXPECT_EQ(parser.RegPartName(R"((\d{4}))"), "YEAR_4_REG");
  EXPECT_EQ(parser.RegPartName("(x)"), "");
  // FormatReg anchors the pattern with ^ and $ and replaces each part with its fragment, keeping
  // the separator between them.
  EXPECT_EQ(parser.FormatReg("yyyy-mm"), R"(^(\d{4})-(1[0-2]|0[0-9])$)");
}

TEST(DateFormatParser, DetectDBFormatFallsBackToTheDefault) {
  TMysqlDateFormatParser parser;
  // Detects the catalogue format, then translates it. "25/06/2014" only fits dd/mm/yyyy because
  // there is no month 25.
  EXPECT_EQ(parser.DetectDBFormat("25/06/2014"), "%d/%m/%Y");
  EXPECT_EQ(parser.DetectDBFormat("2014-06-01T03:04:05.123Z"), "%Y-%m-%dT%H:%i:%s.%fZ");
  // Undetectable text falls back to GetDefaultDBFormat instead of failing.
  EXPECT_EQ(parser.DetectDBFormat("not a date"), "%Y-%m-%d %H:%i:%s");
}

// --- Cleaning ----------------------------------------------------------------

struct TNormalizeCase {
  // A catalogue name, a dialect text or one of the detect words, in any letter case.
  std::string_view Format;  // as a field carries it
  std::string_view Value;
  std::string_view Expected;
};

TEST(MysqlDateFormat, NormalizeValueCleansForStrToDate) {
  TMysqlDateFormatParser parser;
  // Chinese locale words never occur in the English rows, so they leave those rows alone while
  // still translating 下午 and the number-word months.
  parser.SetLocaleTranslator(ChineseTranslator());
  // Worked cases: ".1234567" is cut to the six digits %f takes, and ".5" stays. "201412" gains the
  // day "01", but "2014" is too short and stays. The leading AM/PM word moves to the end, and runs
  // of blanks collapse. Removing the zone after "%d/%M/%Y:%H:%i:%s" leaves a trailing blank. Excel
  // serials become date and time texts, and a non-number under Excel Date gives "00:00:00". "auto
  // detect" returns the value untouched, while "detect per record" cleans it by its own detected
  // format. An empty value stays empty.
  const TNormalizeCase cases[] = {
      {"yyyy-mm-dd hh24:mi:ss.fffffff", "2014-06-01 03:04:05.1234567", "2014-06-01 03:04:05.123456"},
      {"yyyy-mm-dd hh24:mi:ss.fffffff TZR", "2014-06-01 03:04:05.1234567 +08:00", "2014-06-01 03:04:05.123456"},
      // Blanks and quotes around the value go first, as detection takes them off.
      {"yyyy-mm-dd hh24:mi:ss.fffffff", "\"2014-06-01 03:04:05.1234567\"", "2014-06-01 03:04:05.123456"},
      {"yyyy-mm-dd hh24:mi:ss.fffffff", "2014-06-01 03:04:05.1234567 ", "2014-06-01 03:04:05.123456"},
      {"yyyy-mm-dd hh24:mi:ss.fffffff", "2014-06-01 03:04:05", "2014-06-01 03:04:05"},
      {"yyyy-mm-dd hh24:mi:ss.fffffff TZR", " '2014-06-01 03:04:05.1234567 +08:00' ", "2014-06-01 03:04:05.123456"},
      {"%d/%m/%Y", " '01/06/2014' ", "01/06/2014"},
      {"%Y-%m-%d %H:%i:%s.%f", "2014-06-01 03:04:05.1234567", "2014-06-01 03:04:05.123456"},
      {"%Y-%m-%d %H:%i:%s.%f", "2014-06-01 03:04:05.123456789", "2014-06-01 03:04:05.123456"},
      {"%Y-%m-%d %H:%i:%s.%f", "2014-06-01 03:04:05.5", "2014-06-01 03:04:05.5"},
      {"%Y%m", "201412", "20141201"},
      {"%Y-%m", "2014-06", "2014-06-01"},
      {"%Y%m", "2014", "2014"},
      {"%Y/%m/%d %p %h:%i:%s", "2014/06/01 PM 03:04:05", "2014/06/01 03:04:05 PM"},
      {"%Y-%m-%d %p %h:%i:%s", "2014-06-01 下午 03:04:05", "2014-06-01 03:04:05 PM"},
      {"%Y/%m/%d %p %h:%i:%s", "2014/06/01  PM \t03:04:05", "2014/06/01 03:04:05 PM"},
      {"%w %M %d %H:%i:%s TZR %Y", "Sun Jun 01 03:04:05 +0800 2014", "Jun 01 03:04:05 2014"},
      {"%w %M %d %H:%i:%s TZR %Y", "Sun Jun 01 03:04:05 +08:00 2014", "Jun 01 03:04:05 2014"},
      {"%w, %d %M %Y", "Sun, 01 Jun 2014", "01 Jun 2014"},
      {"%w, %d %M %Y %H:%i:%s TZR", "Sun, 01 Jun 2014 03:04:05 +0800", "01 Jun 2014 03:04:05"},
      {"%w %M %d %Y %H:%i:%s GMTTZR", "Sun Jun 01 2014 03:04:05 GMT+0800", "Jun 01 2014 03:04:05"},
      {"%d/%M/%Y:%H:%i:%s TZR", "01/Jun/2014:03:04:05 +0800", "01/Jun/2014:03:04:05 "},
      {"%Y-%m-%d %H:%i:%sTZR", "2014-06-01 03:04:05+08:00", "2014-06-01 03:04:05"},
      {"ISODate", "ISODate(\"2014-06-01T03:04:05.123+0800\")", "2014-06-01T03:04:05.123"},
      {"ISODate", "ISODate(\"2014-06-01T03:04:05.123Z\")", "2014-06-01T03:04:05.123"},
      {"ISODate", "ISODate(\"2014-06-01T03:04:05-03:00\")", "2014-06-01T03:04:05"},
      {"ISODate", "ISODate(\"2014-06-01T03:04:05\")", "2014-06-01T03:04:05"},
      {"ISODate", "ISODate(\"2014-06-01T03:04\")", "2014-06-01T03:04"},
      {"ISODate", "ISODate(\"2014-06-01\")", "2014-06-01"},
      {"%M %d %Y %h:%i%p", "6月 1 2014 3:04下午", "jun 1 2014 3:04PM"},
      // "1月" is no month inside "11月".
      {"%d %M %Y", "01 11月 2014", "01 nov 2014"},
      {"%d-%M-%y", "01-12月-14", "01-dec-14"},
      {"%d %M %Y", "01 1月 2014", "01 jan 2014"},
      {"Excel DateTime", "41791.5", "2014-06-01 12:00:00"},
      {"Excel DateTime", "\"41791.5\"", "2014-06-01 12:00:00"},
      {"Excel Time", "0.25", "06:00:00"},
      {"Excel Date", "41791", "2014-06-01"},
      {"Excel Date", "not a number", "00:00:00"},
      {"%d/%m/%Y", "01/06/2014", "01/06/2014"},
      {"auto detect", "Sun, 01 Jun 2014", "Sun, 01 Jun 2014"},
      {"Auto Detect", "anything at all", "anything at all"},
      {"detect per record", "2014-06-01 03:04:05.1234567", "2014-06-01 03:04:05.123456"},
      {"Detect Per Record", "Sun, 01 Jun 2014", "01 Jun 2014"},
      {"%d/%m/%Y", "", ""},
  };
  // The failure message shows format and value because many rows share a format.
  for (const auto& c : cases) {
    EXPECT_EQ(parser.NormalizeValue(c.Value, c.Format), c.Expected) << c.Format << " <" << c.Value << ">";
  }
}

TEST(MysqlDateFormat, LocaleMonthNamesBecomeEnglish) {
  TMysqlDateFormatParser parser;
  parser.SetLocaleTranslator(FrenchTranslator());
  // Locale names become lower-case English abbreviations, and "déc." loses its dot along with its
  // accent.
  EXPECT_EQ(parser.NormalizeValue("01 juin 2014", "%d %M %Y"), "01 jun 2014");
  EXPECT_EQ(parser.NormalizeValue("12 déc. 2014", "%d %M %Y"), "12 dec 2014");
  // The format was found to carry locale names: the rest of its values are
  // translated without asking again, until the caches are cleared.
  EXPECT_EQ(parser.NormalizeValue("01 mai 2014", "%d %M %Y"), "01 may 2014");
  // A format without month names leaves the value alone.
  EXPECT_EQ(parser.NormalizeValue("juin", "%d/%m/%Y"), "juin");
}

TEST(MysqlDateFormat, SpecialFormatsListTheZonesAndRearrangedShapes) {
  TMysqlDateFormatParser parser;
  const auto& special = parser.SpecialFormats();
  // 10 zone formats, 4 more, and the 9-digit fraction and month-only formats
  EXPECT_EQ(special.size(), 17u);
  // Special formats are zone formats and others whose shape str_to_date cannot read directly;
  // catalogue names are accepted here.
  EXPECT_TRUE(parser.IsSpecialFormat("dy, dd mon yyyy"));
  EXPECT_TRUE(parser.IsSpecialFormat("yyyy:mm:dd hh24:mi:ssTZR"));
  EXPECT_FALSE(parser.IsSpecialFormat("dd/mm/yyyy"));
}

TEST(MsSqlDateFormat, NormalizeValueRebuildsOrCleans) {
  TMsSqlDateFormatParser parser;
  parser.SetLocaleTranslator(ChineseTranslator());
  // Special formats are rebuilt as year-month-day text with single digits padded ("5/6/2014"
  // becomes "2014-06-05"), a 24-hour clock and any fraction kept. 12 AM becomes hour 00.
  // Non-special formats only get the shared clean-up, which turns month names into numbers. A
  // value that does not fit its special format is returned unchanged.
  const TNormalizeCase cases[] = {
      {"dd/mm/yyyy", "5/6/2014", "2014-06-05"},
      {"dd/mm/yyyy", "25/06/2014", "2014-06-25"},
      {"yy.mm.dd", "14.06.01", "2014-06-01"},
      {"yyyymm", "201412", "2014-12-01"},
      {"dd mon yyyy", "01 Jun 2014", "2014-06-01"},
      {"dy mon dd hh24:mi:ss TZR yyyy", "Sun Jun 01 03:04:05 +0800 2014", "2014-06-01 03:04:05"},
      {"yyyy-mm-dd-hh24.mi.ss.ffffff", "2014-06-01-03.04.05.123456", "2014-06-01 03:04:05.123456"},
      {"dd/mm/yyyy hh:mi:ss AM", "25/06/2014 03:04:05 PM", "2014-06-25 15:04:05"},
      // The rebuild reads the locale's AM/PM and month names itself.
      {"dd/mm/yyyy hh:mi:ss AM", "25/06/2014 03:04:05 下午", "2014-06-25 15:04:05"},
      {"dd/mm/yyyy hh:mi:ss AM", "25/06/2014 12:04:05 上午", "2014-06-25 00:04:05"},
      {"dd mon yyyy", "01 11月 2014", "2014-11-01"},
      {"dy, dd mon yyyy hh24:mi:ss TZR", "Sam, 01 Jun 2014 12:30:00 +0200", "2014-06-01 12:30:00"},
      {"yyyy-mm-dd hh24:mi:ss UTC", "2014-06-01 03:04:05 UTC", "2014-06-01 03:04:05"},
      // Not special: the shared clean-up, month names to numbers included.
      {"mon dd, yyyy", "Jun 01, 2014", "6 01, 2014"},
      {"yyyy-mm-ddThh:mi:ssTZR", "2014-06-01T03:04:05+08:00", "2014-06-01T03:04:05"},
      {"yyyy-mm-dd hh:mi:ss", "2014-06-01 03:04:05", "2014-06-01 03:04:05"},
      // A value that does not fit its special format is left to the server.
      {"dd/mm/yyyy", "2014-06-01", "2014-06-01"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(parser.NormalizeValue(c.Value, c.Format), c.Expected) << c.Format << " <" << c.Value << ">";
  }
}

TEST(DateFormatParser, ExcelSerialsOutOfRangeRaise) {
  TMysqlDateFormatParser parser;
  try {
    // 99999999 lies beyond the accepted serial range, so cleaning throws std::invalid_argument
    // quoting the value.
    parser.NormalizeValue("99999999", "Excel Date");
    FAIL() << "no exception";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "'99999999' is not a valid date and time");
  }
  // The test expects this serial, just inside the range, to give the last day that four-digit
  // years allow, at noon.
  EXPECT_EQ(parser.NormalizeValue("2958465.5", "Excel DateTime"), "9999-12-31 12:00:00");
}

// --- Parsing -----------------------------------------------------------------

TEST(DateFormatParser, ParseDateTimeCases) {
  TDateFormatParser parser;
  // English names, so "Sam" in the weekday row is neither a month nor a designator.
  parser.SetLocaleTranslator(EnglishTranslator());
  // Worked cases: two-digit years 00–69 read as 20xx and 70–99 as 19xx. An empty value, a
  // mismatched value or an unknown format gives 1900-01-01 00:00:00.000 instead of throwing. 12 PM
  // stays hour 12, 12 AM becomes 00, and lower-case "pm" counts. ".12" reads as 120 milliseconds.
  // "JUNE" and "sept" are accepted as month words. Junk inside ISODate and a non-number under
  // Excel Date also give the 1900 default.
  const TNormalizeCase cases[] = {
      {"mm/dd/yy", "05/06/14", "2014-05-06 00:00:00.000"},
      // Two-digit years as MySQL's %y reads them.
      {"mm/dd/yy", "05/06/00", "2000-05-06 00:00:00.000"},
      {"mm/dd/yy", "05/06/69", "2069-05-06 00:00:00.000"},
      {"mm/dd/yy", "05/06/70", "1970-05-06 00:00:00.000"},
      {"mm/dd/yy", "05/06/99", "1999-05-06 00:00:00.000"},
      {"yymmdd", "851231", "1985-12-31 00:00:00.000"},
      {"dd-mon-yy", "01-Jun-75", "1975-06-01 00:00:00.000"},
      {"mm/dd/yyyy", "", "1900-01-01 00:00:00.000"},
      {"mm/dd/yyyy", "2014-06-01", "1900-01-01 00:00:00.000"},
      {"no such format", "2014-06-01", "1900-01-01 00:00:00.000"},
      {"mm/dd/yyyy hh:mi:ss AM", "06/01/2014 12:30:00 PM", "2014-06-01 12:30:00.000"},
      {"mm/dd/yyyy hh:mi:ss AM", "06/01/2014 12:30:00 AM", "2014-06-01 00:30:00.000"},
      {"mm/dd/yyyy hh:mi:ss AM", "06/01/2014 01:30:00 PM", "2014-06-01 13:30:00.000"},
      {"mm/dd/yyyy hh:mi:ss AM", "06/01/2014 01:30:00 pm", "2014-06-01 13:30:00.000"},
      // Only the AM/PM word counts, not letters elsewhere in the value.
      {"dy, dd mon yyyy hh24:mi:ss TZR", "Sam, 01 Jun 2014 12:30:00 +0200", "2014-06-01 12:30:00.000"},
      {"yyyy-mm-dd hh24:mi:ss.ffffff", "2014-06-01 03:04:05.123456", "2014-06-01 03:04:05.123"},
      {"yyyy-mm-dd hh24:mi:ss.ff", "2014-06-01 03:04:05.12", "2014-06-01 03:04:05.120"},
      {"yyyy-mm-dd hh24:mi:ss.f", "2014-06-01 03:04:05.5", "2014-06-01 03:04:05.500"},
      {"yyyymmdd", "19991231", "1999-12-31 00:00:00.000"},
      {"dd/mon/yyyy:hh24:mi:ss TZR", "01/Jun/2014:03:04:05 +0800", "2014-06-01 03:04:05.000"},
      {"dd mon yyyy", "01 JUNE 2014", "2014-06-01 00:00:00.000"},
      {"dd mon yyyy", "01 sept 2014", "2014-09-01 00:00:00.000"},
      {"ISODate", "ISODate(\"2014-06-01\")", "2014-06-01 00:00:00.000"},
      {"ISODate", "ISODate(\"junk\")", "1900-01-01 00:00:00.000"},
      {"Excel DateTime", "41791.25", "2014-06-01 06:00:00.000"},
      {"Excel Date", "abc", "1900-01-01 00:00:00.000"},
  };
  for (const auto& c : cases) {
    // ToText prints "yyyy-mm-dd hh:nn:ss.zzz", the same shape as the Expected column.
    EXPECT_EQ(parser.ParseDateTime(c.Value, c.Format).ToText(), c.Expected) << c.Format << " <" << c.Value << ">";
  }
}

// Month names that are a number and a word, as East Asian locales write
// them, are detected and read; so are the locale's AM/PM designators, and
// month words of the locale in a value that is quoted or padded.
TEST(DateFormatParser, LocaleMonthNamesAndDesignatorsDetectAndParse) {
  struct TLocaleCase {
    // Holds the factory rather than a translator, so each row builds its locale fresh when it is
    // applied.
    TDateLocaleTranslator (*Translator)();
    std::string_view Format;
    std::string_view Value;
    std::string_view Expected;
  };
  const TLocaleCase cases[] = {
      {ChineseTranslator, "dd mon yyyy", "01 11月 2014", "2014-11-01 00:00:00.000"},
      {ChineseTranslator, "dd mon yyyy", "01 1月 2014", "2014-01-01 00:00:00.000"},
      {ChineseTranslator, "mon dd, yyyy", "12月 25, 2014", "2014-12-25 00:00:00.000"},
      {ChineseTranslator, "dd-mon-yy", "01-11月-14", "2014-11-01 00:00:00.000"},
      {ChineseTranslator, "mon dd yyyy hh:miAM", "6月 1 2014 3:04下午", "2014-06-01 15:04:00.000"},
      {ChineseTranslator, "mon dd yyyy hh:miAM", "6月 1 2014 12:04上午", "2014-06-01 00:04:00.000"},
      {ChineseTranslator, "dd/mm/yyyy hh:mi:ss AM", "25/06/2014 03:04:05 下午", "2014-06-25 15:04:05.000"},
      {ChineseTranslator, "dd mon yyyy", " 01 11月 2014 ", "2014-11-01 00:00:00.000"},
      {FrenchTranslator, "dd mon yyyy", "01 juin 2014", "2014-06-01 00:00:00.000"},
      {FrenchTranslator, "dd mon yyyy", "\"01 juin 2014\"", "2014-06-01 00:00:00.000"},
      {FrenchTranslator, "dd mon yyyy", " 01 juin 2014", "2014-06-01 00:00:00.000"},
      {FrenchTranslator, "dd mon yyyy", "'15 août 2014' ", "2014-08-15 00:00:00.000"},
  };
  TDateFormatParser parser;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Format) + " <" + std::string(c.Value) + ">");
    // Rows switch between locales, so the translator is set again before every detection.
    parser.SetLocaleTranslator(c.Translator());
    // Detection itself must recognise locale month words such as "11月", and trim and unquote the
    // value first.
    EXPECT_EQ(parser.DetectFormat(c.Value), c.Format);
    EXPECT_EQ(parser.ParseDateTime(c.Value, c.Format).ToText(), c.Expected);
  }
  // Digits before a word of ASCII letters stay no month name.
  parser.SetLocaleTranslator(ChineseTranslator());
  // "11th" is digits followed by ASCII letters, so it is no month word and the value fits no
  // format.
  EXPECT_EQ(parser.DetectFormat("01 11th 2014"), "Cannot Detect");
}

TEST(DateFormatParser, ImpossiblePartsRaiseTheEncodingError) {
  TDateFormatParser parser;
  const std::pair<std::string_view, std::string_view> dates[] = {
      {"dd/mm/yyyy", "31/06/2014"}, {"yyyy-mm-dd", "2014-02-29"}, {"dd/mm/yyyy", "00/06/2014"},
      {"dd mon yyyy", "01 Foo 2014"}};
  for (const auto& [format, value] : dates) {
    EXPECT_THROW(
        {
          try {
            // The inner handler checks the message and rethrows, so EXPECT_THROW still sees
            // std::invalid_argument; without the rethrow the outer check would fail.
            parser.ParseDateTime(value, format);
          } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), "Invalid argument to date encode");
            throw;
          }
        },
        std::invalid_argument)
        << value;
  }
  // Hour 24 throws too, although this assertion does not check the message.
  EXPECT_THROW(parser.ParseDateTime("2014-06-01 24:00:00", "yyyy-mm-dd hh24:mi:ss"), std::invalid_argument);
  // 2016 is a leap year, so 29 February reads.
  EXPECT_EQ(parser.ParseDateTime("2016-02-29", "yyyy-mm-dd").ToText(), "2016-02-29 00:00:00.000");
}

// Whether a value reads under a field's format: it must fit one of the
// catalogue formats behind the dialect text and name a real date.
TEST(MysqlDateFormat, ValuesFitTheirFormatOrNot) {
  TMysqlDateFormatParser parser;
  parser.SetLocaleTranslator(EnglishTranslator());
  struct TFitCase {
    std::string_view Format;
    std::string_view Value;
    bool Fits;
  };
  // A value fits when it matches one of the catalogue formats behind the field's format and names
  // a real date. "05.06.2014" fails on its separators. One dialect text stands for every fraction
  // length, so .5, .005 and .1234567 all fit, but a value without a fraction does not. Catalogue
  // names and "detect per record" are accepted as formats. A format naming no catalogue format,
  // such as an empty text or an expression, always fits, leaving the value to the server.
  const TFitCase cases[] = {
      {"%d/%m/%Y", "05/06/2014", true},
      {"%d/%m/%Y", " '05/06/2014' ", true},
      {"%d/%m/%Y", "31/06/2014", false},
      {"%d/%m/%Y", "29/02/2015", false},
      {"%d/%m/%Y", "2014-06-05", false},
      {"%d/%m/%Y", "05.06.2014", false},
      {"%Y-%m-%d %H:%i:%s", "2014-06-01 03:04:05", true},
      {"%Y-%m-%d %H:%i:%s", "2014-06-01 24:04:05", false},
      {"%Y-%m-%d %H:%i:%s", "2014-06-01", false},
      // Every fraction length shares one dialect text.
      {"%Y-%m-%d %H:%i:%s.%f", "2014-06-01 03:04:05.5", true},
      {"%Y-%m-%d %H:%i:%s.%f", "2014-06-01 03:04:05.005", true},
      {"%Y-%m-%d %H:%i:%s.%f", "2014-06-01 03:04:05.1234567", true},
      {"%Y-%m-%d %H:%i:%s.%f", "2014-06-01 03:04:05", false},
      {"%d %M %Y", "01 Jun 2014", true},
      {"%d %M %Y", "01 Foo 2014", false},
      {"%m/%d/%y", "05/06/75", true},
      {"Excel Date", "41791", true},
      {"Excel Date", "4179x", false},
      {"dd/mm/yyyy", "05/06/2014", true},
      {"dd/mm/yyyy", "5 June 2014", false},
      {"detect per record", "2014-06-01 03:04:05", true},
      {"detect per record", "not a date", false},
      // No catalogue format: the server reads the value.
      {"auto detect", "anything", true},
      {"", "anything", true},
      {"date_add(ParamName, interval 1 day)", "anything", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(parser.ValueFitsFormat(c.Value, c.Format), c.Fits) << c.Format << " <" << c.Value << ">";
}

// --- Samples and matchers ----------------------------------------------------

TEST(DateFormatSample, TheLastUsableValueDecides) {
  TMysqlDateFormatParser parser;
  // Rows are lists of columns and column 1 is examined. Empty values and "N/A" in either case are
  // skipped, so "25/06/2014" decides and gives %d/%m/%Y; the first row alone would have given
  // mm/dd/yyyy.
  const TSampleRows rows = {{"1", "05/06/2014"}, {"2", "25/06/2014"}, {"3", ""}, {"4", "N/A"}, {"5", "n/a"}};
  EXPECT_EQ(parser.DetectFormatFromSample(rows, 1), "%d/%m/%Y");
  // With no usable value left, the default dialect text is returned.
  EXPECT_EQ(parser.DetectFormatFromSample({{"a", ""}, {"b", "N/A"}}, 1), "%Y-%m-%d %H:%i:%s");
  // "garbage" is usable but undetectable, and as the last usable value it decides, so the earlier
  // date does not help.
  EXPECT_EQ(parser.DetectFormatFromSample({{"05/06/2014"}, {"garbage"}}, 0), "%Y-%m-%d %H:%i:%s");
  EXPECT_EQ(parser.DetectFormatFromSample({}, 0), "%Y-%m-%d %H:%i:%s");
  // Column 1 does not exist in a one-column row, which counts as no usable value.
  EXPECT_EQ(parser.DetectFormatFromSample({{"x"}}, 1), "%Y-%m-%d %H:%i:%s");
  // A later row shorter than the first is passed over.
  EXPECT_EQ(parser.DetectFormatFromSample({{"1", "2014-06-01"}, {"2"}}, 1), "%Y-%m-%d");
}

TEST(DateFormatSample, FileDetectionNamesCatalogueFormats) {
  TMysqlDateFormatParser parser;
  EXPECT_EQ(parser.DetectFileFormatFromSample({{"05/06/2014"}, {"25/06/2014"}}, 0), "dd/mm/yyyy");
  // File detection returns catalogue names, and "N/A" is not skipped here: as the last value it
  // cannot be detected.
  EXPECT_EQ(parser.DetectFileFormatFromSample({{"05/06/2014"}, {"N/A"}}, 0), "Cannot Detect");
  // An empty value is skipped, so "05/06/2014" decides, and entry 3 wins the priority.
  EXPECT_EQ(parser.DetectFileFormatFromSample({{"05/06/2014"}, {""}}, 0), "mm/dd/yyyy");
  // An empty sample gives this upper-case text, unlike the mixed-case result of a failed detection
  // above.
  EXPECT_EQ(parser.DetectFileFormatFromSample({}, 0), "CANNOT DETECT");
}

TEST(DateFormatMatcher, FileMatcherDropsFormatsAFileCannotName) {
  TMysqlDateFormatParser parser;
  TFileDateFormatMatcher matcher(parser);
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"25/06/2014", "%d/%m/%Y"}, {"41791", ""}, {"0.5", ""}, {"201412", ""}, {"junk", ""},
      {"140601", "%y%m%d"}};
  for (const auto& [value, expected] : cases) {
    // Takes a field name, a column index and the sample rows, and returns the dialect text or an
    // empty string.
    EXPECT_EQ(matcher.MatchFormat("born", 0, {{std::string(value)}}), expected) << value;
  }
  // The choices match the dialect's format list, "Auto Detect" included.
  EXPECT_EQ(matcher.GetFormatChoices().size(), 82u);
}

TEST(DateFormatMatcher, TheBaseMatchesNothing) {
  TDateFormatMatcher matcher;
  // The base matcher knows no dialect, so it never names a format and offers no choices.
  EXPECT_EQ(matcher.MatchFormat("born", 0, {{"25/06/2014"}}), "");
  EXPECT_TRUE(matcher.GetFormatChoices().empty());
}

// --- Locale names and registration ----------------------------------------

TEST(DateLocaleTranslator, TranslatesNamesCaseSensitively) {
  const TDateLocaleTranslator chinese = ChineseTranslator();
  std::string value = "2014-06-01 下午 03:04 上午";
  EXPECT_TRUE(chinese.HasLocaleAMPM(value));
  // Replaces every locale designator in place, wherever it appears in the text.
  chinese.ToEnglishAMPM(value);
  EXPECT_EQ(value, "2014-06-01 PM 03:04 AM");
  value = "6月 1 2014";
  EXPECT_TRUE(chinese.HasLocaleMonth(value));
  // Turns the month word into its number, leaving the rest of the text as it was.
  chinese.MonthNamesToNumbers(value);
  EXPECT_EQ(value, "6 1 2014");
  // Names count as whole words only, the longest first.
  const std::pair<std::string_view, std::string_view> words[] = {
      {"01 11月 2014", "01 nov 2014"}, {"11月/1月", "nov/jan"}, {"1月 11月", "jan nov"}, {"21月", "21月"}};
  // Names match as whole words, longest first: "11月" is not "1" followed by "1月", and "21月" holds
  // no whole name.
  for (const auto& [text, english] : words) {
    value = text;
    chinese.ToEnglishMonths(value);
    EXPECT_EQ(value, english) << text;
    // HasLocaleMonth must be true exactly when translating would change the text.
    EXPECT_EQ(chinese.HasLocaleMonth(text), value != text) << text;
  }

  const TDateLocaleTranslator french = FrenchTranslator();
  // The check looks for this locale's own designators, and empty ones never match, so English PM
  // does not count.
  EXPECT_FALSE(french.HasLocaleAMPM("03:04 PM"));  // empty designators never count
  // Matching is case-sensitive, so "JUIN" is not the locale's "juin".
  EXPECT_FALSE(french.HasLocaleMonth("01 JUIN 2014"));
  // "mai" at the start of "maison" is not a whole word.
  EXPECT_FALSE(french.HasLocaleMonth("maison"));
  value = "01 Dec 2014";
  // English month names also become numbers, even with a French translator.
  french.MonthNamesToNumbers(value);
  EXPECT_EQ(value, "01 12 2014");
}

TEST(DateLocaleTranslator, ReadsTheCLocale) {
  // Reads month abbreviations and designators from a named system locale; "C" gives English ones,
  // and LocaleMonths is indexed from 0, so index 5 is June.
  const TDateLocaleTranslator c = TDateLocaleTranslator::ForLocale("C");
  EXPECT_EQ(c.LocaleMonths()[5], "Jun");
  EXPECT_EQ(c.LocaleAM(), "AM");
  EXPECT_EQ(c.LocalePM(), "PM");
  // A locale the system does not have falls back to English names rather than failing.
  const TDateLocaleTranslator missing = TDateLocaleTranslator::ForLocale("xx_NOWHERE.UTF-8");
  EXPECT_EQ(missing.LocaleMonths()[0], "Jan");
}

}  // namespace
}  // namespace larkspan
