#include "parse/UValueTextUtil.h"

#include <cstdio>
#include <cstdlib>

#include "platform/Utf8.h"
#include "platform/data/Query.h"

namespace larkspan {

bool IsNullText(std::string_view value) { return value == "null" || value == "(null)"; }

bool IsNullNumberText(std::string_view value) {
  return value.empty() || value == "-" || value == "--" || SameTextAscii(value, "N/A");
}

namespace {

bool IsDateTimeType(data::TFieldType type) {
  using enum data::TFieldType;
  return type == ftDate || type == ftTime || type == ftDateTime || type == ftTimeStamp ||
         type == ftTimeStampOffset;
}

// Nanoseconds as decimal digits after the point: 50000000 -> "05".
std::string FractionDigits(std::uint32_t nanoseconds) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%09u", nanoseconds % 1'000'000'000u);
  std::string text = digits;
  while (text.size() > 1 && text.back() == '0') text.pop_back();
  return text;
}

// Replaces every occurrence of `token`, compared without regard to case.
void ReplaceToken(std::string& text, std::string_view token, std::string_view value) {
  std::string upper = text;
  for (char& c : upper) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
  std::string upperToken(token);
  for (char& c : upperToken) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
  std::string out;
  std::size_t pos = 0;
  for (std::size_t hit = upper.find(upperToken); hit != std::string::npos;
       hit = upper.find(upperToken, pos)) {
    out.append(text, pos, hit - pos).append(value);
    pos = hit + token.size();
  }
  out.append(text, pos);
  text = std::move(out);
}

}  // namespace

std::string DateTimeFieldText(data::TFieldType type, const data::TDateTimeParts& p) {
  using enum data::TFieldType;
  char buffer[160];
  switch (type) {
    case ftDate:
      std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", p.Year, p.Month, p.Day);
      return buffer;
    case ftTime:
      // The sign of a negative time (MySQL TIME) belongs to the whole value.
      std::snprintf(buffer, sizeof buffer, "%s%02d:%02d:%02d", p.Negative ? "-" : "", p.Hour,
                    p.Minute, p.Second);
      return buffer;
    case ftDateTime:
      std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", p.Year, p.Month, p.Day,
                    p.Hour, p.Minute, p.Second);
      return buffer;
    case ftTimeStamp:
      std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d.%s", p.Year, p.Month, p.Day,
                    p.Hour, p.Minute, p.Second, FractionDigits(p.Fraction).c_str());
      return buffer;
    case ftTimeStampOffset: {
      // The sign belongs to the whole offset: -00:30, -05:30 (not 00:30, -05:-30).
      const int offset = std::abs(p.OffsetMinutes);
      std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d.%s %s%02d:%02d", p.Year,
                    p.Month, p.Day, p.Hour, p.Minute, p.Second, FractionDigits(p.Fraction).c_str(),
                    p.OffsetMinutes < 0 ? "-" : "", offset / 60, offset % 60);
      return buffer;
    }
    default:
      return {};
  }
}

std::string FieldValueToText(const data::TField& field) {
  if (field.IsNull()) return {};
  if (IsDateTimeType(field.DataType())) {
    data::TDateTimeParts parts;
    if (field.AsDateTime(parts)) return DateTimeFieldText(field.DataType(), parts);
  }
  return field.AsString();
}

std::string ReplaceDateTokens(std::string_view text) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return ReplaceDateTokens(text, local);
}

std::string ReplaceDateTokens(std::string_view text, const std::tm& now) {
  std::string result(text);
  if (result.find('#') == std::string::npos) return result;
  char value[16];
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
