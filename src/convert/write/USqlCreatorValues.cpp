// TSqlCreator: what a value becomes, as a literal or as a parameter.
#include "convert/write/USqlCreator.h"

#include "db/UDBHelper.h"
#include "parse/UConvertError.h"
#include "parse/UDateFormatParser.h"
#include "parse/UHexText.h"
#include "parse/UValueTextUtil.h"
#include "platform/Utf8.h"
#include "schema/UTableStruct.h"

namespace larkspan {

namespace {

constexpr std::string_view kNull = "null";

// The texts that stand for NULL in a number field.
bool IsNullNumber(std::string_view value) {
  // Trimmed and compared with letter case aside, so " NaN ", "N/A" and a blank value all count as
  // NULL.
  const std::string_view key = TrimBlanks(value);
  for (std::string_view word : {"", "-", "--", "null", "n/a", "na", "nan"})
    if (SameTextAscii(key, word)) return true;
  return false;
}

bool IsNullBoolean(std::string_view value) {
  const std::string_view key = TrimBlanks(value);
  // A blank value or "N/A" in any letter case is NULL; words such as "null" are caught earlier by
  // the general checks.
  return key.empty() || SameTextAscii(key, "N/A");
}

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// The name of a wrapper such as NumberInt or NumberLong.
bool IsWrapperName(std::string_view name) {
  // Must start with a letter, then letters or digits only: "NumberInt" and "Int32" qualify, "3x"
  // and "_x" do not.
  if (name.empty() || !IsLetter(name.front())) return false;
  for (char c : name)
    if (!IsLetter(c) && !(c >= '0' && c <= '9')) return false;
  return true;
}

bool IsHexBytes(std::string_view hex) {
  // An empty text passes, as zero bytes.
  return hex.size() % 2 == 0 && hex.find_first_not_of("0123456789ABCDEFabcdef") == hex.npos;
}

bool IsZeroNumber(std::string_view number) {
  // Only the mantissa is checked: "0.00e5" and "-0.0" are zero, "1e0" is not. The caller has
  // already checked that the text is a number literal.
  for (char c : number) {
    if (c == 'e' || c == 'E') break;
    if (c >= '1' && c <= '9') return false;
  }
  return true;
}

}  // namespace

bool TSqlCreator::IsNullValue(const TWriteField& field, std::string_view value) const {
  // Compared whole and untrimmed, letter case aside, and only when the field has a null text.
  return field.HasNullText && SameTextAscii(value, field.NullText);
}

bool TSqlCreator::IsNullDate(std::string_view value) {
  static constexpr std::string_view kZeroDates[] = {"",
                                                    "-",
                                                    "--",
                                                    "1899-12-31",
                                                    "1899-12-31 00:00:00",
                                                    "1900-01-01",
                                                    "1900-01-01 00:00:00",
                                                    "0000-00-00 00:00:00.0",
                                                    "00-00-0000",
                                                    "0/0/0 0:0:0.0"};
  const std::string_view key = TrimBlanks(value);
  // The zero dates must match exactly after trimming, while "null" and "N/A" below ignore letter
  // case.
  for (std::string_view zero : kZeroDates)
    if (key == zero) return true;
  return SameTextAscii(key, "null") || SameTextAscii(key, "N/A");
}

const std::string& TSqlCreator::FormatDateValue(std::size_t i, std::string_view value) {
  const TWriteField& field = fields_.at(i);
  TDateFormatParser& parser = Structure().DateFormatParser();
  // An empty format skips the fit check and leaves the value to NormalizeValue as it stands.
  if (!field.DateFormat.empty() && !parser.ValueFitsFormat(value, field.DateFormat)) {
    throw EConvertError(QuoteValueForMessage(value) + " is not a date in the format " +
                        field.DateFormat + " (field " + field.Name + ")");
  }
  return parser.NormalizeValue(value, field.DateFormat);
}

void TSqlCreator::ParseNumber(std::size_t i, std::string_view value, std::string_view kind,
                              std::string& out) {
  // The format for field i is fixed by that field's first value. "SQL" produces literal text and
  // "DB" a bound parameter.
  numberFormats_.ParseNumber(i, value, kind, out);
}

std::string TSqlCreator::ParseNumber(std::size_t i, std::string_view value, std::string_view kind) {
  std::string out;
  ParseNumber(i, value, kind, out);
  return out;
}

std::string_view TSqlCreator::NumberText(std::string_view value) {
  const std::string_view key = TrimBlanks(value);
  const std::size_t open = key.find('(');
  // With no opening bracket the original, untrimmed value is returned.
  if (open == std::string_view::npos) return value;
  const std::size_t close = key.find(')', open + 1);
  // "NumberInt(5)" -> "5", while "(5)" (no wrapper name) and "f(1)x" (text after the bracket) are
  // returned unchanged. The inner text is not trimmed here.
  if (close == std::string_view::npos || !IsWrapperName(key.substr(0, open)) ||
      !TrimBlanks(key.substr(close + 1)).empty())
    return value;
  return key.substr(open + 1, close - open - 1);
}

bool TSqlCreator::ReadBoolean(const TWriteField& field, std::string_view value) const {
  bool result = false;
  if (TNumberFormatParser::ReadBooleanWord(value, result)) return result;
  const std::string_view number = TrimBlanks(value);
  // Any number literal is accepted: "2" -> true and "0.0" -> false; anything else raises the error
  // below.
  if (TNumberFormatParser::IsNumberLiteral(number)) return !IsZeroNumber(number);
  throw EConvertError(QuoteValueForMessage(value) + " is not a valid boolean value (field " +
                      field.Name + ")");
}

void TSqlCreator::CheckHex(const TWriteField& field, std::string_view hex) {
  if (!IsHexBytes(hex)) {
    throw EConvertError(QuoteValueForMessage(hex) +
                        " is not binary data in hexadecimal digits (field " + field.Name + ")");
  }
}

void TSqlCreator::HexToBytes(std::string_view hex, std::string& bytes) {
  if (!HexTextToBytes(hex, bytes))
    throw EConvertError(QuoteValueForMessage(hex) + " is not binary data in hexadecimal digits");
}

void TSqlCreator::RenderValue(TSqlTemplate& statement, std::size_t i, std::string_view value,
                              bool isNull) {
  const TWriteField& field = fields_.at(i);
  // Set is cleared first, so if a conversion below throws, the field stays unset and the template
  // refuses the row.
  TSqlTemplate::TFieldValue& target = statement.values_.at(i);
  target.Set = false;
  target.ReplacesExpression = false;
  std::string& literal = target.Literal;
  literal.clear();
  const auto setNull = [&] {
    // A null date takes its conversion function with it.
    literal.assign(kNull);
    // A null date must drop its str_to_date wrapper too; for a bare placeholder the literal is
    // used either way.
    target.ReplacesExpression = true;
    target.Set = true;
  };
  // These checks apply to every class, so even a text field writes NULL for a null flag, a null
  // word or its own null text.
  if (isNull || IsNullText(value) || IsNullValue(field, value)) return setNull();
  switch (field.Class) {
    case TValueClass::Date: {
      // Zero dates count as NULL before the format check, so "1900-01-01" becomes NULL even when
      // it fits the format.
      if (IsNullDate(value)) return setNull();
      const std::string& date = FormatDateValue(i, value);
      literal.push_back('\'');
      // The dialect helper escapes the text, so quotes inside a value cannot end the literal.
      helper_->AppendEscaped(literal, date);
      literal.push_back('\'');
      break;
    }
    case TValueClass::Boolean:
      if (IsNullBoolean(value)) return setNull();
      literal.push_back(ReadBoolean(field, value) ? '1' : '0');
      break;
    case TValueClass::Number:
      if (IsNullNumber(value)) return setNull();
      // The normalised digits go straight into the literal, unquoted.
      ParseNumber(i, NumberText(value), "SQL", literal);
      break;
    case TValueClass::Binary:
      CheckHex(field, value);
      // The digits are checked first, and only then does the helper build the dialect's binary
      // literal from them.
      helper_->AppendBinaryLiteral(literal, value);
      break;
    case TValueClass::Text:
    case TValueClass::TextLob:
      literal.push_back('\'');
      helper_->AppendEscaped(literal, value);
      literal.push_back('\'');
      break;
  }
  // Reached only when nothing above threw, so Set marks a complete literal.
  target.Set = true;
}

const TBindValue& TSqlCreator::GetBindValue(std::size_t i, std::string_view value, bool isNull) {
  return ReadValue(i, value, isNull, "DB");
}

const TBindValue& TSqlCreator::GetLoadValue(std::size_t i, std::string_view value, bool isNull) {
  // Numbers as RenderValue writes them, so that both paths store the same.
  return ReadValue(i, value, isNull, "SQL");
}

const TBindValue& TSqlCreator::ReadValue(std::size_t i, std::string_view value, bool isNull,
                                         std::string_view numberKind) {
  const TWriteField& field = fields_.at(i);
  // Each field reuses its own text, so a view for field i stays valid until the next read of that
  // same field.
  std::string& text = bindTexts_.at(i);
  // bindValue_ is one shared object, reset to Null on every call; the caller must use it before
  // reading the next field.
  bindValue_ = TBindValue{};
  if (isNull || IsNullText(value) || IsNullValue(field, value)) return bindValue_;
  using enum TBindValue::TKind;
  switch (field.Class) {
    case TValueClass::Date:
      if (IsNullDate(value)) return bindValue_;
      // Copied into the field's own text, so the returned view depends only on bindTexts_.
      text.assign(FormatDateValue(i, value));
      bindValue_.Kind = Date;
      bindValue_.Text = text;
      break;
    case TValueClass::Boolean:
      if (IsNullBoolean(value)) return bindValue_;
      bindValue_.Boolean = ReadBoolean(field, value);
      bindValue_.Kind = Boolean;
      break;
    case TValueClass::Number:
      if (IsNullNumber(value)) return bindValue_;
      ParseNumber(i, NumberText(value), numberKind, text);
      bindValue_.Kind = Number;
      bindValue_.Text = text;
      break;
    case TValueClass::Binary:
      // Decoding checks the digits: no second pass over a large value.
      if (!HexTextToBytes(value, text)) CheckHex(field, value);
      bindValue_.Kind = Bytes;
      bindValue_.Text = text;
      break;
    case TValueClass::Text:
    case TValueClass::TextLob:
      bindValue_.Kind = Text;
      // The caller's own text, not copied.
      bindValue_.Text = value;
      break;
  }
  return bindValue_;
}

}  // namespace larkspan
