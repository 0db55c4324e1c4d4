/*
 * Checks that MySQL date, time and datetime texts are split into their parts or refused, depending
 * on the kind asked for, and that BIT column bytes are rendered as unsigned decimal text.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/data/mysql/MysqlValueText.h"

namespace larkspan::data {
namespace {

struct ParseCase {
  const char* text;
  TMysqlValueKind kind;
  bool ok;
  TDateTimeParts parts;
};

TEST(MysqlValueTextTest, ParsesDateAndTimeTexts) {
  using enum TMysqlValueKind;
  // Fraction is in nanoseconds: ".1" gives 100000000 and ".000001" gives 1000. A Time may have
  // hours past 23 (838), and the ninth initializer is the Negative flag. The text must fit the
  // kind exactly: a bare date asked for as DateTime, a missing seconds field, a trailing dot or an
  // extra character all fail, as does any text under Plain.
  const ParseCase cases[] = {
      {"2024-02-29", Date, true, {2024, 2, 29, 0, 0, 0, 0, 0}},
      {"0000-00-00", Date, true, {}},
      {"2024-02-29 23:59:58", DateTime, true, {2024, 2, 29, 23, 59, 58, 0, 0}},
      {"2024-02-29 23:59:58.1", DateTime, true, {2024, 2, 29, 23, 59, 58, 100000000, 0}},
      {"2024-02-29 23:59:58.000001", DateTime, true, {2024, 2, 29, 23, 59, 58, 1000, 0}},
      {"0000-00-00 00:00:00", DateTime, true, {}},
      {"838:59:59", Time, true, {0, 0, 0, 838, 59, 59, 0, 0}},
      {"-00:30:00.25", Time, true, {0, 0, 0, 0, 30, 0, 250000000, 0, true}},
      {"-00:00:00.5", Time, true, {0, 0, 0, 0, 0, 0, 500000000, 0, true}},
      {"2024-02-29", DateTime, false, {}},
      {"2024-02-29 1", DateTime, false, {}},
      {"12:00", Time, false, {}},
      {"12:00:00.", Time, false, {}},
      {"2024-02-29x", Date, false, {}},
      {"", Date, false, {}},
      {"2024-02-29", Plain, false, {}},
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(c.text);
    TDateTimeParts parts;
    ASSERT_EQ(ParseMysqlDateTime(c.text, c.kind, parts), c.ok);
    // The parts of a refused text are never compared.
    if (!c.ok) continue;
    EXPECT_EQ(parts.Year, c.parts.Year);
    EXPECT_EQ(parts.Month, c.parts.Month);
    EXPECT_EQ(parts.Day, c.parts.Day);
    EXPECT_EQ(parts.Hour, c.parts.Hour);
    EXPECT_EQ(parts.Minute, c.parts.Minute);
    EXPECT_EQ(parts.Second, c.parts.Second);
    EXPECT_EQ(parts.Fraction, c.parts.Fraction);
    EXPECT_EQ(parts.Negative, c.parts.Negative);
  }
}

TEST(MysqlValueTextTest, BitValuesAsDecimal) {
  TBitTextBuffer buffer;
  // The bytes are read most significant first: "\x01\x00" is 1 * 256 + 0 = 256. Eight 0xFF bytes
  // give 2^64 - 1, the full unsigned 64-bit range. The explicit lengths keep NUL bytes that a C
  // string would cut off.
  EXPECT_EQ(BitValueText(std::string("\x00", 1), buffer), "0");
  EXPECT_EQ(BitValueText("\x81", buffer), "129");
  EXPECT_EQ(BitValueText(std::string("\x01\x00", 2), buffer), "256");
  EXPECT_EQ(BitValueText(std::string(8, '\xFF'), buffer), "18446744073709551615");
}

}  // namespace
}  // namespace larkspan::data
