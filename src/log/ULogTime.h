#pragma once

#include <string>

namespace larkspan {

// The current local time as "yyyy-mm-dd hh:mm:ss:zzz" (zzz = milliseconds).
std::string FormatLogTime();

}  // namespace larkspan
