#pragma once

#include <compare>
#include <string>

namespace larkspan {

// A date-time as the parsers produce it: calendar parts down to the
// millisecond. The default is 1900-01-01 00:00, the value of an unreadable
// date (which the SQL paths treat as a null date).
struct TDateTimeValue {
  int Year = 1900;
  int Month = 1;
  int Day = 1;
  int Hour = 0;
  int Minute = 0;
  int Second = 0;
  int Millisecond = 0;

  auto operator<=>(const TDateTimeValue&) const = default;

  // "yyyy-mm-dd hh:nn:ss.zzz".
  std::string ToText() const;
};

bool IsValidDate(int year, int month, int day);

// Checks every part: "Invalid argument to date encode" for an impossible
// date (month 13, 31 June), "Invalid argument to time encode" for an
// impossible time (hour 24).
TDateTimeValue EncodeDateTime(int year, int month, int day, int hour, int minute, int second,
                              int millisecond);

// A serial day count from 1899-12-30 with the fraction as the time of day,
// rounded to the millisecond; a negative count keeps its fraction as the time
// of day. Raises "'<value>' is not a valid date and time" outside the years
// 1 to 9999.
TDateTimeValue SerialToDateTime(double serial);

}  // namespace larkspan
