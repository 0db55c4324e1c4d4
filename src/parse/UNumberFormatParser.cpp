#include "parse/UNumberFormatParser.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <span>

#include "parse/UConvertError.h"
#include "parse/UParseText.h"
#include "platform/Utf8.h"

namespace larkspan {

namespace {

constexpr std::string_view kTrueWords[] = {"true", "y", "yes", "是"};
constexpr std::string_view kFalseWords[] = {"false", "n", "no", "否"};

bool IsWordOf(std::string_view trimmed, std::span<const std::string_view> words) {
  for (std::string_view word : words)
    if (SameTextAscii(trimmed, word)) return true;
  return false;
}

bool IsTrueWord(std::string_view trimmed) { return IsWordOf(trimmed, kTrueWords); }

bool IsBooleanWord(std::string_view trimmed) {
  return IsTrueWord(trimmed) || IsWordOf(trimmed, kFalseWords);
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
    return EConvertError("'" + std::string(text) + "' is not a valid integer value");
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

void AppendInteger(std::string& out, std::int64_t value) {
  char buffer[24];
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
  (void)error;  // 24 characters always hold a 64-bit integer
  out.append(buffer, end);
}

void EraseAll(std::string& text, char c) { std::erase(text, c); }

void ReplaceAllChars(std::string& text, char from, char to) {
  for (char& c : text)
    if (c == from) c = to;
}

// "1.5-" becomes "-1.5" (blanks around it dropped); a text with another
// minus, or the minus alone, stays as it is. Works in place.
void MoveTrailingMinus(std::string& text) {
  const std::string_view trimmed = TrimBlanks(text);
  if (trimmed.size() < 2 || !trimmed.ends_with('-')) return;
  const std::string_view body = trimmed.substr(0, trimmed.size() - 1);
  if (body.find('-') != std::string_view::npos) return;
  const std::size_t start = static_cast<std::size_t>(body.data() - text.data());
  const std::size_t length = body.size();
  text.erase(start + length);
  text.erase(0, start);
  text.insert(text.begin(), '-');
}

bool AllDigits(std::string_view text) {
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

// Takes an exponent (e or E, an optional sign, digits) off the end of the
// text; false when what follows the e is no exponent.
bool DropExponent(std::string_view& text) {
  const std::size_t e = text.find_first_of("eE");
  if (e == std::string_view::npos) return true;
  std::string_view power = text.substr(e + 1);
  if (!power.empty() && (power.front() == '+' || power.front() == '-')) power.remove_prefix(1);
  if (power.empty() || !AllDigits(power)) return false;
  text = text.substr(0, e);
  return true;
}

// Blanks, then one level of enclosing single and then double quotes, then
// blanks again: what NormalizeNumber takes off.
std::string_view Unwrapped(std::string_view text) {
  text = TrimBlanks(text);
  for (char quote : {'\'', '"'}) {
    if (text.size() >= 2 && text.front() == quote && text.back() == quote)
      text = text.substr(1, text.size() - 2);
  }
  return TrimBlanks(text);
}

// Digits without separators, or grouped by `separator` into thousands
// (1,234,567) or the Indian way (12,34,567): the first group 1 to 3 digits,
// the last 3, those between all 3, or all 2 after a first group of 1 or 2.
bool IsIntegerPart(std::string_view text, char separator) {
  const std::size_t firstEnd = text.find(separator);
  if (firstEnd == std::string_view::npos) return !text.empty() && AllDigits(text);
  const std::size_t lastStart = text.rfind(separator) + 1;
  const std::string_view first = text.substr(0, firstEnd);
  const std::string_view last = text.substr(lastStart);
  if (first.empty() || first.size() > 3 || !AllDigits(first) || last.size() != 3 ||
      !AllDigits(last))
    return false;
  if (lastStart == firstEnd + 1) return true;
  const std::string_view middle = text.substr(firstEnd + 1, lastStart - firstEnd - 2);
  const std::size_t width = std::min(middle.find(separator), middle.size());
  if (width != 3 && !(width == 2 && first.size() <= 2)) return false;
  for (std::size_t start = 0; start <= middle.size(); start += width + 1) {
    const std::string_view group = middle.substr(start, width);
    if (group.size() != width || !AllDigits(group)) return false;
    if (start + width < middle.size() && middle[start + width] != separator) return false;
  }
  return true;
}

// A number with an optional sign (leading, or a trailing minus), an integer
// part grouped by `separator`, an optional fraction after `decimal` and,
// when allowed, an exponent.
bool IsGroupedNumber(std::string_view text, char separator, char decimal, bool exponent) {
  if (!text.empty() && (text.front() == '+' || text.front() == '-'))
    text.remove_prefix(1);
  else if (text.size() > 1 && text.back() == '-')
    text.remove_suffix(1);
  if (exponent && !DropExponent(text)) return false;
  const std::size_t point = text.find(decimal);
  const std::string_view integer = text.substr(0, point);
  const std::string_view fraction =
      point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
  if (!AllDigits(fraction)) return false;
  if (integer.empty()) return !fraction.empty();
  return IsIntegerPart(integer, separator);
}

}  // namespace

std::string_view NumberFormatName(TNumberFormat format) {
  switch (format) {
    case TNumberFormat::nfUndefined:
      return "nfUndefined";
    case TNumberFormat::nfNethedland:
      return "nfNethedland";
    case TNumberFormat::nfBoolean:
      return "nfBoolean";
    case TNumberFormat::nfHex:
      return "nfHex";
    case TNumberFormat::nfDollar:
      return "nfDollar";
    case TNumberFormat::nfNumberInt:
      return "nfNumberInt";
    case TNumberFormat::nfNumberLong:
      return "nfNumberLong";
    case TNumberFormat::nfNormal:
      return "nfNormal";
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
  if (IsBooleanWord(trimmed)) return TNumberFormat::nfBoolean;
  if (IsHexText(text)) return TNumberFormat::nfHex;
  if (trimmed.starts_with("$") || trimmed.starts_with("US$")) return TNumberFormat::nfDollar;
  if (trimmed.starts_with("NumberInt")) return TNumberFormat::nfNumberInt;
  if (trimmed.starts_with("NumberLong")) return TNumberFormat::nfNumberLong;
  return TNumberFormat::nfNormal;
}

void TNumberFormatParser::NethedlandRewrite(std::string_view text, std::string& out) {
  if (text.ends_with('-')) {
    out.push_back('-');
    out.append(text.substr(0, text.find('-')));
  } else {
    out.assign(text);
  }
  EraseAll(out, '.');
  ReplaceAllChars(out, ',', '.');
}

std::string TNumberFormatParser::NormalizeNumber(std::string_view text, TNumberFormat format,
                                                 std::string_view kind) const {
  std::string result;
  NormalizeNumber(text, format, kind, result);
  return result;
}

void TNumberFormatParser::NormalizeNumber(std::string_view text, TNumberFormat format,
                                          std::string_view kind, std::string& result) const {
  const bool db = kind == "DB";
  const bool commaLocale = decimalSeparator_ == ',';
  result.clear();
  switch (format) {
    case TNumberFormat::nfNethedland:
      if (db || !commaLocale)
        NethedlandRewrite(TrimBlanks(text), result);
      else
        result.assign(text);
      break;
    case TNumberFormat::nfBoolean:
      result.push_back(IsTrueWord(TrimBlanks(text)) ? '1' : '0');
      break;
    case TNumberFormat::nfHex:
      // Exactly, never through a floating-point number.
      AppendInteger(result, ReadHex(text));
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
      const std::string_view opening =
          format == TNumberFormat::nfNumberInt ? "NumberInt(" : "NumberLong(";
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
  if (!db && decimalSeparator_ != ' ' && !commaLocale)
    ReplaceAllChars(result, '.', decimalSeparator_);
  parsetext::DequoteInPlace(result, '\'');
  parsetext::DequoteInPlace(result, '"');
  parsetext::TrimInPlace(result);
}

bool TNumberFormatParser::ReadsAsNumber(std::string_view text, TNumberFormat format) const {
  const std::string_view body = Unwrapped(text);
  switch (format) {
    case TNumberFormat::nfNethedland:
      return IsGroupedNumber(body, '.', ',', false);
    case TNumberFormat::nfBoolean:
      return IsBooleanWord(TrimBlanks(text));
    case TNumberFormat::nfDollar: {
      std::string_view amount = body;
      if (amount.starts_with("US$"))
        amount.remove_prefix(3);
      else if (amount.starts_with('$'))
        amount.remove_prefix(1);
      return IsGroupedNumber(amount, ',', '.', true);
    }
    case TNumberFormat::nfNormal:
    case TNumberFormat::nfUndefined:
      return IsGroupedNumber(body, ',', '.', true);
    case TNumberFormat::nfHex:
    case TNumberFormat::nfNumberInt:
    case TNumberFormat::nfNumberLong:
      return true;
  }
  return false;
}

bool TNumberFormatParser::ReadBooleanWord(std::string_view text, bool& value) {
  const std::string_view trimmed = TrimBlanks(text);
  if (IsTrueWord(trimmed)) {
    value = true;
    return true;
  }
  if (IsWordOf(trimmed, kFalseWords)) {
    value = false;
    return true;
  }
  return false;
}

bool TNumberFormatParser::IsNumberLiteral(std::string_view text) {
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) text.remove_prefix(1);
  if (!DropExponent(text)) return false;
  const std::size_t point = text.find('.');
  const std::string_view integer = text.substr(0, point);
  const std::string_view fraction =
      point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
  return AllDigits(integer) && AllDigits(fraction) && (!integer.empty() || !fraction.empty());
}

}  // namespace larkspan
