#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace larkspan {

class TSqlCreator;
enum class TValueClass;

// How fractional seconds beyond a column's precision are stored.
enum class TFractionRule { Round, Truncate };

// Brings a source value and the value read back from the destination into
// one comparable form per write field, so that what the writer converts on
// purpose is not taken for a difference, and what the server changed is.
//
// The source side goes through the writer's own creator (GetLoadValue):
// null texts, zero dates, booleans, number formats and binary digits are
// decided exactly as when the row was written. Both sides are then brought
// to the destination column's type: numbers at the column's scale (float
// and double as the server's float or double), dates and times at the
// column's fractional precision (rounded or truncated as the server does;
// a date in the field's own date format read under that format),
// CHAR without trailing blanks, bytes as upper-case hexadecimal digits.
class TVerifyValueRules {
 public:
  // The creator is the writer's, prepared by its run (not owned).
  TVerifyValueRules(TSqlCreator& creator, TFractionRule fractions);

  std::size_t FieldCount() const { return columns_.size(); }
  const std::string& FieldName(std::size_t i) const;

  // The comparable form; nullopt for NULL. `rejected` is set when the
  // writer refuses the value (the row went to the bad-records file).
  std::optional<std::string> SourceForm(std::size_t i, std::string_view value, bool isNull,
                                        bool& rejected);
  std::optional<std::string> DestForm(std::size_t i, std::string_view value, bool isNull) const;

  // A number text at `scale` decimals, rounded half away from zero, as
  // "[-]digits[.digits]"; nullopt when the text is no number.
  static std::optional<std::string> DecimalAtScale(std::string_view text, int scale);
  // A date, time or date-time text ("yyyy-mm-dd", "hh:mm:ss[.f]" or both,
  // a "T" between them) in the column's form at `fractionDigits`; nullopt
  // when the text is none of those.
  static std::optional<std::string> DateTimeAtPrecision(std::string_view text, char kind,
                                                        int fractionDigits, TFractionRule rule);

 private:
  enum class TForm {
    Text,
    Char,
    Integer,
    Decimal,
    Float,
    Double,
    Boolean,
    Date,
    DateTime,
    Time,
    Bytes
  };
  struct TColumn {
    TForm Form = TForm::Text;
    int Digits = 0;  // decimal scale or fractional second digits
  };

  // A date in the field's own date format, as "yyyy-mm-dd hh:nn:ss.zzz".
  std::optional<std::string> ReadUnderFieldFormat(std::size_t i, std::string_view value) const;
  static TColumn ColumnOf(TValueClass valueClass, std::string_view dbType);
  std::string Shape(const TColumn& column, std::string_view value) const;

  TSqlCreator& creator_;
  TFractionRule fractions_;
  std::vector<TColumn> columns_;
};

}  // namespace larkspan
