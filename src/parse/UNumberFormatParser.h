#pragma once

#include <string>
#include <string_view>

namespace larkspan {

// The textual number formats a source column may hold. The names are the
// ones the run log shows.
enum class TNumberFormat {
  nfUndefined,   // not yet detected
  nfNethedland,  // decimal comma, optional trailing minus: 1.234,5 or 12,5-
  nfBoolean,     // boolean words
  nfHex,         // hexadecimal digits with at least one letter
  nfDollar,      // leading "$" or "US$"
  nfNumberInt,   // NumberInt(...)
  nfNumberLong,  // NumberLong(...)
  nfNormal,      // anything else
};

// "nfNormal" and so on.
std::string_view NumberFormatName(TNumberFormat format);

// Classifies number texts and rewrites them into a form that either goes
// straight into SQL text (kind "SQL") or converts with the program's
// string-to-number routines (kind "DB"). Stateless apart from the decimal
// separator, which the program fixes to "." (texts go to SQL and to C
// conversions, both of which read a point).
class TNumberFormatParser {
public:
  explicit TNumberFormatParser(char decimalSeparator = '.') : decimalSeparator_(decimalSeparator) {}

  char DecimalSeparator() const { return decimalSeparator_; }

  TNumberFormat DetectNumberFormat(std::string_view text) const;

  // Any kind other than "DB" is "SQL". Raises "'<text>' is not a valid
  // integer value" for an nfHex text that is not hexadecimal digits (blanks
  // around them allowed) or is beyond 64 bits.
  std::string NormalizeNumber(std::string_view text, TNumberFormat format, std::string_view kind) const;

private:
  // The comma rule: a comma followed by decimals, not by thousands.
  bool IsDecimalComma(std::string_view text) const;
  bool IsNethedland(std::string_view text) const;
  std::string NethedlandRewrite(std::string_view text) const;

  char decimalSeparator_;
};

}  // namespace larkspan
