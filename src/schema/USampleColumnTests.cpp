/*
 * Guesses column types from sample text: there are single-value parsers for plain numbers and
 * 32-bit integers, and column walks built on them. AllValuesPass is the walk shared by the three
 * numeric tests. The long-text test walks the rows itself and skips no value.
 */
#include "schema/USampleColumnTests.h"

#include <cstdint>
#include <limits>

#include "platform/Utf8.h"

namespace larkspan {
namespace {

constexpr std::size_t kLongTextLength = 256;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::size_t SkipDigits(std::string_view text, std::size_t pos) {
  while (pos < text.size() && IsDigit(text[pos])) ++pos;
  return pos;
}

// Sign, digits, optional fraction and exponent, from `pos` to the end.
bool IsPlainNumber(std::string_view text, std::size_t pos) {
  // Example: "-1.5e+3", "5." and ".5" pass, while ".", "1e" and "1 " fail. At least one digit is
  // needed, an exponent needs digits, and no text may follow.
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) ++pos;
  const std::size_t intStart = pos;
  pos = SkipDigits(text, pos);
  bool digits = pos > intStart;
  if (pos < text.size() && text[pos] == '.') {
    const std::size_t fracStart = ++pos;
    pos = SkipDigits(text, pos);
    digits = digits || pos > fracStart;
  }
  if (!digits) return false;
  if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
    ++pos;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) ++pos;
    const std::size_t expStart = pos;
    pos = SkipDigits(text, pos);
    if (pos == expStart) return false;
  }
  return pos == text.size();
}

// "N/A" is matched in any ASCII case.
bool IsSkipped(std::string_view value) { return value.empty() || SameTextAscii(value, "N/A"); }

// The shared walk of the column tests.
template <typename Test>
bool AllValuesPass(const TSampleRows& rows, std::size_t column, Test test) {
  // Fails for no rows or for a column past the first row's width. Shorter later rows are passed
  // over, and a column that holds only skipped values fails as well.
  if (rows.empty() || column >= rows.front().size()) return false;
  bool looked = false;
  for (const auto& row : rows) {
    if (column >= row.size() || IsSkipped(row[column])) continue;
    if (!test(row[column])) return false;
    looked = true;
  }
  return looked;
}

}  // namespace

bool IsNumericText(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size() && IsBlank(text[pos])) ++pos;
  return IsPlainNumber(text, pos);
}

bool IsInt32Text(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size() && IsBlank(text[pos])) ++pos;
  long long value = 0;
  // Blanks before the number are skipped. The parsed 64-bit value is then range-checked, so
  // "2147483648" fails.
  return TryParseInteger(text.substr(pos), value) &&
         value >= std::numeric_limits<std::int32_t>::min() &&
         value <= std::numeric_limits<std::int32_t>::max();
}

bool IsFloatText(std::string_view text) {
  const std::string_view trimmed = TrimBlanks(text);
  // The plain-number test looks at the trimmed text. The integer test gets the original text and
  // skips its leading blanks itself.
  return IsPlainNumber(trimmed, 0) || IsInt32Text(text);
}

bool IsNumericSampleColumn(const TSampleRows& rows, std::size_t column) {
  return AllValuesPass(rows, column, IsNumericText);
}

bool IsIntegerSampleColumn(const TSampleRows& rows, std::size_t column) {
  return AllValuesPass(rows, column, IsInt32Text);
}

bool IsFloatSampleColumn(const TSampleRows& rows, std::size_t column) {
  return AllValuesPass(rows, column, IsFloatText);
}

bool IsLongTextSampleColumn(const TSampleRows& rows, std::size_t column) {
  if (rows.empty() || column >= rows.front().size()) return false;
  for (const auto& row : rows) {
    // Lengths count UTF-8 characters, not bytes, and empty or "N/A" values are measured too.
    if (column < row.size() && Utf8Length(row[column]) >= kLongTextLength) return true;
  }
  return false;
}

}  // namespace larkspan
