/*
 * Chooses a date format for a destination field from sample rows. MatchFormat checks the virtual
 * CanMatch and CanMatchField and needs a parser before calling the virtual MatchFromSample. The
 * base answers false to both checks, so it never matches. TFileDateFormatMatcher accepts every
 * field and filters what file detection finds.
 */
#include "parse/UDateFormatMatcher.h"

#include "parse/UParseText.h"
#include "platform/Utf8.h"

namespace larkspan {

std::string TDateFormatMatcher::MatchFromSample(std::size_t column, const TSampleRows& rows) {
  TDateFormatParser* parser = GetMatcherParser();
  return parser ? parser->DetectFormatFromSample(rows, column) : std::string();
}

bool TDateFormatMatcher::CanMatchField(std::string_view) const { return false; }

std::string TDateFormatMatcher::MatchFormat(std::string_view fieldName, std::size_t column,
                                            const TSampleRows& rows) {
  if (!CanMatch() || !CanMatchField(fieldName) || !GetMatcherParser()) return {};
  return MatchFromSample(column, rows);
}

std::vector<std::string> TDateFormatMatcher::GetFormatChoices() {
  TDateFormatParser* parser = GetMatcherParser();
  return parser ? parser->FormatList() : std::vector<std::string>();
}

std::string TFileDateFormatMatcher::MatchFromSample(std::size_t column, const TSampleRows& rows) {
  TDateFormatParser* parser = GetMatcherParser();
  if (!parser) return {};
  const std::string format = parser->DetectFileFormatFromSample(rows, column);
  // Formats a file cannot name give no format: "Cannot Detect" in any letter case, any Excel
  // serial format, and yyyymm.
  if (SameTextAscii(format, "CANNOT DETECT") || parsetext::ContainsNoCase(format, "EXCEL") ||
      format == "yyyymm")
    return {};
  // The parser's virtual ToDBFormat turns the catalogue name into the destination's own format
  // text.
  return parser->ToDBFormat(format);
}

}  // namespace larkspan
