#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace larkspan {

// Parameter names of the write fields, as the statements use them after a
// colon: "p_" + the field name made an identifier + "_0", at most 30
// characters ("first name" -> p_first_name_0, "a/b" -> p_a_0).
std::string CleanParamName(std::string_view fieldName);

// Keeps the first limit - width characters and appends "_" and a counter
// of width - 1 digits: one more than the counter the cut-off rest held, or
// 1 (p_a_0 -> p_a_0_001, a cut "..._001" -> "..._002").
std::string MakeUniqueName(std::string_view name, std::size_t limit, std::size_t width);

// One parameter name per field, in order; a name already taken (letter case
// aside) is made unique until it is free.
std::vector<std::string> BuildParamNames(const std::vector<std::string>& fieldNames);

}  // namespace larkspan
