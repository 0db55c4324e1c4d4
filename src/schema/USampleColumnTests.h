#pragma once

#include <cstddef>
#include <string_view>

#include "parse/UDateFormatDetector.h"

namespace larkspan {

// Tests of one column of sample rows, used to guess field types from the
// values of a source. Each looks at every row's value in the column, skips
// empty values and "N/A" (any case), holds when at least one value was
// looked at and all of them pass, and fails for a column beyond the first
// row's columns.

// Every value is a number in the language-neutral notation: optional
// leading blanks, optional sign, digits, optional "." with fraction digits,
// optional exponent.
bool IsNumericSampleColumn(const TSampleRows& rows, std::size_t column);
// Every value is a 32-bit integer.
bool IsIntegerSampleColumn(const TSampleRows& rows, std::size_t column);
// Every value is a floating-point number (the program's decimal point is
// ".") or a 32-bit integer.
bool IsFloatSampleColumn(const TSampleRows& rows, std::size_t column);
// Some value (empty ones included) is 256 characters or longer.
bool IsLongTextSampleColumn(const TSampleRows& rows, std::size_t column);

// The single-value forms of the tests above.
bool IsNumericText(std::string_view text);
bool IsInt32Text(std::string_view text);
bool IsFloatText(std::string_view text);

}  // namespace larkspan
