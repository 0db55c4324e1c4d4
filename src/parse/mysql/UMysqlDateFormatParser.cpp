#include "parse/mysql/UMysqlDateFormatParser.h"

#include <algorithm>
#include <vector>

#include "parse/UParseText.h"
#include "platform/Utf8.h"

namespace larkspan {

using parsetext::ReplaceAll;

namespace {

// str_to_date reads at most six fraction digits and refuses the rest; a
// value without a fraction of more digits stays as it is.
void CutFractionToSixDigits(std::string& value) {
  const std::size_t point = value.rfind('.');
  if (point == std::string::npos || value.size() - point - 1 <= 6) return;
  if (value.find_first_not_of("0123456789", point + 1) != std::string::npos) return;
  value.erase(point + 7);
}

// The words of a text parted by runs of blanks.
std::vector<std::string_view> BlankSeparatedWords(std::string_view text) {
  constexpr std::string_view kBlanks = " \t\r\n\v\f";
  std::vector<std::string_view> words;
  for (std::size_t start = text.find_first_not_of(kBlanks); start != std::string_view::npos;) {
    const std::size_t end = std::min(text.find_first_of(kBlanks, start), text.size());
    words.push_back(text.substr(start, end - start));
    start = text.find_first_not_of(kBlanks, end);
  }
  return words;
}

}  // namespace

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
  // str_to_date refuses %p unless the hour is read on the 12-hour clock.
  if (text.find("%p") != std::string::npos) ReplaceAll(text, "%H", "%h");
  // A month alone is read as its first day (the values get "01" appended),
  // since servers refuse or keep a day 0.
  if (text == "%Y%m") text = "%Y%m%d";
  if (text == "%Y-%m") text = "%Y-%m-%d";
  return text;
}

void TMysqlDateFormatParser::InitSpecialFormats() {
  for (const auto& entry : TDateFormatCatalogue::Instance().Entries())
    if (parsetext::ContainsNoCase(entry.Format, "TZR")) AddSpecialFormat(entry.Format);
  for (std::string_view format : {"yyyy-mm-dd hh24:mi:ss.fffffff", "yyyy/mm/dd AM hh:mi:ss",
                                  "yyyy-mm-dd AM hh:mi:ss", "dy, dd mon yyyy"})
    AddSpecialFormat(format);
  // Beyond the list: the format every "%Y-%m-%d %H:%i:%s.%f" field resolves
  // to, whose values may carry up to nine fraction digits, and the formats
  // without a day.
  for (std::string_view format : {"yyyy-mm-dd hh24:mi:ss.fffffffff", "yyyymm", "yyyy-mm"})
    AddSpecialFormat(format);
}

void TMysqlDateFormatParser::ConvertSpecialFormat() {
  std::string& value = Value();
  const std::string& format = Format();
  if (format == "yyyy-mm-dd hh24:mi:ss.fffffff" || format == "yyyy-mm-dd hh24:mi:ss.fffffffff") {
    CutFractionToSixDigits(value);
  } else if (format == "yyyy-mm-dd hh24:mi:ss.fffffff TZR") {
    CleanZone();
    parsetext::TrimInPlace(value);
    CutFractionToSixDigits(value);
    zoneRemoved_ = true;
  } else if (format == "yyyymm" || format == "yyyy-mm") {
    const TDateFormatEntry* entry = TDateFormatCatalogue::Instance().Find(format);
    TDateParts parts;
    if (entry && ReadParts(value, *entry, parts)) value += format == "yyyymm" ? "01" : "-01";
  } else if (format == "yyyy/mm/dd AM hh:mi:ss" || format == "yyyy-mm-dd AM hh:mi:ss") {
    // str_to_date wants the AM/PM word after the time: the value's three
    // words are date, AM/PM word and time, whatever blanks part them.
    const std::vector<std::string_view> words = BlankSeparatedWords(value);
    if (words.size() != 3) return;
    std::string moved;
    moved.reserve(value.size());
    moved.append(words[0]).append(" ").append(words[2]).append(" ").append(words[1]);
    value = std::move(moved);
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
  if (!zoneRemoved_) CleanZone();
  zoneRemoved_ = false;
  CleanWeekday();
}

}  // namespace larkspan
