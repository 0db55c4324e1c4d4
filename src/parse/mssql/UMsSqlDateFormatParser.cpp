/*
 * Adapts the shared date format parser to SQL Server. ToDBFormat rewrites catalogue format names
 * into the server's spelling. InitSpecialFormats lists the formats whose values are not passed
 * through as they are. ConvertSpecialFormat rebuilds such a value as a year-month-day text from
 * its parts and then sets rebuilt_. The next CleanValue call only clears that flag, so the flag
 * works only when CleanValue runs after ConvertSpecialFormat for the same value.
 */
#include "parse/mssql/UMsSqlDateFormatParser.h"

#include <cstdio>

#include "parse/UParseText.h"

namespace larkspan {

// Initialize is called from the derived constructor body, where virtual calls reach this class's
// overrides such as InitSpecialFormats; from a base constructor they would not.
TMsSqlDateFormatParser::TMsSqlDateFormatParser() : TDateFormatParser(TDeferInit{}) { Initialize(); }

std::string TMsSqlDateFormatParser::ToDBFormat(std::string_view format) const {
  std::string text(format);
  // Example: "dd.mm.yyyy hh24:mi:ss.fff" becomes "dd.mm.yyyy hh:mi:ss.nnn", since every f turns
  // into n.
  parsetext::ReplaceAll(text, "hh24", "hh");
  parsetext::ReplaceAll(text, "f", "n");
  return text;
}

void TMsSqlDateFormatParser::InitSpecialFormats() {
  for (std::string_view format :
       {"dd/mm/yyyy", "dd.mm.yyyy", "dd-mm-yyyy", "dd.mm.yyyy.", "yy.mm.dd", "yy/mm/dd", "dd/mm/yy",
        "dd.mm.yy", "dd-mm-yy", "mm/dd/yy", "mm-dd-yy", "mm.dd.yyyy hh24.mi.ss",
        "dd.mm.yyyy hh24:mi:ss", "yyyy_mm_dd_hh24:mi:ss", "yyyy_mm_dd hh24:mi:ss",
        "yyyy_mm_dd hh24_mi_ss", "yyyy mm dd hh24:mi:ss", "dd.mm.yyyy. hh24:mi:ss",
        "dd/mm/yyyy hh24.mi", "dd-mm-yy hh24:mi", "yyyymmddhh24miss", "yyyymm", "yyyy-mm",
        "yyyy:mm:dd", "yyyy:mm:dd hh24:mi:ss", "yyyy:mm:dd hh24:mi:ssTZR",
        "yyyy-mm-dd-hh24.mi.ss.ffffff", "yyyy/mm/dd AM hh:mi:ss", "dd/mm/yyyy hh:mi:ss AM",
        "mm/dd/yy hh:mi AM", "mm/dd/yy hh:mi:ss AM", "mm/dd/yy hh24:mi:ss", "dd mon yy",
        "dd-mon-yy", "dd mon yyyy", "dd mon yyyy hh24:mi:ss:fff", "dy, dd mon yyyy",
        "dy, dd mon yyyy hh24:mi:ss TZR", "dy mon dd yyyy hh24:mi:ss GMTTZR",
        "dy mon dd hh24:mi:ss TZR yyyy", "dd/mon/yyyy:hh24:mi:ss TZR", "yyyy-mm-dd hh24:mi:ss UTC"})
    AddSpecialFormat(format);
}

void TMsSqlDateFormatParser::ConvertSpecialFormat() {
  // Rebuilt from the parts the format's expression reads, so that one-digit
  // days and months, month names, 12-hour clocks and zones all come out as
  // yyyy-mm-dd[ hh:mi:ss[.fraction]]. A value that does not fit its format
  // is left for the server to refuse.
  const TDateFormatEntry* entry = TDateFormatCatalogue::Instance().Find(Format());
  TDateParts parts;
  // On any of these early returns rebuilt_ stays false, so CleanValue cleans the original value
  // instead: the format has no catalogue entry, the value does not read against it, or no month
  // was read (Month below 1).
  if (!entry || !ReadParts(Value(), *entry, parts) || parts.Month < 1) return;
  char buffer[96];
  // Example: "5/3/2014" under "dd/mm/yyyy" comes out as "2014-03-05"; with a time, the seconds are
  // added, and any fraction digits follow after a point.
  if (parts.HasTime)
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", parts.Year, parts.Month,
                  parts.Day, parts.Hour, parts.Minute, parts.Second);
  else
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", parts.Year, parts.Month, parts.Day);
  std::string rebuilt = buffer;
  if (!parts.Fraction.empty()) rebuilt.append(".").append(parts.Fraction);
  Value() = std::move(rebuilt);
  rebuilt_ = true;
}

void TMsSqlDateFormatParser::CleanValue() {
  if (rebuilt_) {
    rebuilt_ = false;
    return;
  }
  CleanMonthNames();
  CleanMonthNumbers();
  CleanAmPm();
  CleanIsoDate();
  CleanZone();
  CleanWeekday();
}

}  // namespace larkspan
