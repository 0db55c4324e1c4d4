#include "parse/mysql/UMysqlDateFormatParser.h"

#include "parse/UParseText.h"
#include "platform/Utf8.h"

namespace larkspan {

using parsetext::ReplaceAll;

TMysqlDateFormatParser::TMysqlDateFormatParser() : TDateFormatParser(TDeferInit{}) { Initialize(); }

std::string TMysqlDateFormatParser::ToDBFormat(std::string_view format) const {
  std::string text(format);
  // Longer names first, so that "yyyy" never reads as two "yy".
  static const std::pair<std::string_view, std::string_view> kNames[] = {
      {"yyyy", "%Y"}, {"yy", "%y"}, {"mm", "%m"}, {"mon", "%M"}, {"dy", "%w"}, {"dd", "%d"},
      {"hh24", "%H"}, {"hh", "%h"}, {"mi", "%i"}, {"ss", "%s"}, {"AM", "%p"}};
  for (const auto& [from, to] : kNames) ReplaceAll(text, from, to);
  // Any number of fraction digits is one %f.
  std::string out;
  out.reserve(text.size() + 2);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != 'f') {
      out.push_back(text[i]);
      continue;
    }
    while (i + 1 < text.size() && text[i + 1] == 'f') ++i;
    out.append("%f");
  }
  ReplaceAll(out, "%%f", "%f");
  return out;
}

std::string TMysqlDateFormatParser::ToSqlFormat(std::string_view format) const {
  std::string text = parsetext::ContainsNoCase(format, "ISODATE")
                         ? ToDBFormat("yyyy-mm-ddThh24:mi:ss.fffTZR")
                         : ToDBFormat(format);
  ReplaceAll(text, "Excel DateTime", "%Y-%m-%d %H:%i:%s");
  ReplaceAll(text, "Excel Date", "%Y-%m-%d");
  ReplaceAll(text, "Excel Time", "%H:%i:%s");
  ReplaceAll(text, "%p %h:%i:%s", "%h:%i:%s %p");
  for (std::string_view gone : {" TZR", "TZR", "GMT,", "%w,", "%w "}) ReplaceAll(text, gone, "");
  parsetext::TrimInPlace(text);
  return text;
}

void TMysqlDateFormatParser::InitSpecialFormats() {
  for (const auto& entry : TDateFormatCatalogue::Instance().Entries())
    if (parsetext::ContainsNoCase(entry.Format, "TZR")) AddSpecialFormat(entry.Format);
  for (std::string_view format : {"yyyy-mm-dd hh24:mi:ss.fffffff", "yyyy/mm/dd AM hh:mi:ss",
                                  "yyyy-mm-dd AM hh:mi:ss", "dy, dd mon yyyy"})
    AddSpecialFormat(format);
}

void TMysqlDateFormatParser::ConvertSpecialFormat() {
  std::string& value = Value();
  const std::string& format = Format();
  if (format == "yyyy-mm-dd hh24:mi:ss.fffffff") {
    // str_to_date reads six fraction digits.
    parsetext::DropLastChar(value);
  } else if (format == "yyyy-mm-dd hh24:mi:ss.fffffff TZR") {
    CleanZone();
    parsetext::TrimInPlace(value);
    parsetext::DropLastChar(value);
  } else if (format == "yyyy/mm/dd AM hh:mi:ss" || format == "yyyy-mm-dd AM hh:mi:ss") {
    // str_to_date wants the AM/PM word after the time.
    const std::size_t first = value.find(' ');
    if (first == std::string::npos) return;
    const std::size_t second = value.find(' ', first + 1);
    const std::string word =
        value.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
    parsetext::ReplaceFirst(value, " " + word, "");
    value += " " + word;
  } else if (format == "dy mon dd hh24:mi:ss TZR yyyy") {
    // The year moves before the zone, whatever the zone's length:
    // "Sun Jun 01 03:04:05 +0800 2014" -> "Sun Jun 01 03:04:05 2014 +0800".
    const std::string_view text = TrimBlanks(value);
    const std::size_t yearBlank = text.rfind(' ');
    if (yearBlank == std::string_view::npos) return;
    const std::string_view year = text.substr(yearBlank + 1);
    const std::string_view rest = TrimBlanks(text.substr(0, yearBlank));
    const std::size_t zoneBlank = rest.rfind(' ');
    if (zoneBlank == std::string_view::npos) return;
    std::string moved;
    moved.reserve(value.size() + 1);
    moved.append(rest.substr(0, zoneBlank)).append(" ").append(year).append(" ").append(rest.substr(zoneBlank + 1));
    value = std::move(moved);
  }
  // Other special formats lose their zone in CleanValue.
}

void TMysqlDateFormatParser::CleanValue() {
  CleanMonthNames();
  CleanAmPm();
  CleanIsoDate();
  CleanZone();
  CleanWeekday();
}

}  // namespace larkspan
