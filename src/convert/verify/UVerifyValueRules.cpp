/*
 * Turns each compared value into a canonical text form, so that values the server stores equally
 * compare equal as strings. The constructor classifies every write field once from its value class
 * and destination type. SourceForm runs the source text through the writer's load conversion and
 * then shapes it; DestForm shapes the text read back. Shape dispatches to the decimal, float and
 * date-time normalisers. A value that does not parse becomes the unshaped marker plus its raw
 * text, which can only equal the same raw text. The fraction rule given to the constructor decides
 * whether seconds are rounded or truncated.
 */
#include "convert/verify/UVerifyValueRules.h"

#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <stdexcept>

#include "convert/write/USqlCreator.h"
#include "parse/UConvertError.h"
#include "parse/UDateFormatParser.h"
#include "parse/UHexText.h"
#include "parse/UNumberFormatParser.h"
#include "platform/Utf8.h"
#include "schema/UTableStruct.h"

namespace larkspan {
namespace {

// "decimal(10,2) unsigned" -> "decimal", {10, 2}.
struct TDBTypeText {
  std::string Base;
  std::vector<int> Args;
};

// "DECIMAL(10, 2) UNSIGNED" gives "decimal" and {10, 2}. Arguments that are not integers are
// dropped, and without a ')' the rest of the text is read as arguments.
TDBTypeText ReadDBType(std::string_view type) {
  TDBTypeText result;
  const std::string lower = AsciiLower(TrimBlanks(type));
  const std::size_t open = lower.find('(');
  result.Base = std::string(TrimBlanks(std::string_view(lower).substr(0, open)));
  const std::size_t blank = result.Base.find(' ');
  if (blank != std::string::npos) result.Base.resize(blank);
  if (open == std::string::npos) return result;
  const std::size_t close = lower.find(')', open);
  std::string_view args = std::string_view(lower).substr(
      open + 1, close == std::string::npos ? lower.npos : close - open - 1);
  while (!args.empty()) {
    const std::size_t comma = args.find(',');
    long long value = 0;
    if (TryParseInteger(TrimBlanks(args.substr(0, comma)), value))
      result.Args.push_back(static_cast<int>(value));
    if (comma == std::string_view::npos) break;
    args.remove_prefix(comma + 1);
  }
  return result;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads `count` digits at `pos`.
bool ReadDigits(std::string_view text, std::size_t& pos, std::size_t count, int& value) {
  // Succeeds only when exactly count digits are there; pos advances only on success.
  if (pos + count > text.size()) return false;
  value = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const char c = text[pos + i];
    if (!IsDigit(c)) return false;
    value = value * 10 + (c - '0');
  }
  pos += count;
  return true;
}

// Days since 1970-01-01 of a civil date (proleptic Gregorian), and back.
std::int64_t DaysFromCivil(std::int64_t y, int m, int d) {
  // For example, 1970-01-02 gives 1.
  const std::chrono::year_month_day date{std::chrono::year(static_cast<int>(y)),
                                         std::chrono::month(static_cast<unsigned>(m)),
                                         std::chrono::day(static_cast<unsigned>(d))};
  return std::chrono::sys_days(date).time_since_epoch().count();
}

void CivilFromDays(std::int64_t z, std::int64_t& y, int& m, int& d) {
  const std::chrono::year_month_day date{std::chrono::sys_days(std::chrono::days(z))};
  y = static_cast<int>(date.year());
  m = static_cast<int>(static_cast<unsigned>(date.month()));
  d = static_cast<int>(static_cast<unsigned>(date.day()));
}

std::string Padded(std::int64_t value, int width) {
  // Left-pads with zeros to width, so 7 at width 2 is "07"; a longer text is kept as is.
  std::string text = std::to_string(value);
  if (static_cast<int>(text.size()) < width)
    text.insert(0, static_cast<std::size_t>(width) - text.size(), '0');
  return text;
}

std::string FloatText(double value, bool single) {
  char buffer[64];
  const auto result = single
                          ? std::to_chars(buffer, buffer + sizeof buffer, static_cast<float>(value))
                          : std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

std::optional<std::string> FloatForm(std::string_view text, bool single) {
  text = TrimBlanks(text);
  // from_chars rejects a leading '+', so it is dropped first. The whole trimmed text must parse,
  // and "1.50" and "1.5e0" both give "1.5".
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (single) {
    float value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec != std::errc() || result.ptr != text.data() + text.size()) return std::nullopt;
    return FloatText(value, true);
  }
  double value = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  if (result.ec != std::errc() || result.ptr != text.data() + text.size()) return std::nullopt;
  return FloatText(value, false);
}

// A form no comparable value takes: a value that could not be shaped is
// compared as its own text.
constexpr std::string_view kUnshaped = "\x02";
std::string Unshaped(std::string_view value) { return std::string(kUnshaped) + std::string(value); }

}  // namespace

TVerifyValueRules::TVerifyValueRules(TSqlCreator& creator, TFractionRule fractions)
    : creator_(creator), fractions_(fractions) {
  // One classification per write field, indexed like the creator's fields.
  columns_.resize(creator_.FieldCount());
  for (std::size_t i = 0; i < columns_.size(); ++i)
    columns_[i] = ColumnOf(creator_.ValueClass(i), creator_.FieldDBType(i));
}

// The destination's column type decides the form: the writer hands some
// typed columns (a decimal, say) over as text and the server converts them.
TVerifyValueRules::TColumn TVerifyValueRules::ColumnOf(TValueClass valueClass,
                                                       std::string_view dbType) {
  const TDBTypeText type = ReadDBType(dbType);
  const std::string& base = type.Base;
  const int first = type.Args.empty() ? 0 : type.Args.front();
  TColumn column;
  // Binary and Boolean value classes win over any type name. float(p) with p above 24 is double,
  // and float without arguments is single. A Number value class of an unknown type is read as a
  // double, and char drops trailing blanks.
  if (valueClass == TValueClass::Binary) {
    column.Form = TForm::Bytes;
  } else if (valueClass == TValueClass::Boolean) {
    column.Form = TForm::Boolean;
  } else if (base == "decimal" || base == "numeric" || base == "dec" || base == "fixed") {
    column.Form = TForm::Decimal;
    // Decimal keeps the scale, the second argument, so decimal(10) has scale 0. Time and datetime
    // keep their fractional precision, the first argument.
    column.Digits = type.Args.size() > 1 ? type.Args[1] : 0;
  } else if (base == "float") {
    column.Form = first > 24 ? TForm::Double : TForm::Float;
  } else if (base == "double" || base == "real") {
    column.Form = TForm::Double;
  } else if (base == "tinyint" || base == "smallint" || base == "mediumint" || base == "int" ||
             base == "integer" || base == "bigint") {
    column.Form = TForm::Integer;
  } else if (base == "date") {
    column.Form = TForm::Date;
  } else if (base == "time") {
    column.Form = TForm::Time;
    column.Digits = first;
  } else if (base == "datetime" || base == "timestamp") {
    column.Form = TForm::DateTime;
    column.Digits = first;
  } else if (valueClass == TValueClass::Number) {
    column.Form = TForm::Double;
  } else if (base == "char") {
    column.Form = TForm::Char;
  }
  return column;
}

const std::string& TVerifyValueRules::FieldName(std::size_t i) const {
  return creator_.FieldName(i);
}

std::optional<std::string> TVerifyValueRules::SourceForm(std::size_t i, std::string_view value,
                                                         bool isNull, bool& rejected) {
  rejected = false;
  const TColumn& column = columns_.at(i);
  try {
    // The form is built from the value the writer would bind, not from the raw source text.
    const TBindValue& bound = creator_.GetLoadValue(i, value, isNull);
    using enum TBindValue::TKind;
    switch (bound.Kind) {
      case Null:
        return std::nullopt;
      case Boolean:
        return std::string(bound.Boolean ? "1" : "0");
      // Bytes become upper-case hex, to match DestForm's upper-casing of the text read back.
      case Bytes: {
        std::string hex;
        BytesToHexText(bound.Text, hex);
        return AsciiUpper(hex);
      }
      case Text:
      case Number:
        return Shape(column, bound.Text);
      case Date: {
        std::string shaped = Shape(column, bound.Text);
        // A date that the load conversion left unshaped gets a second try through the field's
        // configured date format.
        if (shaped.starts_with(kUnshaped)) {
          if (const std::optional<std::string> read = ReadUnderFieldFormat(i, value))
            shaped = Shape(column, *read);
        }
        return shaped;
      }
    }
  } catch (const EConvertError&) {
    // A conversion error marks the row as one the writer refuses, and the raw value is kept
    // unshaped.
    rejected = true;
  }
  return Unshaped(value);
}

std::optional<std::string> TVerifyValueRules::DestForm(std::size_t i, std::string_view value,
                                                       bool isNull) const {
  if (isNull) return std::nullopt;
  const TColumn& column = columns_.at(i);
  // A boolean read back may be a word known to ReadBooleanWord or a number. A number is rounded to
  // an integer, and anything but 0 is "1": "0.4" gives "0" and "2" gives "1".
  if (column.Form == TForm::Boolean) {
    bool flag = false;
    if (TNumberFormatParser::ReadBooleanWord(value, flag)) return std::string(flag ? "1" : "0");
    const std::optional<std::string> number = DecimalAtScale(value, 0);
    if (number) return std::string(*number == "0" ? "0" : "1");
    return Unshaped(value);
  }
  if (column.Form == TForm::Bytes) return AsciiUpper(value);
  return Shape(column, value);
}

// Returns nullopt when there is no table structure, no format for the field, no registered
// catalogue format, a value that does not fit the format, or a parse error. A success returns the
// parsed value's text for Shape to reshape.
std::optional<std::string> TVerifyValueRules::ReadUnderFieldFormat(std::size_t i,
                                                                   std::string_view value) const {
  TTableStruct* structure = creator_.TableStruct();
  if (!structure) return std::nullopt;
  const std::string format(TrimBlanks(structure->DateFormats.Value(FieldName(i))));
  if (format.empty()) return std::nullopt;
  TDateFormatParser& parser = structure->DateFormatParser();
  // The field's format as the server reads it (str_to_date): a catalogue
  // name, or a dialect text that names one.
  std::string catalogue = format;
  if (parser.FormatReg(catalogue).empty()) catalogue = std::string(parser.DBFormat(format));
  if (catalogue.empty() || parser.FormatReg(catalogue).empty()) return std::nullopt;
  try {
    if (!parser.ValueFitsFormat(value, catalogue)) return std::nullopt;
    return parser.ParseDateTime(value, catalogue).ToText();
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

std::string TVerifyValueRules::Shape(const TColumn& column, std::string_view value) const {
  std::optional<std::string> shaped;
  switch (column.Form) {
    case TForm::Text:
    case TForm::Bytes:
    case TForm::Boolean:
      return std::string(value);
    case TForm::Char: {
      std::size_t end = value.size();
      while (end > 0 && value[end - 1] == ' ') --end;
      return std::string(value.substr(0, end));
    }
    case TForm::Integer:
      shaped = DecimalAtScale(value, 0);
      break;
    case TForm::Decimal:
      shaped = DecimalAtScale(value, column.Digits);
      break;
    case TForm::Float:
      shaped = FloatForm(value, true);
      break;
    case TForm::Double:
      shaped = FloatForm(value, false);
      break;
    case TForm::Date:
      shaped = DateTimeAtPrecision(value, 'D', 0, fractions_);
      break;
    case TForm::DateTime:
      shaped = DateTimeAtPrecision(value, 'S', column.Digits, fractions_);
      break;
    case TForm::Time:
      shaped = DateTimeAtPrecision(value, 'T', column.Digits, fractions_);
      break;
  }
  return shaped ? *shaped : Unshaped(value);
}

// Rounds a decimal text to scale digits after the point. "12.345" at scale 2 gives digits 12345
// with exponent -3, so shift is -1. The dropped 5 rounds up, giving 1235 and then "12.35". "1.5e3"
// at scale 0 shifts by 2 to give "1500". Text left after the number that is not an exponent gives
// nullopt.
std::optional<std::string> TVerifyValueRules::DecimalAtScale(std::string_view text, int scale) {
  text = TrimBlanks(text);
  bool negative = false;
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  std::string digits;
  long long exponent = 0;
  bool point = false;
  bool any = false;
  std::size_t pos = 0;
  for (; pos < text.size(); ++pos) {
    const char c = text[pos];
    if (IsDigit(c)) {
      digits.push_back(c);
      any = true;
      if (point) --exponent;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (!any) return std::nullopt;
  if (pos < text.size()) {
    if (text[pos] != 'e' && text[pos] != 'E') return std::nullopt;
    long long power = 0;
    std::string_view rest = text.substr(pos + 1);
    if (!rest.empty() && rest.front() == '+') rest.remove_prefix(1);
    // Bounding the exponent to ±4000 bounds the number of zeros appended.
    if (!TryParseInteger(rest, power) || power > 4000 || power < -4000) return std::nullopt;
    exponent += power;
  }
  // digits * 10^(exponent + scale) as a whole number, rounded half away
  // from zero.
  const long long shift = exponent + scale;
  if (shift >= 0) {
    digits.append(static_cast<std::size_t>(shift), '0');
  } else {
    const std::size_t drop = static_cast<std::size_t>(-shift);
    // Only the first dropped digit decides rounding, and the sign is applied afterwards, so halves
    // round away from zero. When more digits are dropped than exist, as with "5e-3" at scale 0,
    // the value is below half a unit and is not rounded.
    const bool up = drop <= digits.size() && digits[digits.size() - drop] >= '5';
    digits.resize(drop >= digits.size() ? 0 : digits.size() - drop);
    if (digits.empty()) digits = "0";
    if (up) {
      std::size_t k = digits.size();
      while (k > 0 && digits[k - 1] == '9') digits[--k] = '0';
      if (k == 0)
        digits.insert(digits.begin(), '1');
      else
        ++digits[k - 1];
    }
  }
  const std::size_t first = digits.find_first_not_of('0');
  digits = first == std::string::npos ? "0" : digits.substr(first);
  const std::size_t width = static_cast<std::size_t>(scale) + 1;
  if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
  if (scale > 0) digits.insert(digits.size() - static_cast<std::size_t>(scale), 1, '.');
  // A value that rounds to zero loses its sign: "-0.004" at scale 2 gives "0.00".
  if (negative && digits.find_first_not_of("0.") != std::string::npos) digits.insert(0, 1, '-');
  return digits;
}

// kind 'D' is a date, 'S' a date and time, 'T' a time. The text is "YYYY-MM-DD", an optional ' '
// or 'T', then "H[HH]:MM[:SS][.fraction]". A time alone is accepted for 'T', and fraction digits
// past the ninth are ignored.
std::optional<std::string> TVerifyValueRules::DateTimeAtPrecision(std::string_view text, char kind,
                                                                  int fractionDigits,
                                                                  TFractionRule rule) {
  text = TrimBlanks(text);
  std::size_t pos = 0;
  bool hasDate = false;
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  if (text.size() >= 10 && text[4] == '-' && text[7] == '-') {
    if (!ReadDigits(text, pos, 4, year) || text[pos++] != '-' || !ReadDigits(text, pos, 2, month) ||
        text[pos++] != '-' || !ReadDigits(text, pos, 2, day))
      return std::nullopt;
    hasDate = true;
    if (pos < text.size() && (text[pos] == ' ' || text[pos] == 'T')) ++pos;
  }
  // Nanoseconds into the day.
  std::int64_t nanos = 0;
  if (pos < text.size()) {
    std::size_t start = pos;
    while (pos < text.size() && IsDigit(text[pos])) ++pos;
    const std::size_t hourDigits = pos - start;
    pos = start;
    // Up to three hour digits are allowed, so a time can exceed 24 hours.
    if (hourDigits < 1 || hourDigits > 3 || !ReadDigits(text, pos, hourDigits, hour))
      return std::nullopt;
    if (pos >= text.size() || text[pos++] != ':' || !ReadDigits(text, pos, 2, minute))
      return std::nullopt;
    if (pos < text.size() && text[pos] == ':') {
      ++pos;
      if (!ReadDigits(text, pos, 2, second)) return std::nullopt;
    }
    std::int64_t fraction = 0;
    int fractionLength = 0;
    if (pos < text.size() && text[pos] == '.') {
      ++pos;
      for (; pos < text.size() && IsDigit(text[pos]); ++pos) {
        if (fractionLength < 9) {
          fraction = fraction * 10 + (text[pos] - '0');
          ++fractionLength;
        }
      }
    }
    if (pos != text.size()) return std::nullopt;
    for (int k = fractionLength; k < 9; ++k) fraction *= 10;
    nanos =
        ((static_cast<std::int64_t>(hour) * 60 + minute) * 60 + second) * 1000000000LL + fraction;
  } else if (!hasDate) {
    return std::nullopt;
  }
  // The date is checked only for month 1-12 and day 1-31.
  if (hasDate && (month < 1 || month > 12 || day < 1 || day > 31)) return std::nullopt;
  if (kind == 'D') {
    // The time part, if any, must still parse but is dropped.
    if (!hasDate) return std::nullopt;
    return Padded(year, 4) + "-" + Padded(month, 2) + "-" + Padded(day, 2);
  }
  const int digits = fractionDigits < 0 ? 0 : (fractionDigits > 9 ? 9 : fractionDigits);
  std::int64_t unit = 1;
  // unit is nanoseconds per last kept digit. "12:00:00.4567" at 2 digits has unit 10^7 and rest
  // 6700000; Round gives .46, Truncate gives .45.
  for (int k = digits; k < 9; ++k) unit *= 10;
  const std::int64_t rest = nanos % unit;
  nanos -= rest;
  if (rule == TFractionRule::Round && rest * 2 >= unit) nanos += unit;
  std::int64_t days = hasDate ? DaysFromCivil(year, month, day) : 0;
  constexpr std::int64_t kDay = 86400LL * 1000000000LL;
  if (kind == 'S') {
    if (!hasDate) return std::nullopt;
    // Rounding can carry past midnight: "2020-12-31 23:59:59.9996" at 3 digits under Round becomes
    // "2021-01-01 00:00:00.000". A 'T' value does not wrap, so its hours can pass 24.
    days += nanos / kDay;
    nanos %= kDay;
  }
  std::string result;
  if (kind == 'S') {
    std::int64_t y = 0;
    int m = 0, d = 0;
    CivilFromDays(days, y, m, d);
    result = Padded(y, 4) + "-" + Padded(m, 2) + "-" + Padded(d, 2) + " ";
  }
  const std::int64_t seconds = nanos / 1000000000LL;
  result += Padded(seconds / 3600, 2) + ":" + Padded(seconds / 60 % 60, 2) + ":" +
            Padded(seconds % 60, 2);
  if (digits > 0) result += "." + Padded((nanos % 1000000000LL) / unit, digits);
  return result;
}

}  // namespace larkspan
