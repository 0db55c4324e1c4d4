#pragma once

#include <cstdint>
#include <string>

namespace larkspan {

// Milliseconds of a monotonic clock: differences of two readings are
// elapsed times that a change of the wall clock never disturbs.
std::int64_t TickCount();

// Milliseconds as "hh:mm:ss": hours may exceed two digits, seconds are
// rounded half to even, so 59.6 s reads 00:00:60. A negative time reads as 0.
std::string FormatElapsed(std::int64_t milliseconds);

}  // namespace larkspan
