/*
 * Reads a steady clock in milliseconds and formats a span of milliseconds as hours, minutes and
 * seconds.
 */
#include "convert/run/UTickCount.h"

#include <chrono>
#include <cstdio>

namespace larkspan {

std::int64_t TickCount() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

std::string FormatElapsed(std::int64_t milliseconds) {
  if (milliseconds < 0) milliseconds = 0;
  const std::int64_t hours = milliseconds / 3600000;
  const std::int64_t rest = milliseconds % 3600000;
  const std::int64_t minutes = rest / 60000;
  const std::int64_t millis = rest % 60000;
  std::int64_t seconds = millis / 1000;
  const std::int64_t fraction = millis % 1000;
  // Half to even: 1500 ms gives 00:00:02, and 2500 ms also stays 00:00:02.
  if (fraction > 500 || (fraction == 500 && seconds % 2 == 1)) ++seconds;
  char buffer[64];
  // "%.2lld" pads each field to at least two digits, so 5 hours prints as 05 and 123 hours as 123.
  std::snprintf(buffer, sizeof buffer, "%.2lld:%.2lld:%.2lld", static_cast<long long>(hours),
                static_cast<long long>(minutes), static_cast<long long>(seconds));
  return buffer;
}

}  // namespace larkspan
