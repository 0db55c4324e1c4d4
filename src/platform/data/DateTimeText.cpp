/*
 * Parses server date and time texts with a position cursor. Each small reader advances pos and
 * returns false on a mismatch. ParseDateTimeText tries a date, optionally followed by a time and
 * an offset, and falls back to a bare time with an optional sign. TrimFractionZeros and
 * NormalizeDateTimeText rely on FractionEnd to locate the fraction digits and shorten only that
 * span.
 */
#include "platform/data/DateTimeText.h"

#include <cstdint>

namespace larkspan::data {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Between minDigits and maxDigits digits at the cursor.
bool ReadDigits(std::string_view text, std::size_t& pos, std::size_t minDigits, std::size_t maxDigits,
                int& value) {
  // Reading stops at maxDigits even when more digits follow, leaving them for the next Expect to
  // reject. pos advances even when too few digits were read.
  std::size_t count = 0;
  value = 0;
  while (count < maxDigits && pos + count < text.size() && IsDigit(text[pos + count])) {
    value = value * 10 + (text[pos + count] - '0');
    ++count;
  }
  pos += count;
  return count >= minDigits;
}

bool Expect(std::string_view text, std::size_t& pos, char c) {
  if (pos >= text.size() || text[pos] != c) return false;
  ++pos;
  return true;
}

bool ReadDate(std::string_view text, std::size_t& pos, TDateTimeParts& parts) {
  return ReadDigits(text, pos, 4, 4, parts.Year) && Expect(text, pos, '-') &&
         ReadDigits(text, pos, 2, 2, parts.Month) && Expect(text, pos, '-') &&
         ReadDigits(text, pos, 2, 2, parts.Day);
}

bool ReadTime(std::string_view text, std::size_t& pos, std::size_t hourDigits, TDateTimeParts& parts) {
  // The minimum is one hour digit, so "8:00:00" is accepted. hourDigits is 2 after a date and 3
  // for a bare time.
  if (!ReadDigits(text, pos, 1, hourDigits, parts.Hour) || !Expect(text, pos, ':') ||
      !ReadDigits(text, pos, 2, 2, parts.Minute) || !Expect(text, pos, ':') ||
      !ReadDigits(text, pos, 2, 2, parts.Second)) {
    return false;
  }
  parts.Fraction = 0;
  if (!Expect(text, pos, '.')) return true;
  // Each digit lands in the next lower decimal place of nanoseconds: ".5" gives 500000000 and
  // ".123" gives 123000000. Digits past the ninth are consumed but add nothing.
  std::uint32_t scale = 1000000000;
  const std::size_t start = pos;
  for (; pos < text.size() && IsDigit(text[pos]); ++pos) {
    if (pos - start < 9) {
      scale /= 10;
      parts.Fraction += static_cast<std::uint32_t>(text[pos] - '0') * scale;
    }
  }
  return pos > start;
}

bool ReadOffset(std::string_view text, std::size_t& pos, TDateTimeParts& parts) {
  while (pos < text.size() && text[pos] == ' ') ++pos;
  if (pos >= text.size()) return true;
  if (text[pos] != '+' && text[pos] != '-') return false;
  const int sign = text[pos] == '-' ? -1 : 1;
  ++pos;
  int hours = 0, minutes = 0;
  if (!ReadDigits(text, pos, 2, 2, hours) || !Expect(text, pos, ':') ||
      !ReadDigits(text, pos, 2, 2, minutes)) {
    return false;
  }
  // The sign covers the whole offset: "-01:30" gives -90 and "+02:00" gives 120.
  parts.OffsetMinutes = sign * (hours * 60 + minutes);
  return true;
}

// Where the fraction's digits end, or npos when the text has no fraction.
std::size_t FractionEnd(std::string_view text, std::size_t& point) {
  // This takes the first point in the text; in the accepted shapes, only the fraction contains
  // one.
  point = text.find('.');
  if (point == std::string_view::npos) return point;
  std::size_t end = point + 1;
  while (end < text.size() && IsDigit(text[end])) ++end;
  return end;
}

}  // namespace

bool ParseDateTimeText(std::string_view text, TDateTimeParts& parts) {
  parts = TDateTimeParts{};
  std::size_t pos = 0;
  if (ReadDate(text, pos, parts)) {
    if (pos == text.size()) return true;
    if (text[pos] != ' ' && text[pos] != 'T') return false;
    ++pos;
    return ReadTime(text, pos, 2, parts) && ReadOffset(text, pos, parts) && pos == text.size();
  }
  // The failed date attempt may have filled Year or Month, so the parts and the cursor are reset
  // before trying a bare time.
  parts = TDateTimeParts{};
  pos = 0;
  parts.Negative = Expect(text, pos, '-');
  return ReadTime(text, pos, 3, parts) && pos == text.size();
}

std::string_view TrimFractionZeros(std::string_view text) {
  std::size_t point;
  const std::size_t end = FractionEnd(text, point);
  // The text must end exactly at the fraction's last digit, so a text with an offset after its
  // fraction is returned as it is.
  if (end != text.size()) return text;  // no fraction, or something follows it
  std::size_t keep = end;
  while (keep > point + 1 && text[keep - 1] == '0') --keep;
  // "12:00:00.500" gives "12:00:00.5", and "12:00:00.000" loses the point too and gives
  // "12:00:00".
  return text.substr(0, keep == point + 1 ? point : keep);
}

void NormalizeDateTimeText(std::string& text) {
  // Servers write years before 1000 with as few digits as they need.
  std::size_t yearDigits = 0;
  while (yearDigits < text.size() && IsDigit(text[yearDigits])) ++yearDigits;
  // "999-12-31" has three year digits followed by '-', so one '0' is prepended. "838:59:59" is
  // followed by ':', and "-838:59:59" has no leading digits, so neither is padded.
  const bool shortYear =
      yearDigits > 0 && yearDigits < 4 && yearDigits < text.size() && text[yearDigits] == '-';
  const std::size_t padding = shortYear ? 4 - yearDigits : 0;
  text.insert(0, padding, '0');
  TDateTimeParts parts;
  if (!ParseDateTimeText(text, parts)) {
    // A text that does not parse gets its padding removed, so it comes back unchanged.
    text.erase(0, padding);
    return;
  }
  std::size_t point;
  const std::size_t end = FractionEnd(text, point);
  if (end == std::string::npos) return;
  // Only the prefix up to the fraction's end is trimmed, so in "2020-01-01 10:00:00.100 +02:00"
  // just the "00" is erased and the offset stays.
  const std::size_t kept = TrimFractionZeros(std::string_view(text).substr(0, end)).size();
  text.erase(kept, end - kept);
}

}  // namespace larkspan::data
