#pragma once

#include <string>
#include <string_view>

namespace larkspan {

// The write strategies a run may ask a database writer for. "auto" leaves
// the choice to the writer (by load type and field classes); the others
// name a strategy, which the writer uses where it can write that way and
// otherwise replaces by its own choice with a note.
inline constexpr std::string_view kWriteStrategyAuto = "auto";
inline constexpr std::string_view kWriteStrategyValuesArray = "values_array";
inline constexpr std::string_view kWriteStrategyOneByOne = "one_by_one";
inline constexpr std::string_view kWriteStrategyBulk = "bulk";

// The strategy's name in lower case; an empty name is "auto". Raises
// std::invalid_argument for any other name.
std::string CheckWriteStrategy(std::string_view name);

}  // namespace larkspan
