/*
 * Quotes a value for error messages, cutting long values at a whole UTF-8 character and marking
 * the cut.
 */
#include "parse/UConvertError.h"

#include "platform/Utf8.h"

namespace larkspan {

std::string QuoteValueForMessage(std::string_view value) {
  constexpr std::size_t kMaxCharacters = 100;
  const std::string_view shown = Utf8Left(value, kMaxCharacters);
  std::string quoted;
  // Five extra bytes hold the opening quote plus the closing "...'".
  quoted.reserve(shown.size() + 5);
  // A cut is known by comparing byte lengths: the ellipsis appears only when Utf8Left dropped
  // something.
  quoted.append("'").append(shown).append(shown.size() < value.size() ? "...'" : "'");
  return quoted;
}

}  // namespace larkspan
