/*
 * Tests the hex text pair: BytesToHexText writes two upper-case digits per byte into its output
 * string, and HexTextToBytes reads them back. The reader accepts lower case but returns false for
 * an odd digit count, non-hex characters, a 0x prefix or surrounding spaces.
 */
#include <gtest/gtest.h>

#include <string>

#include "parse/UHexText.h"

namespace larkspan {
namespace {

// Binary values travel as hex text and come back as the same bytes.
TEST(HexText, BytesRoundTripThroughUpperCaseHex) {
  const std::pair<std::string, const char*> cases[] = {
      {std::string("\x0A\xFF", 2), "0AFF"},
      {std::string("\x00\x00", 2), "0000"},
      {std::string("\x00\x7F\x80\xFF", 4), "007F80FF"},
      {"", ""},
  };
  // Starts out longer than every expected result, so a conversion that appended to its output
  // instead of replacing it would fail the first comparison.
  std::string text = "reused buffer longer than any case";
  std::string bytes;
  for (const auto& [raw, hex] : cases) {
    BytesToHexText(raw, text);
    EXPECT_EQ(text, hex);
    ASSERT_TRUE(HexTextToBytes(text, bytes)) << hex;
    EXPECT_EQ(bytes, raw) << hex;
  }
  std::string all;
  // Every byte value from 0 to 255 appears once, so each digit pair is checked in both directions.
  for (int i = 0; i < 256; ++i) all.push_back(static_cast<char>(i));
  BytesToHexText(all, text);
  ASSERT_TRUE(HexTextToBytes(text, bytes));
  EXPECT_EQ(bytes, all);
}

TEST(HexText, OnlyWholeHexDigitPairsReadAsBytes) {
  std::string bytes;
  EXPECT_TRUE(HexTextToBytes("0aff", bytes));
  EXPECT_EQ(bytes, std::string("\x0A\xFF", 2));
  for (const char* text : {"0", "0AF", "0G", "0x0A", " 0A", "0A "}) {
    EXPECT_FALSE(HexTextToBytes(text, bytes)) << text;
  }
}

}  // namespace
}  // namespace larkspan
