#pragma once

#include <string>
#include <string_view>

namespace larkspan {

// Flags kept as texts in name=value lists are written "-1" and "0".
inline const char* BoolToFlagText(bool value) { return value ? "-1" : "0"; }

// "True"/"False" in any letter case, or an integer where any value but 0 is
// true; anything else, the empty text included, is false.
bool FlagTextToBool(std::string_view text);

// The same reading, but tells whether the text was a boolean text at all.
bool TryFlagTextToBool(std::string_view text, bool& value);

}  // namespace larkspan
