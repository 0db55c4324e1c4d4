#include "parse/UDateFormatParser.h"

#include <charconv>
#include <cstdio>

#include "parse/UParseText.h"
#include "platform/Utf8.h"

namespace larkspan {

namespace {

constexpr std::string_view kAutoDetect = "Auto Detect";
constexpr std::string_view kDetectPerRecord = "detect per record";
constexpr std::string_view kIsoDateOpening = "ISODate(\"";

// A zone offset at the end of a value.
const TRegExpr& ZoneAtEnd() {
  static const TRegExpr regex(R"([+|-]?(2[0-4]|1[0-9]|0?[0-9]):?([0-5]?[0-9])?$)");
  return regex;
}

// The offset an ISODate text may end in. It must carry its sign and both
// its hour and minute digits: anything looser reads the end of a time
// without a zone ("03:04:05") or of a date ("06-01") as an offset.
const TRegExpr& IsoOffsetAtEnd() {
  static const TRegExpr regex(R"([+-]\d{2}:?\d{2}$)");
  return regex;
}

bool IsExcelFormat(std::string_view format) {
  return format == kExcelDateTime || format == kExcelDate || format == kExcelTime;
}

int DigitsToInt(std::string_view digits) {
  int value = 0;
  std::from_chars(digits.data(), digits.data() + digits.size(), value);
  return value;
}

// The first three digits of a fraction, filled with zeros: .5 -> 500.
int FractionToMilliseconds(std::string_view digits) {
  int ms = 0;
  for (std::size_t i = 0; i < 3; ++i)
    ms = ms * 10 + (i < digits.size() && digits[i] >= '0' && digits[i] <= '9' ? digits[i] - '0' : 0);
  return ms;
}

// Blanks around the value and one level of enclosing double, then single
// quotes go, as detection takes them off.
void TrimAndUnquote(std::string& text) {
  parsetext::TrimInPlace(text);
  parsetext::DequoteInPlace(text, '"');
  parsetext::DequoteInPlace(text, '\'');
}

// The value as detection sees it.
void NormalizeForDetection(std::string& text) {
  TrimAndUnquote(text);
  parsetext::ToUpperAscii(text);
}

// An AM/PM word in English or in the locale; an empty designator never counts.
bool IsDesignator(std::string_view word, std::string_view english, std::string_view locale) {
  return !word.empty() && (SameTextAscii(word, english) || (!locale.empty() && SameTextAscii(word, locale)));
}

}  // namespace

TDateFormatParser::TDateFormatParser() : TDateFormatParser(TDeferInit{}) { Initialize(); }

TDateFormatParser::TDateFormatParser(TDeferInit) : catalogue_(TDateFormatCatalogue::Instance()) {}

TDateFormatParser::~TDateFormatParser() = default;

void TDateFormatParser::Initialize() {
  BuildTables();
  InitSpecialFormats();
}

void TDateFormatParser::BuildTables() {
  dbFormats_.clear();
  dbFormatIndex_.clear();
  for (const auto& entry : catalogue_.Entries()) {
    std::string dialect = ToDBFormat(entry.Format);
    // A text several formats share keeps its first place and names the last.
    const auto it = dbFormatIndex_.find(dialect);
    if (it != dbFormatIndex_.end()) {
      dbFormats_[it->second].second = entry.Format;
    } else {
      dbFormatIndex_.emplace(dialect, dbFormats_.size());
      dbFormats_.emplace_back(std::move(dialect), entry.Format);
    }
  }
  dbFormatEntries_.assign(dbFormats_.size(), {});
  for (const auto& entry : catalogue_.Entries())
    dbFormatEntries_[dbFormatIndex_.find(ToDBFormat(entry.Format))->second].push_back(&entry);
  formatList_.clear();
  formatList_.emplace_back(kAutoDetect);
  for (const auto& [dialect, format] : dbFormats_) formatList_.push_back(dialect);
}

std::string TDateFormatParser::ToDBFormat(std::string_view format) const { return std::string(format); }

std::string TDateFormatParser::ToSqlFormat(std::string_view format) const { return std::string(format); }

void TDateFormatParser::InitSpecialFormats() {}
void TDateFormatParser::ConvertSpecialFormat() {}
void TDateFormatParser::CleanValue() {}

void TDateFormatParser::AddSpecialFormat(std::string_view format) {
  if (!IsSpecialFormat(format)) specialFormats_.emplace_back(format);
}

bool TDateFormatParser::IsSpecialFormat(std::string_view format) const {
  return InList(specialFormats_, format);
}

bool TDateFormatParser::InList(const std::vector<std::string>& list, std::string_view text) {
  for (const auto& item : list)
    if (item == text) return true;
  return false;
}

std::string_view TDateFormatParser::RegPartName(std::string_view partText) const {
  return TDateFormatCatalogue::PartName(partText);
}

std::string_view TDateFormatParser::FormatReg(std::string_view format) const {
  const TDateFormatEntry* entry = catalogue_.Find(format);
  return entry ? std::string_view(entry->Expression) : std::string_view();
}

std::string_view TDateFormatParser::DBFormat(std::string_view dialectFormat) const {
  const auto it = dbFormatIndex_.find(dialectFormat);
  return it == dbFormatIndex_.end() ? std::string_view() : std::string_view(dbFormats_[it->second].second);
}

void TDateFormatParser::SetLocaleTranslator(TDateLocaleTranslator translator) {
  translator_ = std::move(translator);
  ClearCaches();
}

std::string TDateFormatParser::GetDefaultDBFormat() const { return ToDBFormat("yyyy-mm-dd hh24:mi:ss"); }

void TDateFormatParser::ClearCaches() {
  monthNameCache_.clear();
  ampmCache_.clear();
}

std::string_view TDateFormatParser::DetectFormat(std::string_view value) {
  ClearCaches();
  return detector_.Detect(value);
}

std::string TDateFormatParser::DetectDBFormat(std::string_view value) {
  std::string result = ToDBFormat(DetectFormat(value));
  if (SameTextAscii(result, kCannotDetect)) return GetDefaultDBFormat();
  return result;
}

std::string TDateFormatParser::DetectFormatFromSample(const TSampleRows& rows, std::size_t column) {
  if (rows.empty() || rows.front().size() < column + 1) return GetDefaultDBFormat();
  std::string_view detected;
  for (const auto& row : rows) {
    if (column >= row.size()) continue;
    const std::string& value = row[column];
    if (value.empty() || SameTextAscii(value, "N/A")) continue;
    detected = DetectFormat(value);
  }
  // The last usable value decides, readable or not.
  if (detected.empty() || SameTextAscii(detected, kCannotDetect)) return GetDefaultDBFormat();
  return ToDBFormat(detected);
}

std::string TDateFormatParser::DetectFileFormatFromSample(const TSampleRows& rows, std::size_t column) {
  std::string result = "CANNOT DETECT";
  if (rows.empty() || rows.front().size() < column + 1) return result;
  for (const auto& row : rows) {
    if (column >= row.size() || row[column].empty()) continue;
    result.assign(DetectFormat(row[column]));
  }
  return result;
}

const std::string& TDateFormatParser::NormalizeValue(std::string_view value, std::string_view formatName) {
  // The clean-up cuts and moves parts by position, so it starts from the
  // text that detection matched, not from blanks or quotes around it.
  value_.assign(value);
  TrimAndUnquote(value_);
  if (value_.empty()) return value_;
  formatName_.assign(formatName);
  if (SameTextAscii(formatName, kDetectPerRecord)) {
    format_.assign(detector_.Detect(value));
  } else {
    const std::string_view format = DBFormat(formatName);
    format_.assign(format.empty() ? formatName : format);
  }
  if (IsSpecialFormat(format_))
    ConvertSpecialFormat();
  else if (IsExcelFormat(format_))
    ExcelToText();
  CleanValue();
  return value_;
}

bool TDateFormatParser::ValueFitsFormat(std::string_view value, std::string_view formatName) {
  if (SameTextAscii(formatName, kDetectPerRecord)) return detector_.Detect(value) != kCannotDetect;
  if (const auto it = dbFormatIndex_.find(formatName); it != dbFormatIndex_.end()) {
    for (const TDateFormatEntry* entry : dbFormatEntries_[it->second])
      if (EntryReads(value, *entry)) return true;
    return false;
  }
  if (const TDateFormatEntry* entry = catalogue_.Find(formatName)) return EntryReads(value, *entry);
  return true;
}

bool TDateFormatParser::EntryReads(std::string_view value, const TDateFormatEntry& entry) {
  if (IsExcelFormat(entry.Format) || entry.Format == kIsoDate) {
    // Serial numbers are checked for range when they are converted.
    if (entry.Regex.Matches(value, match_)) return true;
    subject_.assign(value);
    NormalizeForDetection(subject_);
    return entry.Regex.Matches(subject_, match_);
  }
  TDateParts parts;
  return ReadParts(value, entry, parts) && IsValidDate(parts.Year, parts.Month, parts.Day) &&
         parts.Hour <= 23 && parts.Minute <= 59 && parts.Second <= 59;
}

void TDateFormatParser::ExcelToText() {
  // Read as detection reads it: a quoted serial number is still a number.
  subject_.assign(value_);
  NormalizeForDetection(subject_);
  double serial = 0;
  if (!parsetext::ReadDecimal(subject_, serial)) serial = 0;
  const TDateTimeValue dt = SerialToDateTime(serial);
  char buffer[96];
  if (serial < 1)
    std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", dt.Hour, dt.Minute, dt.Second);
  else if (value_.find('.') != std::string::npos)
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", dt.Year, dt.Month, dt.Day,
                  dt.Hour, dt.Minute, dt.Second);
  else
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", dt.Year, dt.Month, dt.Day);
  value_.assign(buffer);
}

