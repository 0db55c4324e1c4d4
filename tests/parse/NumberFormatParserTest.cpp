/*
 * Tests how number texts are detected, normalized and checked, and how a column fixes its number
 * format from the first value it sees. It also covers the texts that stand for null, the canonical
 * texts of date and time fields, and file name date tokens. TNumberFormatParser is built with the
 * locale's decimal separator; DetectNumberFormat picks a format, and NormalizeNumber turns a text
 * into a plain number for the DB or SQL kind under that format. TFieldNumberFormats keeps one
 * format per column. The first ParseNumber call for a column fixes that format, and later values
 * must fit it.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <stdexcept>
#include <string>

#include "log/ULog.h"
#include "log/UMemoryLogAppender.h"
#include "parse/UConvertError.h"
#include "parse/UFieldNumberFormats.h"
#include "parse/UNumberFormatParser.h"
#include "parse/UValueTextUtil.h"
#include "platform/data/DateTimeText.h"

namespace larkspan {
namespace {

using enum TNumberFormat;

struct TDetectCase {
  std::string_view Text;
  TNumberFormat Expected;
};

// On a point locale, one comma group of exactly three digits is thousands grouping ("1,234").
// Other comma groups, such as "12,5" or "0,125", read as decimal commas. Hex is detected only from
// upper-case digits, so "FF" and "1E5" are hex while "ff" and "1e5" are not. Likewise only "US$"
// counts as a dollar prefix, not "us$".
TEST(NumberFormat, DetectionOnADecimalPointLocale) {
  const TNumberFormatParser parser('.');
  const TDetectCase cases[] = {
      {"12,5-", nfNethedland},     {"12,5", nfNethedland},   {"1.234,56", nfNethedland},
      {"0,125", nfNethedland},     {"1,234", nfNormal},      {"1,234,567", nfNormal},
      {"1,234.50", nfNormal},      {"12,", nfNormal},        {"-", nfNethedland},
      {"true", nfBoolean},         {" Yes ", nfBoolean},     {"N", nfBoolean},
      {"是", nfBoolean},           {"否", nfBoolean},        {"maybe", nfNormal},
      {"1E5", nfHex},              {"FF", nfHex},            {"1e5", nfNormal},
      {"123", nfNormal},           {"", nfNormal},           {"ff", nfNormal},
      {"$20", nfDollar},           {"US$20", nfDollar},      {" $1,234.50", nfDollar},
      {"us$20", nfNormal},         {"NumberInt(5)", nfNumberInt}, {" NumberLong(123)", nfNumberLong},
      {"'42'", nfNormal},
      // A trailing minus after a decimal point negates that number; padding
      // does not count.
      {"1.5-", nfNormal},          {"1,234.50-", nfNormal},  {"1.234,56-", nfNethedland},
      {"5-", nfNethedland},        {"12,50 ", nfNethedland}, {" 12,5- ", nfNethedland},
      {"12,345 ", nfNormal},
  };
  for (const auto& c : cases)
    EXPECT_EQ(NumberFormatName(parser.DetectNumberFormat(c.Text)), NumberFormatName(c.Expected)) << c.Text;
}

// On a comma locale, the same single three-digit group reads as decimals, while two groups still
// mean grouping.
TEST(NumberFormat, ThreeDigitsAfterACommaAreDecimalsOnACommaLocale) {
  const TNumberFormatParser parser(',');
  EXPECT_EQ(parser.DetectNumberFormat("1,234"), nfNethedland);
  EXPECT_EQ(parser.DetectNumberFormat("1,234,567"), nfNormal);
}

struct TNormalizeCase {
  char Separator;
  std::string_view Text;
  std::string_view Kind;
  std::string_view Expected;
};

// The DB kind always writes a decimal point. On a comma locale, the SQL kind writes the locale's
// comma instead: "1.5" becomes "1,5" and "1.5-" becomes "-1,5". Hex is read as an exact 64-bit
// value. "1E5" is 256 + 224 + 5 = 485, "FFFFFFFFFFFFFFFF" wraps to -1, and "2000000000000F" is
// 2^53 + 15 = 9007199254741007, which a double could not hold.
TEST(NumberFormat, NormalizeNumberCases) {
  const TNormalizeCase cases[] = {
      {'.', "12,5-", "DB", "-12.5"},
      {'.', "12,5-", "SQL", "-12.5"},
      {',', "12,5-", "SQL", "12,5-"},
      {',', "12,5-", "DB", "-12.5"},
      {'.', "1.234,56", "DB", "1234.56"},
      {'.', "0,125", "SQL", "0.125"},
      {'.', "1,234", "SQL", "1234"},
      {'.', "1,234.50", "SQL", "1234.50"},
      {'.', "1E5", "SQL", "485"},
      {'.', "FF", "DB", "255"},
      {'.', "FFFFFFFFFFFFFFFF", "SQL", "-1"},
      // Exactly, never through a double.
      {'.', "7FFFFFFFFFFFFFFF", "SQL", "9223372036854775807"},
      {'.', "20000000000001", "SQL", "20000000000001"},
      {'.', "2000000000000F", "DB", "9007199254741007"},
      {'.', "1e5", "SQL", "1e5"},
      {'.', "US$20", "SQL", "20"},
      {'.', "$20", "DB", "20"},
      {'.', "$1,234.50", "SQL", "1234.50"},
      {'.', "是", "SQL", "1"},
      {'.', "否", "SQL", "0"},
      {'.', "Yes", "DB", "1"},
      {'.', "N", "SQL", "0"},
      {'.', " TRUE ", "SQL", "1"},
      {'.', "NumberLong(123)", "SQL", "123"},
      {'.', "NumberInt(5)", "DB", "5"},
      {'.', "'42'", "SQL", "42"},
      {'.', "\"4,2\"", "SQL", "4.2"},
      {'.', " 7 ", "SQL", "7"},
      {'.', "", "SQL", ""},
      {',', "1.5", "SQL", "1,5"},
      {',', "1.5", "DB", "1.5"},
      {'.', "1.5", "anything", "1.5"},
      {'.', "1.5-", "DB", "-1.5"},
      {'.', "1.5-", "SQL", "-1.5"},
      {',', "1.5-", "SQL", "-1,5"},
      {'.', "1,234.50-", "DB", "-1234.50"},
      {'.', "1,234.50-", "SQL", "-1234.50"},
      {'.', "1.234,56-", "DB", "-1234.56"},
      {'.', "12,50 ", "DB", "12.50"},
      {'.', "12,50 ", "SQL", "12.50"},
      {'.', " 12,5- ", "DB", "-12.5"},
      {'.', "5-", "DB", "-5"},
  };
  for (const auto& c : cases) {
    // Each case detects with the same parser it normalizes with, as a value does when no format is
    // fixed yet.
    const TNumberFormatParser parser(c.Separator);
    const TNumberFormat format = parser.DetectNumberFormat(c.Text);
    EXPECT_EQ(parser.NormalizeNumber(c.Text, format, c.Kind), c.Expected)
        << "'" << c.Text << "' " << c.Kind << " separator " << c.Separator;
  }
}

// Once a column's first value fixed it as hexadecimal, every later value is
// read as hexadecimal digits or refused, never turned into another number.
TEST(NumberFormat, HexColumnsReadHexDigitsOnly) {
  // The format is passed in rather than detected, so these cases check only how nfHex reads a
  // text.
  const TNumberFormatParser parser;
  const std::pair<std::string_view, std::string_view> read[] = {
      {"FF", "255"}, {"ff", "255"}, {" FF ", "255"}, {"10", "16"}, {"00000000000000000FF", "255"}};
  for (const auto& [text, expected] : read) EXPECT_EQ(parser.NormalizeNumber(text, nfHex, "DB"), expected) << text;
  // A sign, fraction, exponent, 0x prefix, inner space or blank text is refused under nfHex. So is
  // a value wider than 64 bits. The message quotes the text exactly as given.
  for (std::string_view text : {"2.5E3", "-1", " -FF", "0x1F", "G1", "1 F", "", "  ", "1FFFFFFFFFFFFFFFF"}) {
    try {
      parser.NormalizeNumber(text, nfHex, "SQL");
      ADD_FAILURE() << "no exception for '" << text << "'";
    } catch (const std::invalid_argument& e) {
      EXPECT_EQ(e.what(), "'" + std::string(text) + "' is not a valid integer value");
    }
  }
}

// The first ParseNumber for each column detects and fixes its format and logs one debug line
// naming the column. Later calls for that column reuse the format without logging.
TEST(FieldNumberFormats, TheFirstValueDecidesAndIsLogged) {
  TMemoryLogAppender log;
  log.Level = TLogLevel::Debug;
  // The appender is a local object registered with the global logger, so it has to be removed
  // before the test returns.
  TLog::GetGlobalLogger().AddAppender(&log);
  TFieldNumberFormats formats;
  formats.Reset({"price", "code"});
  EXPECT_EQ(formats.ParseNumber(0, "1,234", "SQL"), "1234");
  // Read as nfNormal, 12,5 would be 125: refused instead.
  EXPECT_THROW(formats.ParseNumber(0, "12,5", "SQL"), EConvertError);
  // "1E5" fixes column 1 as hex, so the later "10" reads as 16 rather than ten.
  EXPECT_EQ(formats.ParseNumber(1, "1E5", "DB"), "485");
  EXPECT_EQ(formats.ParseNumber(1, "10", "DB"), "16");
  TLog::GetGlobalLogger().RemoveAppender(&log);
  EXPECT_EQ(formats.Format(0), nfNormal);
  EXPECT_EQ(formats.Format(1), nfHex);
  ASSERT_EQ(log.Lines.size(), 2u);
  EXPECT_TRUE(log.Lines[0].ends_with("In TSqlCreator.ParseNumber, price => nfNormal")) << log.Lines[0];
  EXPECT_TRUE(log.Lines[1].ends_with("In TSqlCreator.ParseNumber, code => nfHex")) << log.Lines[1];
  // Reset with a new name list drops the fixed formats. "12,5" is then detected afresh as a
  // decimal comma and gives 12.5.
  formats.Reset({"price"});
  EXPECT_EQ(formats.Format(0), nfUndefined);
  EXPECT_EQ(formats.ParseNumber(0, "12,5", "SQL"), "12.5");
}

// A column's first value fixes its format; a later value reads in that
// format or is refused, never turned into another number.
TEST(FieldNumberFormats, LaterValuesReadInTheFirstValuesFormatOrAreRefused) {
  struct TSequenceCase {
    std::string_view First;
    std::string_view FirstResult;
    std::string_view Later;
    std::string_view LaterResult;  // empty: refused
  };
  const TSequenceCase cases[] = {
      {"1.234,56", "1234.56", "12.5", ""},           // the rewrite would give 125
      {"1.234,56", "1234.56", "1.234.567,8", "1234567.8"},
      {"1.234,56", "1234.56", "12,5-", "-12.5"},
      {"1.234,56", "1234.56", "7", "7"},
      {"1,234", "1234", "12,5", ""},                 // deleting the comma would give 125
      {"1,234", "1234", "1,234,567.25", "1234567.25"},
      {"1,234", "1234", "12,34,567", "1234567"},     // Indian grouping
      {"1,234", "1234", "1,2,3", ""},
      {"1,234", "1234", "1.5-", "-1.5"},
      {"1,234", "1234", "2.5e3", "2.5e3"},
      {"$20", "20", "$1,234.50", "1234.50"},
      {"$20", "20", "US$5", "5"},
      {"$20", "20", "-$5", ""},                      // the sign would be lost
      {"$20", "20", "$1,2", ""},
      {"true", "1", "no", "0"},
      {"true", "1", "maybe", ""},                    // would read as 0
      {"FF", "255", "10", "16"},
      {"NumberInt(5)", "5", "NumberInt(x)", ""},
  };
  // A fresh TFieldNumberFormats per case keeps one case's fixed format from reaching the next. A
  // refused value's error must name the column, and an accepted one must give the same text for
  // both kinds.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.First) + " then " + std::string(c.Later));
    TFieldNumberFormats formats;
    formats.Reset({"amount"});
    EXPECT_EQ(formats.ParseNumber(0, c.First, "SQL"), c.FirstResult);
    if (c.LaterResult.empty()) {
      try {
        formats.ParseNumber(0, c.Later, "SQL");
        ADD_FAILURE() << "no conversion error";
      } catch (const EConvertError& e) {
        EXPECT_NE(std::string(e.what()).find("amount"), std::string::npos) << e.what();
      }
    } else {
      EXPECT_EQ(formats.ParseNumber(0, c.Later, "SQL"), c.LaterResult);
      EXPECT_EQ(formats.ParseNumber(0, c.Later, "DB"), c.LaterResult);
    }
  }
}

// Only a verified number may stand unquoted in a statement.
TEST(NumberFormat, NumberLiterals) {
  // A literal is an optional sign, then digits with an optional point on either side (at least one
  // digit overall), then an optional complete exponent. There is no length limit.
  for (std::string_view text : {"0", "-12", "+7", "12.5", "5.", ".5", "1e5", "1.5E-3", "-0.0000000001",
                                "99999999999999999999999999999999999999"})
    EXPECT_TRUE(TNumberFormatParser::IsNumberLiteral(text)) << text;
  // Rejected texts include empty, lone signs or points, incomplete exponents, grouping commas,
  // spaces anywhere, hex prefixes, words, trailing signs and any extra characters.
  for (std::string_view text : {"", "-", ".", "e5", "1e", "1e+", "12,5", "1 2", " 1", "0x10", "1;drop table t",
                                "nan", "inf", "1.2.3", "--1", "1-", "12abc", "(1)"})
    EXPECT_FALSE(TNumberFormatParser::IsNumberLiteral(text)) << text;
}

TEST(NullTexts, WhatStandsForNull) {
  // The match is case-sensitive and exact: only lower-case "null" and "(null)" count, with no
  // padding.
  for (std::string_view text : {"null", "(null)"}) EXPECT_TRUE(IsNullText(text)) << text;
  for (std::string_view text : {"NULL", "Null", "", " null", "(NULL)"}) EXPECT_FALSE(IsNullText(text)) << text;
  // Null number texts are a separate list. Empty, one or two dashes, and "N/A" in either case
  // count, but "null", a space or three dashes do not.
  for (std::string_view text : {"", "-", "--", "N/A", "n/a"}) EXPECT_TRUE(IsNullNumberText(text)) << text;
  for (std::string_view text : {"null", " ", "0", "---", "NA"}) EXPECT_FALSE(IsNullNumberText(text)) << text;
}

// One canonical text per date/time type; the fraction keeps its leading
// zeros and has the column's digits (more only when the value holds more).
TEST(DateTimeFieldText, CanonicalTextsOfDateTimeFields) {
  using enum data::TFieldType;
  // The fraction is in nanoseconds, and the offset in minutes east of UTC. A digits value of 0
  // means the column's scale is unknown.
  struct Case {
    data::TFieldType type;
    std::uint32_t fraction;
    int offset;
    int digits;
    const char* text;
  };
  // Worked examples: 5'000'000 ns with 3 digits gives ".005", and -330 minutes gives "-05:30". A
  // date type drops the fraction, a string type gives empty text, and 123'456'789 ns keeps all
  // nine digits even though the column asks for seven.
  const Case cases[] = {
      {ftDate, 0, 0, 0, "2014-06-01"},
      {ftDate, 5'000'000, 0, 3, "2014-06-01"},
      {ftTime, 0, 0, 0, "03:04:05"},
      {ftTime, 5'000, 0, 7, "03:04:05.0000050"},
      {ftTime, 0, 0, 7, "03:04:05.0000000"},
      {ftDateTime, 0, 0, 0, "2014-06-01 03:04:05"},
      {ftDateTime, 3'000'000, 0, 3, "2014-06-01 03:04:05.003"},
      {ftDateTime, 997'000'000, 0, 3, "2014-06-01 03:04:05.997"},
      {ftDateTime, 0, 0, 3, "2014-06-01 03:04:05.000"},
      {ftDateTime, 5'000'000, 0, 0, "2014-06-01 03:04:05.005"},  // scale unknown: nothing lost
      {ftTimeStamp, 0, 0, 0, "2014-06-01 03:04:05"},
      {ftTimeStamp, 50'000'000, 0, 2, "2014-06-01 03:04:05.05"},
      {ftTimeStamp, 5'000'000, 0, 3, "2014-06-01 03:04:05.005"},
      {ftTimeStamp, 123'456'700, 0, 7, "2014-06-01 03:04:05.1234567"},
      {ftTimeStamp, 123'456'789, 0, 7, "2014-06-01 03:04:05.123456789"},
      {ftTimeStampOffset, 123'456'700, -330, 7, "2014-06-01 03:04:05.1234567 -05:30"},
      {ftTimeStampOffset, 5'000'000, -30, 7, "2014-06-01 03:04:05.0050000 -00:30"},
      {ftTimeStampOffset, 0, 480, 0, "2014-06-01 03:04:05 +08:00"},
      {ftTimeStampOffset, 0, 0, 0, "2014-06-01 03:04:05 +00:00"},
      {ftString, 0, 0, 0, ""},
  };
  for (const Case& c : cases) {
    data::TDateTimeParts parts;
    // Every case shares one date and time, so only the fraction, offset and digit count vary.
    parts.Year = 2014, parts.Month = 6, parts.Day = 1, parts.Hour = 3, parts.Minute = 4, parts.Second = 5;
    parts.Fraction = c.fraction;
    parts.OffsetMinutes = c.offset;
    EXPECT_EQ(DateTimeFieldText(c.type, parts, c.digits), c.text)
        << data::FieldTypeName(c.type) << " " << c.fraction << " ns, " << c.digits << " digits";
  }
}

// Years are zero-padded to four digits. A time carries one leading sign, and its hours may exceed
// a day.
TEST(DateTimeFieldText, YearsBeforeOneThousandAndTimesBeyondADay) {
  data::TDateTimeParts parts;
  parts.Year = 1, parts.Month = 1, parts.Day = 1;
  EXPECT_EQ(DateTimeFieldText(data::TFieldType::ftDate, parts), "0001-01-01");
  parts.Year = 999;
  EXPECT_EQ(DateTimeFieldText(data::TFieldType::ftDateTime, parts), "0999-01-01 00:00:00");
  data::TDateTimeParts span;
  // Here every part of the span is negative; the next span has a zero hour, so the sign has to
  // come from the minutes.
  span.Hour = -838, span.Minute = -59, span.Second = -59;
  EXPECT_EQ(DateTimeFieldText(data::TFieldType::ftTime, span), "-838:59:59");
  span.Hour = 0, span.Minute = -30, span.Second = 0;
  EXPECT_EQ(DateTimeFieldText(data::TFieldType::ftTime, span), "-00:30:00");
  // As parsed from a server's text: the flag carries the sign.
  const std::pair<const char*, const char*> times[] = {{"-838:59:59", "-838:59:59"},
                                                       {"-00:30:00", "-00:30:00"},
                                                       {"-00:00:00.5", "-00:00:00.5"},
                                                       {"838:59:59", "838:59:59"}};
  // Server texts, including a half-second fraction and 838 hours, must come back unchanged after
  // parsing.
  for (const auto& [text, expected] : times) {
    data::TDateTimeParts parsed;
    ASSERT_TRUE(data::ParseDateTimeText(text, parsed)) << text;
    EXPECT_EQ(DateTimeFieldText(data::TFieldType::ftTime, parsed), expected) << text;
  }
}

// Tokens sit between '#' signs. "#mm#" and "#MM#" both give the month (minutes are "#mi#"), and
// mixed case such as "#Dd#" is read as well. An unclosed token is left as it stands.
TEST(DateTokens, FileNamesTakeTheClock) {
  std::tm now{};
  // tm_year counts from 1900 and tm_mon from zero, so these values are 1 June 2014, 03:04:05.
  now.tm_year = 2014 - 1900, now.tm_mon = 5, now.tm_mday = 1, now.tm_hour = 3, now.tm_min = 4, now.tm_sec = 5;
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"out_#YYYY#-#mm#-#Dd#_#hh##mi##ss#.csv", "out_2014-06-01_030405.csv"},
      {"#mm#/#MM#", "06/06"},
      {"plain.csv", "plain.csv"},
      {"#yyyy.csv", "#yyyy.csv"},
      {"", ""},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(ReplaceDateTokens(text, now), expected) << text;
  // Without a time argument, the current clock is used. Only the shape is checked: four characters
  // replace the token.
  const std::string live = ReplaceDateTokens("#yyyy#");
  EXPECT_EQ(live.size(), 4u);
  EXPECT_NE(live, "#yyyy#");
}

}  // namespace
}  // namespace larkspan
