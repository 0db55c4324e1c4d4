/*
 * Supplies the calendar arithmetic behind TDateTimeValue: it validates and encodes parts, formats
 * them as text, and turns serial day counts from 1899-12-30 into civil dates through a
 * days-since-1970 conversion.
 */
#include "parse/UDateTimeValue.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <stdexcept>

#include "parse/UParseText.h"

namespace larkspan {

namespace {

constexpr std::int64_t kMsPerDay = 86'400'000;

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Month must already be 1 to 12; IsValidDate checks it before calling here.
  return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

// Days since 1970-01-01 to a civil date (proleptic Gregorian).
void CivilFromDays(std::int64_t z, int& year, int& month, int& day) {
  // Shifting by 719468 days puts day 0 at 0000-03-01, so each computed year runs March to February
  // and a leap day falls at its end; z = 0 traces to era 4, yoe 369, doy 306 and mp 10, giving
  // 1970-01-01.
  z += 719468;
  // This is floor division, so negative counts land in the earlier 400-year era.
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const auto doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(y + (month <= 2));
}

// 1899-12-30 is 25569 days before 1970-01-01.
constexpr std::int64_t kSerialEpochOffset = 25569;
// Serial days of 0001-01-01 and of 9999-12-31.
constexpr double kMinSerial = -693593.0;
constexpr double kMaxSerialDay = 2958465.0;

}  // namespace

std::string TDateTimeValue::ToText() const {
  char buffer[96];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d.%03d", Year, Month, Day, Hour,
                Minute, Second, Millisecond);
  return buffer;
}

bool IsValidDate(int year, int month, int day) {
  return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
         day <= DaysInMonth(year, month);
}

TDateTimeValue EncodeDateTime(int year, int month, int day, int hour, int minute, int second,
                              int millisecond) {
  if (!IsValidDate(year, month, day)) throw std::invalid_argument("Invalid argument to date encode");
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 ||
      millisecond < 0 || millisecond > 999)
    throw std::invalid_argument("Invalid argument to time encode");
  return TDateTimeValue{year, month, day, hour, minute, second, millisecond};
}

TDateTimeValue SerialToDateTime(double serial) {
  // The upper bound admits every time of day on 9999-12-31.
  if (!std::isfinite(serial) || serial < kMinSerial || serial >= kMaxSerialDay + 1.0)
    throw std::invalid_argument("'" + parsetext::FormatGeneralFloat(serial) +
                                "' is not a valid date and time");
  double whole = std::trunc(serial);
  // The fraction counts forward from the whole day even for negatives: -1.25 gives whole -1 and 6
  // hours, so 1899-12-29 06:00.
  std::int64_t timeMs = std::llround(std::fabs(serial - whole) * kMsPerDay);
  if (timeMs >= kMsPerDay) {  // rounding reached the next day
    timeMs -= kMsPerDay;
    // The day moves away from zero, matching how whole was truncated.
    whole += serial < 0 ? -1.0 : 1.0;
  }
  TDateTimeValue result;
  CivilFromDays(static_cast<std::int64_t>(whole) - kSerialEpochOffset, result.Year, result.Month,
                result.Day);
  // Rounding can push the last day past 9999-12-31, and this check rejects that.
  if (!IsValidDate(result.Year, result.Month, result.Day))
    throw std::invalid_argument("'" + parsetext::FormatGeneralFloat(serial) +
                                "' is not a valid date and time");
  // For timeMs 45296789 this gives 12 h, 34 min, 56 s and 789 ms.
  result.Hour = static_cast<int>(timeMs / 3'600'000);
  result.Minute = static_cast<int>(timeMs / 60'000 % 60);
  result.Second = static_cast<int>(timeMs / 1000 % 60);
  result.Millisecond = static_cast<int>(timeMs % 1000);
  return result;
}

}  // namespace larkspan
