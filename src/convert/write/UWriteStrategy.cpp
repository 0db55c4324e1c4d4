/*
 * Normalizes a requested write strategy name: the name is trimmed and lower-cased, an empty name
 * becomes auto, and only the four known names pass.
 */
#include "convert/write/UWriteStrategy.h"

#include <stdexcept>

#include "platform/Utf8.h"

namespace larkspan {

std::string CheckWriteStrategy(std::string_view name) {
  const std::string lower = AsciiLower(TrimBlanks(name));
  if (lower.empty()) return std::string(kWriteStrategyAuto);
  for (std::string_view known : {kWriteStrategyAuto, kWriteStrategyValuesArray,
                                 kWriteStrategyOneByOne, kWriteStrategyBulk})
    if (lower == known) return lower;
  // The message quotes the name as it was given, before trimming and lower-casing.
  throw std::invalid_argument("Unknown write strategy \"" + std::string(name) +
                              "\": use auto, values_array, one_by_one or bulk");
}

}  // namespace larkspan