// Clean-up steps -------------------------------------------------------------

void TDateFormatParser::CleanMonthNames() {
  bool apply = InList(monthNameCache_, format_);
  if (!apply && parsetext::ContainsNoCase(format_, "MON") && translator_.HasLocaleMonth(value_)) {
    monthNameCache_.push_back(format_);
    apply = true;
  }
  if (apply) translator_.ToEnglishMonths(value_);
}

void TDateFormatParser::CleanMonthNumbers() {
  if (parsetext::ContainsNoCase(format_, "MON")) translator_.MonthNamesToNumbers(value_);
}

void TDateFormatParser::CleanAmPm() {
  bool apply = InList(ampmCache_, format_);
  if (!apply && format_.find("AM") != std::string::npos && translator_.HasLocaleAMPM(value_)) {
    ampmCache_.push_back(format_);
    apply = true;
  }
  if (apply) translator_.ToEnglishAMPM(value_);
}

void TDateFormatParser::CleanIsoDate() {
  if (format_.find(kIsoDate) == std::string::npos) return;
  const std::size_t open = value_.find(kIsoDateOpening);
  if (open == std::string::npos) return;
  const std::size_t start = open + kIsoDateOpening.size();
  const std::size_t end = value_.find("\")", start);
  value_ = value_.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

void TDateFormatParser::CleanZone() {
  if (format_.find(kIsoDate) != std::string::npos) {
    // ISODate texts end in the UTC designator or an offset, which no dialect
    // format reads, or in nothing of the kind.
    if (value_.ends_with('Z') || value_.ends_with('z'))
      value_.pop_back();
    else if (IsoOffsetAtEnd().Find(value_, match_))
      value_.erase(match_.Start(0));
    return;
  }
  if (format_.find("TZR") == std::string::npos) return;
  if (ZoneAtEnd().Find(value_, match_)) value_.erase(match_.Start(0), match_.End(0) - match_.Start(0));
  for (std::string_view zone : {"GMT", "UTC"}) {
    if (value_.ends_with(zone)) value_.erase(value_.find(zone));
  }
}

void TDateFormatParser::CleanWeekday() {
  if (format_.find("dy") == std::string::npos) return;
  const char separator = format_.find("dy,") != std::string::npos ? ',' : ' ';
  const std::size_t pos = value_.find(separator);
  if (pos != std::string::npos) value_.erase(0, pos + 1);
  parsetext::TrimInPlace(value_);
}

// Parsing --------------------------------------------------------------------

bool TDateFormatParser::ReadParts(std::string_view value, const TDateFormatEntry& entry, TDateParts& parts) {
  // The parts come from the text as written: upper-casing is for matching
  // only, and a locale's month names keep their own letter case.
  std::string_view source = value;
  if (!entry.Regex.Matches(value, match_)) {
    subject_.assign(value);
    TrimAndUnquote(subject_);
    upperSubject_.assign(subject_);
    parsetext::ToUpperAscii(upperSubject_);  // same length: the positions hold
    if (!entry.Regex.Matches(upperSubject_, match_)) return false;
    source = subject_;
  }
  parts = TDateParts{};
  int century = -1, year2 = -1;
  std::string_view ampm;
  for (std::size_t i = 0; i < entry.Roles.size(); ++i) {
    if (!match_.HasGroup(i + 1)) continue;
    const std::size_t start = match_.Start(i + 1);
    const std::string_view text = TrimBlanks(source.substr(start, match_.End(i + 1) - start));
    switch (entry.Roles[i]) {
      case TDateGroupRole::Ignore: break;
      case TDateGroupRole::Century: century = DigitsToInt(text); break;
      case TDateGroupRole::Year4: parts.Year = DigitsToInt(text); break;
      case TDateGroupRole::Year2: year2 = DigitsToInt(text); break;
      case TDateGroupRole::Month: parts.Month = DigitsToInt(text); break;
      case TDateGroupRole::MonthWord:
        monthText_.assign(text);
        translator_.MonthNamesToNumbers(monthText_);
        // "june" reads as "6e": the number in front is the month.
        if (!parsetext::ReadLeadingInt(monthText_, parts.Month)) parts.Month = 0;
        break;
      case TDateGroupRole::Day: parts.Day = DigitsToInt(text); break;
      case TDateGroupRole::Hour:
        parts.Hour = DigitsToInt(text);
        parts.HasTime = true;
        break;
      case TDateGroupRole::Minute: parts.Minute = DigitsToInt(text); break;
      case TDateGroupRole::Second: parts.Second = DigitsToInt(text); break;
      case TDateGroupRole::Fraction: parts.Fraction = text; break;
      case TDateGroupRole::AmPm: ampm = text; break;
    }
  }
  // A two-digit year without its century is read as MySQL's %y reads it
  // (00-69 -> 2000-2069, 70-99 -> 1970-1999), so that a value parsed here
  // and one converted by the server's str_to_date are the same date.
  if (year2 >= 0) parts.Year = (century >= 0 ? century * 100 : (year2 < 70 ? 2000 : 1900)) + year2;
  // Only the format's own AM/PM word counts: "PM" or "AM" elsewhere in the
  // value (a weekday "Sam", a zone name) says nothing about the clock.
  if (IsDesignator(ampm, "PM", translator_.LocalePM()) && parts.Hour >= 1 && parts.Hour <= 11)
    parts.Hour += 12;
  else if (IsDesignator(ampm, "AM", translator_.LocaleAM()) && parts.Hour == 12)
    parts.Hour = 0;
  return true;
}

TDateTimeValue TDateFormatParser::ParseDateTime(std::string_view value, std::string_view format) {
  const TDateFormatEntry* entry = catalogue_.Find(format);
  if (!entry) return {};
  if (format == kIsoDate) return ParseIsoDate(value);
  if (IsExcelFormat(format)) {
    // Serial day numbers carry no parts to read: they are counted.
    double serial = 0;
    if (!entry->Regex.Matches(value, match_)) {
      subject_.assign(value);
      NormalizeForDetection(subject_);
      if (!entry->Regex.Matches(subject_, match_)) return {};
    }
    if (!parsetext::ReadDecimal(match_.Group(0), serial)) return {};
    return SerialToDateTime(serial);
  }
  TDateParts parts;
  if (!ReadParts(value, *entry, parts)) return {};
  return EncodeDateTime(parts.Year, parts.Month, parts.Day, parts.Hour, parts.Minute, parts.Second,
                        FractionToMilliseconds(parts.Fraction));
}

TDateTimeValue TDateFormatParser::ParseIsoDate(std::string_view value) {
  const std::size_t open = value.find(kIsoDateOpening);
  if (open == std::string_view::npos) return {};
  std::string_view inner = value.substr(open + kIsoDateOpening.size());
  inner = inner.substr(0, inner.find("\")"));
  const std::string text(inner);
  const std::string_view format = detector_.Detect(text);
  if (format == kIsoDate || format == kCannotDetect) return {};
  return ParseDateTime(text, format);
}

}  // namespace larkspan
