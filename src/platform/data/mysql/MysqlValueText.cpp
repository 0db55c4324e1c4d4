#include "platform/data/mysql/MysqlValueText.h"

#include <charconv>
#include <cstdint>

namespace larkspan::data {
namespace {

// Reads the digits at the cursor (at least one, at most maxDigits).
bool ReadNumber(std::string_view& text, std::size_t maxDigits, int& value) {
  std::size_t digits = 0;
  value = 0;
  while (digits < text.size() && digits < maxDigits && text[digits] >= '0' && text[digits] <= '9') {
    value = value * 10 + (text[digits] - '0');
    ++digits;
  }
  text.remove_prefix(digits);
  return digits > 0;
}

bool Expect(std::string_view& text, char separator) {
  if (text.empty() || text.front() != separator) return false;
  text.remove_prefix(1);
  return true;
}

bool ReadDate(std::string_view& text, TDateTimeParts& parts) {
  return ReadNumber(text, 4, parts.Year) && Expect(text, '-') && ReadNumber(text, 2, parts.Month) &&
         Expect(text, '-') && ReadNumber(text, 2, parts.Day);
}

// Up to nine fraction digits, scaled to nanoseconds.
bool ReadFraction(std::string_view& text, std::uint32_t& nanoseconds) {
  nanoseconds = 0;
  if (text.empty()) return true;
  if (!Expect(text, '.')) return false;
  std::uint32_t scale = 1000000000;
  std::size_t digits = 0;
  while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') {
    if (digits < 9) {
      scale /= 10;
      nanoseconds += static_cast<std::uint32_t>(text[digits] - '0') * scale;
    }
    ++digits;
  }
  text.remove_prefix(digits);
  return digits > 0;
}

bool ReadTime(std::string_view& text, std::size_t maxHourDigits, TDateTimeParts& parts) {
  return ReadNumber(text, maxHourDigits, parts.Hour) && Expect(text, ':') &&
         ReadNumber(text, 2, parts.Minute) && Expect(text, ':') && ReadNumber(text, 2, parts.Second) &&
         ReadFraction(text, parts.Fraction);
}

}  // namespace

std::string_view BitValueText(std::string_view bytes, TBitTextBuffer& buffer) {
  std::uint64_t value = 0;
  for (const char byte : bytes) value = (value << 8) | static_cast<unsigned char>(byte);
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  return std::string_view(buffer.data(), static_cast<std::size_t>(result.ptr - buffer.data()));
}

std::string_view WithoutZeroFraction(std::string_view text) {
  const std::size_t point = text.rfind('.');
  if (point == std::string_view::npos) return text;
  for (std::size_t i = point + 1; i < text.size(); ++i) {
    if (text[i] != '0') return text;
  }
  return text.substr(0, point);
}

bool ParseMysqlDateTime(std::string_view text, TMysqlValueKind kind, TDateTimeParts& parts) {
  parts = TDateTimeParts{};
  bool ok = false;
  switch (kind) {
    case TMysqlValueKind::Date:
      ok = ReadDate(text, parts);
      break;
    case TMysqlValueKind::DateTime:
      ok = ReadDate(text, parts) && Expect(text, ' ') && ReadTime(text, 2, parts);
      break;
    case TMysqlValueKind::Time: {
      // TIME spans -838:59:59 to 838:59:59.
      const bool negative = Expect(text, '-');
      ok = ReadTime(text, 3, parts);
      if (negative) {
        parts.Hour = -parts.Hour;
        parts.Minute = -parts.Minute;
        parts.Second = -parts.Second;
      }
      break;
    }
    default:
      return false;
  }
  return ok && text.empty();
}

}  // namespace larkspan::data
