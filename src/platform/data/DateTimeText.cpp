#include "platform/data/DateTimeText.h"

#include <cctype>

namespace larkspan::data {
namespace {

bool ReadDigits(std::string_view text, std::size_t& pos, std::size_t count, int& value) {
  if (pos + count > text.size()) return false;
  value = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const char c = text[pos + i];
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  pos += count;
  return true;
}

bool Expect(std::string_view text, std::size_t& pos, char c) {
  if (pos >= text.size() || text[pos] != c) return false;
  ++pos;
  return true;
}

bool ReadTime(std::string_view text, std::size_t& pos, TDateTimeParts& parts) {
  if (!ReadDigits(text, pos, 2, parts.Hour) || !Expect(text, pos, ':') ||
      !ReadDigits(text, pos, 2, parts.Minute) || !Expect(text, pos, ':') ||
      !ReadDigits(text, pos, 2, parts.Second)) {
    return false;
  }
  parts.Fraction = 0;
  if (pos < text.size() && text[pos] == '.') {
    ++pos;
    std::uint32_t fraction = 0;
    int digits = 0;
    while (pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos]))) {
      if (digits < 9) {
        fraction = fraction * 10 + static_cast<std::uint32_t>(text[pos] - '0');
        ++digits;
      }
      ++pos;
    }
    for (; digits < 9; ++digits) fraction *= 10;
    parts.Fraction = fraction;
  }
  return true;
}

bool ReadOffset(std::string_view text, std::size_t& pos, TDateTimeParts& parts) {
  while (pos < text.size() && text[pos] == ' ') ++pos;
  if (pos >= text.size()) return true;
  if (text[pos] != '+' && text[pos] != '-') return false;
  const int sign = text[pos] == '-' ? -1 : 1;
  ++pos;
  int hours = 0, minutes = 0;
  if (!ReadDigits(text, pos, 2, hours) || !Expect(text, pos, ':') ||
      !ReadDigits(text, pos, 2, minutes)) {
    return false;
  }
  parts.OffsetMinutes = sign * (hours * 60 + minutes);
  return true;
}

}  // namespace

bool ParseDateTimeText(std::string_view text, TDateTimeParts& parts) {
  parts = TDateTimeParts{};
  std::size_t pos = 0;
  if (text.size() >= 8 && text[2] == ':') {
    return ReadTime(text, pos, parts) && pos == text.size();
  }
  if (!ReadDigits(text, pos, 4, parts.Year) || !Expect(text, pos, '-') ||
      !ReadDigits(text, pos, 2, parts.Month) || !Expect(text, pos, '-') ||
      !ReadDigits(text, pos, 2, parts.Day)) {
    return false;
  }
  if (pos == text.size()) return true;
  if (text[pos] != ' ' && text[pos] != 'T') return false;
  ++pos;
  if (!ReadTime(text, pos, parts)) return false;
  return ReadOffset(text, pos, parts) && pos == text.size();
}

void NormalizeDateTimeText(std::string& text) {
  TDateTimeParts parts;
  if (!ParseDateTimeText(text, parts)) return;
  const auto point = text.find('.');
  if (point == std::string::npos) return;
  std::size_t end = point + 1;
  while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
  std::size_t keep = end;
  while (keep > point + 1 && text[keep - 1] == '0') --keep;
  if (keep == point + 1) keep = point;  // an all-zero fraction goes with its point
  text.erase(keep, end - keep);
}

}  // namespace larkspan::data
