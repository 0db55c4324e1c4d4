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
  // integer value" (EConvertError) for an nfHex text that is not
  // hexadecimal digits (blanks around them allowed) or is beyond 64 bits;
  // a hexadecimal number is written as its exact decimal integer.
  std::string NormalizeNumber(std::string_view text, TNumberFormat format,
                              std::string_view kind) const;
  // The same into `out`, whose storage is reused from value to value.
  void NormalizeNumber(std::string_view text, TNumberFormat format, std::string_view kind,
                       std::string& out) const;

  // Whether the text reads as a number written in `format` (blanks and one
  // level of enclosing quotes aside): thousands separators only between
  // whole groups of digits (1,234,567 or 12,34,567; 1.234,5 in a decimal
  // comma column), boolean words in a boolean column. A column's format is
  // fixed by its first value, so a later value written another way ("12.5"
  // in a decimal comma column, which the rewrite would read as 125) must be
  // refused rather than read as another number. Hexadecimal and NumberInt/
  // NumberLong texts are left to their readers and to IsNumberLiteral.
  bool ReadsAsNumber(std::string_view text, TNumberFormat format) const;

  // The boolean words in any letter case, blanks around them aside:
  // "true", "y", "yes", "是" read as true, "false", "n", "no", "否" as false.
  static bool ReadBooleanWord(std::string_view text, bool& value);

  // A plain decimal number: an optional sign, digits with at most one
  // decimal point ("5.", ".5" included), an optional exponent. Only such a
  // text may stand unquoted in a statement.
  static bool IsNumberLiteral(std::string_view text);

 private:
  // The comma rule: a comma followed by decimals, not by thousands.
  bool IsDecimalComma(std::string_view text) const;
  bool IsNethedland(std::string_view text) const;
  static void NethedlandRewrite(std::string_view text, std::string& out);

  char decimalSeparator_;
};

}  // namespace larkspan
