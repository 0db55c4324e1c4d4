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

// The canonical text of a date/time value: ftDate "yyyy-mm-dd", ftTime
// "hh:nn:ss", ftDateTime "yyyy-mm-dd hh:nn:ss", ftTimeStamp with the
// fraction after a point, ftTimeStampOffset with the zone's hour and minute
// after a blank. The fraction is written with its leading zeros and without
// trailing ones (".05" for 50 ms, ".0" for none). Empty for other types.
std::string DateTimeFieldText(data::TFieldType type, const data::TDateTimeParts& parts);

// The text a reader hands on for a field of the current row: date/time
// fields in their canonical text, every other field its plain value; a
// null field gives an empty text.
std::string FieldValueToText(const data::TField& field);

// Puts the current local date and time into a file name: "#yyyy#", "#mm#",
// "#dd#", "#hh#", "#mi#" and "#ss#" in any letter case, everywhere (the last
// five with two digits), all from one reading of the clock.
std::string ReplaceDateTokens(std::string_view text);
std::string ReplaceDateTokens(std::string_view text, const std::tm& now);

}  // namespace larkspan
