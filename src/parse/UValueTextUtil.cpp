/*
 * Turns field values and date/time parts into fixed texts, and fills date tokens into file names.
 * FieldValueToText passes the text of non-date fields through unchanged. For date/time fields it
 * splits the value into parts and hands them to FormatDateTimeText, using the column's scale as
 * the fraction width. That text is built in a stack buffer by TDateTimeWriter and then assigned to
 * the caller's string in one step. ReplaceDateTokens reads the clock once and substitutes each
 * token regardless of letter case.
 */
#include "parse/UValueTextUtil.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "platform/Utf8.h"
#include "platform/data/Query.h"

namespace larkspan {

// The comparison is exact and case-sensitive, so "NULL" is not a null text here.
bool IsNullText(std::string_view value) { return value == "null" || value == "(null)"; }

bool IsNullNumberText(std::string_view value) {
  // An empty text counts as null for numbers but not in IsNullText.
  return value.empty() || value == "-" || value == "--" || SameTextAscii(value, "N/A");
}

namespace {

bool IsDateTimeType(data::TFieldType type) {
  using enum data::TFieldType;
  return type == ftDate || type == ftTime || type == ftDateTime || type == ftTimeStamp ||
         type == ftTimeStampOffset;
}

// Digits the nanoseconds need so that none is lost: 5 ms -> 3, 0 -> 0.
int SignificantFractionDigits(std::uint32_t nanoseconds) {
  // Trailing zeros decide the count. 5 ms is 5,000,000 ns, which has six trailing zeros, giving 9
  // - 6 = 3.
  if (nanoseconds == 0) return 0;
  int digits = 9;
  for (; nanoseconds % 10 == 0; nanoseconds /= 10) --digits;
  return digits;
}

// A fixed buffer the texts are put together in, so a value costs no
// allocation of its own.
class TDateTimeWriter {
public:
  // Appends without a bounds check, so everything written into one writer must fit in its 64
  // bytes.
  void Char(char c) { text_[length_++] = c; }
  // At least `width` digits, more when the number needs them.
  void Number(unsigned value, int width) {
    char digits[12];
    int count = 0;
    // The do-while writes "0" for zero. Digits are collected least significant first and then
    // emitted in reverse: 7 at width 2 gives "07", and 12345 at width 4 gives "12345".
    do {
      digits[count++] = static_cast<char>('0' + value % 10);
      value /= 10;
    } while (value != 0);
    for (int i = count; i < width; ++i) Char('0');
    while (count > 0) Char(digits[--count]);
  }
  void Date(const data::TDateTimeParts& p) {
    Number(static_cast<unsigned>(p.Year), 4);
    Char('-');
    Number(static_cast<unsigned>(p.Month), 2);
    Char('-');
    Number(static_cast<unsigned>(p.Day), 2);
  }
  // The sign of a negative time (MySQL TIME) is the whole value's, whether
  // it comes as the parts' flag or as negative parts.
  void Time(const data::TDateTimeParts& p, int fractionDigits) {
    // Any negative part marks the whole time, and each part is then written as its absolute value:
    // hour -1 with minute 30 gives "-01:30:00".
    if (p.Negative || p.Hour < 0 || p.Minute < 0 || p.Second < 0) Char('-');
    Number(static_cast<unsigned>(std::abs(p.Hour)), 2);
    Char(':');
    Number(static_cast<unsigned>(std::abs(p.Minute)), 2);
    Char(':');
    Number(static_cast<unsigned>(std::abs(p.Second)), 2);
    // The column's precision is the minimum, raised to the value's own digits. Precision 0 with 5
    // ms gives ".005", and precision 7 with no fraction gives ".0000000".
    const int digits = std::max(std::clamp(fractionDigits, 0, 9), SignificantFractionDigits(p.Fraction));
    if (digits == 0) return;
    Char('.');
    char nine[9];
    // The fraction becomes nine digits with leading zeros, and the first `digits` of them are
    // taken. 5,000,000 becomes "005000000", and three digits give "005".
    std::uint32_t rest = p.Fraction % 1'000'000'000u;
    for (int i = 8; i >= 0; --i, rest /= 10) nine[i] = static_cast<char>('0' + rest % 10);
    for (int i = 0; i < digits; ++i) Char(nine[i]);
  }
  void Offset(int offsetMinutes) {
    Char(' ');
    // An offset of -330 minutes gives " -05:30".
    Char(offsetMinutes < 0 ? '-' : '+');
    const unsigned minutes = static_cast<unsigned>(std::abs(offsetMinutes));
    Number(minutes / 60, 2);
    Char(':');
    Number(minutes % 60, 2);
  }
  void AssignTo(std::string& out) const { out.assign(text_, length_); }

private:
  char text_[64];
  std::size_t length_ = 0;
};

// Replaces every occurrence of `token`, compared without regard to case.
void ReplaceToken(std::string& text, std::string_view token, std::string_view value) {
  // The search runs on an upper-case copy of the same length, so each hit position is also valid
  // in the original text.
  std::string upper = text;
  for (char& c : upper) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
  std::string upperToken(token);
  for (char& c : upperToken) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
  std::string out;
  std::size_t pos = 0;
  for (std::size_t hit = upper.find(upperToken); hit != std::string::npos;
       hit = upper.find(upperToken, pos)) {
    out.append(text, pos, hit - pos).append(value);
    // Scanning resumes after the token in the copy, while replacements go only to `out`, so an
    // inserted value is never searched again.
    pos = hit + token.size();
  }
  out.append(text, pos);
  text = std::move(out);
}

}  // namespace

void FormatDateTimeText(data::TFieldType type, const data::TDateTimeParts& parts, int fractionDigits,
                        std::string& out) {
  using enum data::TFieldType;
  TDateTimeWriter writer;
  switch (type) {
    case ftDate:
      writer.Date(parts);
      break;
    case ftTime:
      writer.Time(parts, fractionDigits);
      break;
    case ftDateTime:
    case ftTimeStamp:
      writer.Date(parts);
      writer.Char(' ');
      writer.Time(parts, fractionDigits);
      break;
    case ftTimeStampOffset:
      writer.Date(parts);
      writer.Char(' ');
      writer.Time(parts, fractionDigits);
      writer.Offset(parts.OffsetMinutes);
      break;
    // A type that is not a date/time type gives an empty text.
    default:
      out.clear();
      return;
  }
  writer.AssignTo(out);
}

std::string DateTimeFieldText(data::TFieldType type, const data::TDateTimeParts& parts, int fractionDigits) {
  std::string text;
  FormatDateTimeText(type, parts, fractionDigits, text);
  return text;
}

void FieldValueToText(const data::TField& field, std::string& out) {
  if (field.IsNull()) {
    out.clear();
    return;
  }
  if (!IsDateTimeType(field.DataType())) {
    out.assign(field.AsText());
    return;
  }
  data::TDateTimeParts parts;
  // A value that cannot be split fails with its column's name rather than being passed on in
  // another form.
  if (!field.AsDateTime(parts)) {
    throw std::runtime_error("The date/time value '" + std::string(field.AsText()) + "' of column \"" +
                             field.Name() + "\" cannot be read");
  }
  // The column's scale sets the minimum number of fraction digits.
  FormatDateTimeText(field.DataType(), parts, field.Scale(), out);
}

std::string FieldValueToText(const data::TField& field) {
  std::string text;
  FieldValueToText(field, text);
  return text;
}

std::string ReplaceDateTokens(std::string_view text) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  // The reentrant POSIX form fills the local struct, so concurrent callers share no static result.
  localtime_r(&now, &local);
  return ReplaceDateTokens(text, local);
}

std::string ReplaceDateTokens(std::string_view text, const std::tm& now) {
  std::string result(text);
  // Without a "#" no token can be present, so the copy is returned without any replacement.
  if (result.find('#') == std::string::npos) return result;
  char value[16];
  // tm_year counts from 1900 and tm_mon from 0, hence the additions here and below.
  std::snprintf(value, sizeof value, "%04d", now.tm_year + 1900);
  ReplaceToken(result, "#yyyy#", value);
  const std::pair<std::string_view, int> twoDigits[] = {{"#mm#", now.tm_mon + 1}, {"#dd#", now.tm_mday},
                                                        {"#hh#", now.tm_hour},    {"#mi#", now.tm_min},
                                                        {"#ss#", now.tm_sec}};
  for (const auto& [token, number] : twoDigits) {
    std::snprintf(value, sizeof value, "%02d", number);
    ReplaceToken(result, token, value);
  }
  return result;
}

}  // namespace larkspan
