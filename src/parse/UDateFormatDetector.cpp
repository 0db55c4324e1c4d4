/*
 * Detect normalises a copy of the value: it trims it, upper-cases ASCII and removes one level of
 * double, then single, quotes. It returns the first catalogue format whose expression matches that
 * copy. Failing that, the three Excel serial entries are tried on the value as given, and
 * otherwise the answer is Cannot Detect.
 */
#include "parse/UDateFormatDetector.h"

#include "parse/UParseText.h"

namespace larkspan {

TDateFormatDetector::TDateFormatDetector() : catalogue_(TDateFormatCatalogue::Instance()) {}

std::string_view TDateFormatDetector::Detect(std::string_view value) {
  normalized_.assign(value);
  parsetext::TrimInPlace(normalized_);
  parsetext::ToUpperAscii(normalized_);
  parsetext::DequoteInPlace(normalized_, '"');
  parsetext::DequoteInPlace(normalized_, '\'');
  for (const auto& entry : catalogue_.Entries())
    if (entry.Regex.Matches(normalized_, match_)) return entry.Format;
  // Serial numbers as the value came, before giving up.
  for (std::string_view excel : {kExcelDateTime, kExcelDate, kExcelTime}) {
    const TDateFormatEntry* entry = catalogue_.Find(excel);
    if (entry && entry->Regex.Matches(value, match_)) return entry->Format;
  }
  return kCannotDetect;
}

}  // namespace larkspan
