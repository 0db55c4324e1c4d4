#pragma once

#include <string>
#include <string_view>

#include "platform/data/Driver.h"

namespace larkspan::data {

// The date and time texts of both providers, in one place.

// Reads "yyyy-mm-dd", "[-]h[hh]:nn:ss[.f...]", "yyyy-mm-dd hh:nn:ss[.f...]"
// and the date-time followed by " +hh:mm" / "-hh:mm" (a 'T' may separate
// date and time). Times may have up to three hour digits and a sign
// (MySQL TIME spans -838:59:59 to 838:59:59); the sign belongs to the whole
// time: "-00:30:00" is Negative with Minute 30. Fraction digits beyond nine
// are ignored; a point must be followed by at least one digit. Zero dates
// give zero parts. False when the text has none of these shapes.
bool ParseDateTimeText(std::string_view text, TDateTimeParts& parts);

// The canonical form of a text that ends with its fraction: trailing zeros
// dropped, and the point too when nothing else is left. A view into the
// same text, so the row loop copies nothing.
std::string_view TrimFractionZeros(std::string_view text);

// The canonical form of any date/time text a server sends: a year of fewer
// than four digits padded ("999-12-31" as "0999-12-31"), the fraction as
// TrimFractionZeros makes it, a blank before an offset kept. Texts of
// another shape are left unchanged.
void NormalizeDateTimeText(std::string& text);

}  // namespace larkspan::data
