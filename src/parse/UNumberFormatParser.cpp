#include "parse/UNumberFormatParser.h"

#include <cstdint>
#include <stdexcept>

#include "parse/UParseText.h"
#include "platform/Utf8.h"

namespace larkspan {

namespace {

bool IsBooleanWord(std::string_view trimmedLower) {
  for (std::string_view word : {"true", "false", "y", "n", "yes", "no", "是", "否"})
    if (trimmedLower == word) return true;
  return false;
}

bool IsTrueWord(std::string_view trimmedLower) {
  for (std::string_view word : {"true", "y", "yes", "是"})
    if (trimmedLower == word) return true;
  return false;
}

bool IsHexText(std::string_view text) {
  if (text.empty()) return false;
  bool letter = false;
  for (char c : text) {
    if (c >= 'A' && c <= 'F')
      letter = true;
    else if (c < '0' || c > '9')
      return false;
  }
  return letter;
}

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Read as a 64-bit integer as the hexadecimal integer reader does: 16 digits
// at most, the top bit giving a negative number. The column's first value
// fixed the format, so a later value may be anything: only hexadecimal
// digits (blanks around them aside) are read, never a point, sign or letter.
std::int64_t ReadHex(std::string_view text) {
  const auto invalid = [text] {
    return std::invalid_argument("'" + std::string(text) + "' is not a valid integer value");
  };
  std::string_view digits = TrimBlanks(text);
  if (digits.empty()) throw invalid();
  while (digits.size() > 1 && digits.front() == '0') digits.remove_prefix(1);
  if (digits.size() > 16) throw invalid();
  std::uint64_t value = 0;
  for (char c : digits) {
    const int digit = HexDigitValue(c);
    if (digit < 0) throw invalid();
    value = value * 16 + static_cast<std::uint64_t>(digit);
  }
  return static_cast<std::int64_t>(value);
}

void EraseAll(std::string& text, char c) { std::erase(text, c); }

void ReplaceAllChars(std::string& text, char from, char to) {
  for (char& c : text)
    if (c == from) c = to;
}

// "1.5-" becomes "-1.5" (blanks around it dropped); a text with another
// minus, or the minus alone, stays as it is.
void MoveTrailingMinus(std::string& text) {
  const std::string_view trimmed = TrimBlanks(text);
  if (trimmed.size() < 2 || !trimmed.ends_with('-')) return;
  const std::string_view body = trimmed.substr(0, trimmed.size() - 1);
  if (body.find('-') != std::string_view::npos) return;
  text = "-" + std::string(body);
}

}  // namespace

std::string_view NumberFormatName(TNumberFormat format) {
  switch (format) {
    case TNumberFormat::nfUndefined: return "nfUndefined";
    case TNumberFormat::nfNethedland: return "nfNethedland";
    case TNumberFormat::nfBoolean: return "nfBoolean";
    case TNumberFormat::nfHex: return "nfHex";
    case TNumberFormat::nfDollar: return "nfDollar";
    case TNumberFormat::nfNumberInt: return "nfNumberInt";
    case TNumberFormat::nfNumberLong: return "nfNumberLong";
    case TNumberFormat::nfNormal: return "nfNormal";
  }
  return "nfUndefined";
}

bool TNumberFormatParser::IsDecimalComma(std::string_view text) const {
  const std::size_t comma = text.find(',');
  if (comma == std::string_view::npos || comma + 1 == text.size()) return false;
  const std::string_view after = text.substr(comma + 1);
  // Points stand as thousands separators only before a decimal comma: a
  // point after the comma makes the comma a thousands separator (1,234.50).
  if (after.find('.') != std::string_view::npos) return false;
  if (Utf8Length(after) == 3) return text.substr(0, comma) == "0" || decimalSeparator_ == ',';
  return after.find(',') == std::string_view::npos;
}

bool TNumberFormatParser::IsNethedland(std::string_view text) const {
  // Padding (a CHAR column) is no part of the number.
  text = TrimBlanks(text);
  if (text.ends_with('-')) {
    // A trailing minus after a decimal point negates that number (1.5-,
    // 1,234.50-); only a number without a point, or with a decimal comma,
    // is written the Dutch way.
    const std::string_view body = text.substr(0, text.size() - 1);
    return body.find('.') == std::string_view::npos || IsDecimalComma(body);
  }
  return IsDecimalComma(text);
}

TNumberFormat TNumberFormatParser::DetectNumberFormat(std::string_view text) const {
  if (IsNethedland(text)) return TNumberFormat::nfNethedland;
  const std::string_view trimmed = TrimBlanks(text);
  if (IsBooleanWord(AsciiLower(trimmed))) return TNumberFormat::nfBoolean;
  if (IsHexText(text)) return TNumberFormat::nfHex;
  if (trimmed.starts_with("$") || trimmed.starts_with("US$")) return TNumberFormat::nfDollar;
  if (trimmed.starts_with("NumberInt")) return TNumberFormat::nfNumberInt;
  if (trimmed.starts_with("NumberLong")) return TNumberFormat::nfNumberLong;
  return TNumberFormat::nfNormal;
}

std::string TNumberFormatParser::NethedlandRewrite(std::string_view text) const {
  std::string result;
  if (text.ends_with('-')) {
    result.reserve(text.size());
    result.push_back('-');
    result.append(text.substr(0, text.find('-')));
  } else {
    result.assign(text);
  }
  EraseAll(result, '.');
  ReplaceAllChars(result, ',', '.');
  return result;
}

std::string TNumberFormatParser::NormalizeNumber(std::string_view text, TNumberFormat format,
                                                 std::string_view kind) const {
  const bool db = kind == "DB";
  const bool commaLocale = decimalSeparator_ == ',';
  std::string result;
  switch (format) {
    case TNumberFormat::nfNethedland:
      result = (db || !commaLocale) ? NethedlandRewrite(TrimBlanks(text)) : std::string(text);
      break;
    case TNumberFormat::nfBoolean:
      result.push_back(IsTrueWord(AsciiLower(TrimBlanks(text))) ? '1' : '0');
      break;
    case TNumberFormat::nfHex:
      result = parsetext::FormatGeneralFloat(static_cast<double>(ReadHex(text)));
      break;
    case TNumberFormat::nfDollar: {
      const std::size_t dollar = text.find('$');
      result.assign(text.substr(dollar + 1));
      // Dollar amounts group thousands with commas ($1,234.50), which neither
      // SQL text nor the number reader accepts.
      if (db || !commaLocale) EraseAll(result, ',');
      break;
    }
    case TNumberFormat::nfNumberInt:
    case TNumberFormat::nfNumberLong: {
      const std::string_view opening = format == TNumberFormat::nfNumberInt ? "NumberInt(" : "NumberLong(";
      const std::size_t pos = text.find(opening);
      result.assign(pos == std::string_view::npos ? text : text.substr(pos + opening.size()));
      if (result.ends_with(')')) result.pop_back();
      break;
    }
    case TNumberFormat::nfNormal:
    case TNumberFormat::nfUndefined:
      result.assign(text);
      MoveTrailingMinus(result);
      if (!db && commaLocale)
        ReplaceAllChars(result, '.', ',');
      else
        EraseAll(result, ',');
      break;
  }
  if (!db && decimalSeparator_ != ' ' && !commaLocale) ReplaceAllChars(result, '.', decimalSeparator_);
  parsetext::DequoteInPlace(result, '\'');
  parsetext::DequoteInPlace(result, '"');
  parsetext::TrimInPlace(result);
  return result;
}

}  // namespace larkspan
