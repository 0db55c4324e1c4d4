/*
 * Reads flag texts as booleans: "true" or "false" in any ASCII letter case, or an optionally
 * signed decimal integer that is true unless zero.
 */
#include "platform/FlagText.h"

#include <charconv>

#include "platform/Utf8.h"

namespace larkspan {

bool TryFlagTextToBool(std::string_view text, bool& value) {
  text = TrimBlanks(text);
  if (SameTextAscii(text, "true")) {
    value = true;
    return true;
  }
  if (SameTextAscii(text, "false")) {
    value = false;
    return true;
  }
  std::string_view digits = text;
  // from_chars takes no '+', so the sign is dropped here; the sign cannot change whether the
  // number is zero.
  if (digits.starts_with('-') || digits.starts_with('+')) digits.remove_prefix(1);
  if (digits.empty()) return false;
  long long number = 0;
  // Example: "-1" leaves digits "1" and gives true, "+0" gives false, and "1x" fails the end check
  // and returns false.
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  if (end != digits.data() + digits.size()) return false;
  // Overlong digit strings still name a non-zero integer.
  value = error == std::errc::result_out_of_range || number != 0;
  return error == std::errc() || error == std::errc::result_out_of_range;
}

bool FlagTextToBool(std::string_view text) {
  bool value = false;
  return TryFlagTextToBool(text, value) && value;
}

}  // namespace larkspan
