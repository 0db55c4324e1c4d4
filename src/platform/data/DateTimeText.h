#pragma once

#include <string>
#include <string_view>

#include "platform/data/Driver.h"

namespace larkspan::data {

// Reads "yyyy-mm-dd", "hh:nn:ss[.f...]", "yyyy-mm-dd hh:nn:ss[.f...]" and
// either followed by " +hh:mm" / "-hh:mm" (a 'T' may separate date and
// time). Fraction digits beyond nine are ignored. False when the text has
// none of these shapes.
bool ParseDateTimeText(std::string_view text, TDateTimeParts& parts);

// Rewrites a server's date/time text into the layer's canonical form: the
// fraction without trailing zeros (and without the point when it is zero),
// a blank before an offset. Texts of another shape are left unchanged.
void NormalizeDateTimeText(std::string& text);

}  // namespace larkspan::data
