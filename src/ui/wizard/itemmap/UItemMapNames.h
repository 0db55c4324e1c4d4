#pragma once

#include <string>

#include "platform/StringList.h"

namespace larkspan {

// The name under which a source item is looked up among the destination
// tables. A file source drops its folder and its extension (orders.csv ->
// orders); a table keeps its whole name, full stops included
// (sales.2023 stays sales.2023).
std::string ItemLookupName(const std::string& sourceName, bool isFileSource);

// The entry of `names` equal to `name`, else one equal but for ASCII
// letter case; empty when none.
std::string FindItemName(const TStringList& names, const std::string& name);

}  // namespace larkspan
