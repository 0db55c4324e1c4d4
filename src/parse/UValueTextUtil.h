#pragma once

#include <ctime>
#include <string>
#include <string_view>

#include "platform/data/Driver.h"
#include "platform/data/FieldType.h"

namespace larkspan {

namespace data {
class TField;
}

// The texts that stand for SQL NULL in every field: "null" and "(null)".
bool IsNullText(std::string_view value);
// The texts that stand for NULL in number fields (and in date fields of the
// batch strategy): empty, "-", "--" and "N/A" in any letter case.
bool IsNullNumberText(std::string_view value);

// The canonical texts of date/time values, the same for every server and
// locale, so that the writers read them back exactly:
//   ftDate             "yyyy-mm-dd"
//   ftTime             "hh:nn:ss[.f...]"   (a negative MySQL time: "-hhh:nn:ss")
//   ftDateTime,
//   ftTimeStamp        "yyyy-mm-dd hh:nn:ss[.f...]"
//   ftTimeStampOffset  "yyyy-mm-dd hh:nn:ss[.f...] +hh:mm" (or " -hh:mm")
// Years have four digits ("0001"). The fraction has `fractionDigits` digits
// (the column's precision: ".003" for 3 ms in a datetime, ".0000000" for a
// whole second in a datetime2(7)); it grows beyond that only when the value
// holds more digits than the column declares, so no digit is ever lost, and
// it is left out when it has no digit. Writes into `out`, whose memory is
// reused (the readers call this for every value).
void FormatDateTimeText(data::TFieldType type, const data::TDateTimeParts& parts, int fractionDigits,
                        std::string& out);
// The same as a new text; empty for a type that is not a date/time type.
std::string DateTimeFieldText(data::TFieldType type, const data::TDateTimeParts& parts,
                              int fractionDigits = 0);

// The text a reader hands on for a field of the current row: date/time
// fields in their canonical text with as many fraction digits as the
// column's scale, every other field its plain value; a null field gives an
// empty text. A date/time value the data layer cannot split into its parts
// fails with the column's name and the value, rather than going on in
// another form.
void FieldValueToText(const data::TField& field, std::string& out);
std::string FieldValueToText(const data::TField& field);

// Puts the current local date and time into a file name: "#yyyy#", "#mm#",
// "#dd#", "#hh#", "#mi#" and "#ss#" in any letter case, everywhere (the last
// five with two digits), all from one reading of the clock.
std::string ReplaceDateTokens(std::string_view text);
std::string ReplaceDateTokens(std::string_view text, const std::tm& now);

}  // namespace larkspan
