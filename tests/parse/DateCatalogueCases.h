/*
 * Supplies the shared table of date samples for the catalogue tests. Each row names a catalogue
 * entry by number and format, gives a raw value, the format detection must report for it, and the
 * date-time text it must read as. DateCatalogueCases builds the table once and hands out a const
 * reference, and IsTimeOnlyFormat picks out the four formats whose values carry no date. Rows run
 * in catalogue order. An entry may have several rows, so a row count says nothing about the number
 * of formats.
 */
#pragma once

#include <string_view>
#include <vector>

namespace larkspan::test {

// One sample value per catalogue format, in catalogue order, plus values
// whose reading the catalogue order decides and values whose shape the
// clean-up must cope with (quotes, stray blanks, look-alike words).
// `DetectedAs` is the format detection names (an earlier entry when the
// priority makes it win); `Expected` is the date-time the value stands for
// under that format.
struct TDateCase {
  // Ranges from 1 to 88 and may repeat across rows; the coverage test needs every number from 1 to
  // 88 at least once.
  int Number;                  // catalogue entry the row exercises
  // Must equal the catalogue entry's name exactly, since the coverage test compares it with the
  // entry at Number - 1.
  std::string_view Format;     // that entry's name
  // Raw text as a field would carry it, including quotes, padding, double blanks and non-English
  // weekday words; detection and parsing must cope with it unchanged.
  std::string_view Value;
  std::string_view DetectedAs;
  // Fractions beyond three digits are cut to milliseconds, so ".123456" expects ".123", and
  // shorter ones are padded, so ".5" expects ".500".
  std::string_view Expected;   // "yyyy-mm-dd hh:nn:ss.zzz"
};

// A function-local static initialised on first call, which C++ makes thread-safe; all callers
// share one vector.
inline const std::vector<TDateCase>& DateCatalogueCases() {
  // Rows where DetectedAs differs trace the priority. "05/06/2014" fits mm/dd/yyyy (entry 3)
  // before dd/mm/yyyy (entry 5), so it reads as 6 May, while "25/06/2014" has no month 25 and
  // falls to entry 5. "01.06.14" reads as yy.mm.dd, giving 2001-06-14, while "01.06.32" cannot,
  // since there is no day 32. "200606" reads as yymmdd, giving 2020-06-06, while "201412" has no
  // month 14 and falls to yyyymm. Time-only rows expect the date 1900-01-01.
  static const std::vector<TDateCase> cases = {
      {1, "dd/mon/yyyy:hh24:mi:ss TZR", "01/Jun/2014:03:04:05 +0800", "dd/mon/yyyy:hh24:mi:ss TZR", "2014-06-01 03:04:05.000"},
      {2, "mon dd yyyy hh:miAM", "Jun  1 2014  3:04PM", "mon dd yyyy hh:miAM", "2014-06-01 15:04:00.000"},
      {3, "mm/dd/yyyy", "06/01/2014", "mm/dd/yyyy", "2014-06-01 00:00:00.000"},
      {4, "yyyy.mm.dd", "2014.06.01", "yyyy.mm.dd", "2014-06-01 00:00:00.000"},
      {5, "dd/mm/yyyy", "25/06/2014", "dd/mm/yyyy", "2014-06-25 00:00:00.000"},
      {5, "dd/mm/yyyy", "05/06/2014", "mm/dd/yyyy", "2014-05-06 00:00:00.000"},
      {6, "dd.mm.yyyy", "01.06.2014", "dd.mm.yyyy", "2014-06-01 00:00:00.000"},
      {7, "dd-mm-yyyy", "05-06-2014", "dd-mm-yyyy", "2014-06-05 00:00:00.000"},
      {8, "dd mon yyyy", "01 Jun 2014", "dd mon yyyy", "2014-06-01 00:00:00.000"},
      {9, "mon dd, yyyy", "Jun 01, 2014", "mon dd, yyyy", "2014-06-01 00:00:00.000"},
      {9, "mon dd, yyyy", "June 1, 2014", "mon dd, yyyy", "2014-06-01 00:00:00.000"},
      {10, "hh24:mi:ss", "03:04:05", "hh24:mi:ss", "1900-01-01 03:04:05.000"},
      {11, "mon dd yyyy hh:mi:ss:fffAM", "Jun  1 2014  3:04:05:123PM", "mon dd yyyy hh:mi:ss:fffAM", "2014-06-01 15:04:05.123"},
      {12, "mm-dd-yyyy", "06-25-2014", "mm-dd-yyyy", "2014-06-25 00:00:00.000"},
      {12, "mm-dd-yyyy", "06-05-2014", "dd-mm-yyyy", "2014-05-06 00:00:00.000"},
      {13, "yyyy/mm/dd", "2014/06/01", "yyyy/mm/dd", "2014-06-01 00:00:00.000"},
      {14, "yyyymmdd", "20140601", "yyyymmdd", "2014-06-01 00:00:00.000"},
      {14, "yyyymmdd", "19991231", "yyyymmdd", "1999-12-31 00:00:00.000"},
      {15, "yyyymmddhh24miss", "20140601030405", "yyyymmddhh24miss", "2014-06-01 03:04:05.000"},
      {16, "dd mon yyyy hh24:mi:ss:fff", "01 Jun 2014 03:04:05:123", "dd mon yyyy hh24:mi:ss:fff", "2014-06-01 03:04:05.123"},
      {17, "hh24:mi:ss:fff", "03:04:05:123", "hh24:mi:ss:fff", "1900-01-01 03:04:05.123"},
      {18, "hh24:mi:ss AM", "03:04:05 PM", "hh24:mi:ss AM", "1900-01-01 15:04:05.000"},
      {19, "yyyy-mm-dd hh24:mi:ss", "2014-06-01 03:04:05", "yyyy-mm-dd hh24:mi:ss", "2014-06-01 03:04:05.000"},
      {20, "yyyy-mm-dd hh24:mi", "2014-06-01 03:04", "yyyy-mm-dd hh24:mi", "2014-06-01 03:04:00.000"},
      {21, "yyyymmdd hh24:mi:ss", "20140601 03:04:05", "yyyymmdd hh24:mi:ss", "2014-06-01 03:04:05.000"},
      {22, "yyyy-mm-dd hh24:mi:ss.f", "2014-06-01 03:04:05.5", "yyyy-mm-dd hh24:mi:ss.f", "2014-06-01 03:04:05.500"},
      {23, "yyyy-mm-dd hh24:mi:ss.ff", "2014-06-01 03:04:05.12", "yyyy-mm-dd hh24:mi:ss.ff", "2014-06-01 03:04:05.120"},
      {24, "yyyy-mm-dd hh24:mi:ss.fff", "2014-06-01 03:04:05.123", "yyyy-mm-dd hh24:mi:ss.fff", "2014-06-01 03:04:05.123"},
      {25, "yyyy-mm-ddThh24:mi:ss.fff", "2014-06-01T03:04:05.123", "yyyy-mm-ddThh24:mi:ss.fff", "2014-06-01 03:04:05.123"},
      {26, "yyyy.mm.dd hh24:mi:ss.fff", "2014.06.01 03:04:05.123", "yyyy.mm.dd hh24:mi:ss.fff", "2014-06-01 03:04:05.123"},
      {27, "yyyy mm dd hh24:mi:ss", "2014 06 01 03:04:05", "yyyy mm dd hh24:mi:ss", "2014-06-01 03:04:05.000"},
      {28, "mm/dd/yy", "05/06/14", "mm/dd/yy", "2014-05-06 00:00:00.000"},
      {29, "yy.mm.dd", "14.06.01", "yy.mm.dd", "2014-06-01 00:00:00.000"},
      {30, "dd/mm/yy", "25/06/14", "dd/mm/yy", "2014-06-25 00:00:00.000"},
      {31, "dd.mm.yy", "01.06.32", "dd.mm.yy", "2032-06-01 00:00:00.000"},
      {31, "dd.mm.yy", "01.06.14", "yy.mm.dd", "2001-06-14 00:00:00.000"},
      {32, "dd-mm-yy", "01-06-14", "dd-mm-yy", "2014-06-01 00:00:00.000"},
      {33, "dd mon yy", "01 Jun 14", "dd mon yy", "2014-06-01 00:00:00.000"},
      {34, "mon dd, yy", "Jun 01, 14", "mon dd, yy", "2014-06-01 00:00:00.000"},
      {35, "mm-dd-yy", "06-25-14", "mm-dd-yy", "2014-06-25 00:00:00.000"},
      {36, "yy/mm/dd", "32/06/01", "yy/mm/dd", "2032-06-01 00:00:00.000"},
      {36, "yy/mm/dd", "14/06/01", "dd/mm/yy", "2001-06-14 00:00:00.000"},
      {37, "yymmdd", "140601", "yymmdd", "2014-06-01 00:00:00.000"},
      {38, "yyyymm", "201412", "yyyymm", "2014-12-01 00:00:00.000"},
      {38, "yyyymm", "200606", "yymmdd", "2020-06-06 00:00:00.000"},
      {39, "yyyy-mm", "2014-06", "yyyy-mm", "2014-06-01 00:00:00.000"},
      {40, "mm/dd/yy hh:mi:ss AM", "06/01/14 03:04:05 PM", "mm/dd/yy hh:mi:ss AM", "2014-06-01 15:04:05.000"},
      {41, "yyyy-mm-dd", "2014-06-01", "yyyy-mm-dd", "2014-06-01 00:00:00.000"},
      {42, "dd/mm/yyyy hh24:mi:ss", "01/06/2014 03:04:05", "dd/mm/yyyy hh24:mi:ss", "2014-06-01 03:04:05.000"},
      {43, "mm.dd.yyyy hh24.mi.ss", "06.01.2014 03.04.05", "mm.dd.yyyy hh24.mi.ss", "2014-06-01 03:04:05.000"},
      {44, "yyyy/mm/dd hh24:mi", "2014/06/01 03:04", "yyyy/mm/dd hh24:mi", "2014-06-01 03:04:00.000"},
      {45, "dd/mm/yyyy hh24:mi", "01/06/2014 03:04", "dd/mm/yyyy hh24:mi", "2014-06-01 03:04:00.000"},
      {46, "dd-mon-yy", "01-Jun-14", "dd-mon-yy", "2014-06-01 00:00:00.000"},
      {47, "yyyy/mm/dd AM hh:mi:ss", "2014/06/01 PM 03:04:05", "yyyy/mm/dd AM hh:mi:ss", "2014-06-01 15:04:05.000"},
      {47, "yyyy/mm/dd AM hh:mi:ss", "2014/06/01  PM 03:04:05", "yyyy/mm/dd AM hh:mi:ss", "2014-06-01 15:04:05.000"},
      {48, "yyyy-mm-dd AM hh:mi:ss", "2014-06-01 PM 03:04:05", "yyyy-mm-dd AM hh:mi:ss", "2014-06-01 15:04:05.000"},
      {49, "yyyy-mm-dd-hh24.mi.ss.ffffff", "2014-06-01-03.04.05.123456", "yyyy-mm-dd-hh24.mi.ss.ffffff", "2014-06-01 03:04:05.123"},
      {50, "yyyy-mm-dd hh24:mi:ss.ffffff", "2014-06-01 03:04:05.123456", "yyyy-mm-dd hh24:mi:ss.ffffff", "2014-06-01 03:04:05.123"},
      {51, "yyyy-mm-dd hh24:mi:ss.fffffff", "2014-06-01 03:04:05.1234567", "yyyy-mm-dd hh24:mi:ss.fffffff", "2014-06-01 03:04:05.123"},
      {51, "yyyy-mm-dd hh24:mi:ss.fffffff", "\"2014-06-01 03:04:05.1234567\"", "yyyy-mm-dd hh24:mi:ss.fffffff", "2014-06-01 03:04:05.123"},
      {51, "yyyy-mm-dd hh24:mi:ss.fffffff", "2014-06-01 03:04:05.1234567 ", "yyyy-mm-dd hh24:mi:ss.fffffff", "2014-06-01 03:04:05.123"},
      {52, "yyyy-mm-dd hh24:mi:ss.fffffffff", "2014-06-01 03:04:05.123456789", "yyyy-mm-dd hh24:mi:ss.fffffffff", "2014-06-01 03:04:05.123"},
      {53, "yyyy-mm-dd hh24:mi:ss.fffffff TZR", "2014-06-01 03:04:05.1234567 +08:00", "yyyy-mm-dd hh24:mi:ss.fffffff TZR", "2014-06-01 03:04:05.123"},
      {54, "yyyy-mm-dd hh24:mi:ss.ffffffTZR", "2014-06-01 03:04:05.123456+08:00", "yyyy-mm-dd hh24:mi:ss.ffffffTZR", "2014-06-01 03:04:05.123"},
      {55, "dy, dd mon yyyy", "Sun, 01 Jun 2014", "dy, dd mon yyyy", "2014-06-01 00:00:00.000"},
      {56, "dy, dd mon yyyy hh24:mi:ss TZR", "Sun, 01 Jun 2014 03:04:05 +0800", "dy, dd mon yyyy hh24:mi:ss TZR", "2014-06-01 03:04:05.000"},
      {56, "dy, dd mon yyyy hh24:mi:ss TZR", "Sam, 01 Jun 2014 12:30:00 +0200", "dy, dd mon yyyy hh24:mi:ss TZR", "2014-06-01 12:30:00.000"},
      {57, "dy mon dd yyyy hh24:mi:ss GMTTZR", "Sun Jun 01 2014 03:04:05 GMT+0800", "dy mon dd yyyy hh24:mi:ss GMTTZR", "2014-06-01 03:04:05.000"},
      {58, "dy mon dd hh24:mi:ss TZR yyyy", "Sun Jun 01 03:04:05 +0800 2014", "dy mon dd hh24:mi:ss TZR yyyy", "2014-06-01 03:04:05.000"},
      {58, "dy mon dd hh24:mi:ss TZR yyyy", "Sun Jun 01 03:04:05 +08:00 2014", "dy mon dd hh24:mi:ss TZR yyyy", "2014-06-01 03:04:05.000"},
      {59, "ISODate", "ISODate(\"2014-06-01T03:04:05.123Z\")", "ISODate", "2014-06-01 03:04:05.123"},
      {59, "ISODate", "ISODate(\"2014-06-01T03:04:05Z\")", "ISODate", "2014-06-01 03:04:05.000"},
      {59, "ISODate", "ISODate(\"2014-06-01T03:04:05\")", "ISODate", "2014-06-01 03:04:05.000"},
      {59, "ISODate", "ISODate(\"2014-06-01T03:04:05.123-03:00\")", "ISODate", "2014-06-01 03:04:05.123"},
      {60, "yyyy-mm-dd hh24:mi:ssTZR", "2014-06-01 03:04:05+08:00", "yyyy-mm-dd hh24:mi:ssTZR", "2014-06-01 03:04:05.000"},
      {61, "yyyy-mm-dd hh24:mi:ssZ", "2014-06-01 03:04:05Z", "yyyy-mm-dd hh24:mi:ssZ", "2014-06-01 03:04:05.000"},
      {62, "yyyy-mm-ddThh24:mi:ssZ", "2014-06-01T03:04:05Z", "yyyy-mm-ddThh24:mi:ssZ", "2014-06-01 03:04:05.000"},
      {63, "yyyy-mm-ddThh24:mi:ss.fffZ", "2014-06-01T03:04:05.123Z", "yyyy-mm-ddThh24:mi:ss.fffZ", "2014-06-01 03:04:05.123"},
      {64, "yyyy-mm-ddThh24:mi:ss.ffffffZ", "2014-06-01T03:04:05.123456Z", "yyyy-mm-ddThh24:mi:ss.ffffffZ", "2014-06-01 03:04:05.123"},
      {65, "yyyy-mm-ddThh24:mi:ss.ffffff", "2014-06-01T03:04:05.123456", "yyyy-mm-ddThh24:mi:ss.ffffff", "2014-06-01 03:04:05.123"},
      {66, "yyyy-mm-ddThh24:mi:ss", "2014-06-01T03:04:05", "yyyy-mm-ddThh24:mi:ss", "2014-06-01 03:04:05.000"},
      {67, "yyyy-mm-ddThh24:mi:ssTZR", "2014-06-01T03:04:05+08:00", "yyyy-mm-ddThh24:mi:ssTZR", "2014-06-01 03:04:05.000"},
      {68, "yyyy-mm-ddThh24:mi:ss.fffTZR", "2014-06-01T03:04:05.123+08:00", "yyyy-mm-ddThh24:mi:ss.fffTZR", "2014-06-01 03:04:05.123"},
      {69, "dd.mm.yyyy.", "01.06.2014.", "dd.mm.yyyy.", "2014-06-01 00:00:00.000"},
      {70, "dd.mm.yyyy. hh24:mi:ss", "01.06.2014. 03:04:05", "dd.mm.yyyy. hh24:mi:ss", "2014-06-01 03:04:05.000"},
      {71, "dd.mm.yyyy hh24:mi:ss", "01.06.2014 03:04:05", "dd.mm.yyyy hh24:mi:ss", "2014-06-01 03:04:05.000"},
      {72, "yyyy/mm/dd hh24:mi:ss", "2014/06/01 03:04:05", "yyyy/mm/dd hh24:mi:ss", "2014-06-01 03:04:05.000"},
      {73, "mm/dd/yy hh24:mi:ss", "06/01/14 03:04:05", "mm/dd/yy hh24:mi:ss", "2014-06-01 03:04:05.000"},
      {74, "dd-mm-yy hh24:mi", "01-06-14 03:04", "dd-mm-yy hh24:mi", "2014-06-01 03:04:00.000"},
      {75, "mm/dd/yyyy hh:mi:ss AM", "06/01/2014 03:04:05 PM", "mm/dd/yyyy hh:mi:ss AM", "2014-06-01 15:04:05.000"},
      {75, "mm/dd/yyyy hh:mi:ss AM", "06/01/2014 12:30:00 AM", "mm/dd/yyyy hh:mi:ss AM", "2014-06-01 00:30:00.000"},
      {76, "dd/mm/yyyy hh:mi:ss AM", "25/06/2014 03:04:05 PM", "dd/mm/yyyy hh:mi:ss AM", "2014-06-25 15:04:05.000"},
      {77, "mm/dd/yy hh:mi AM", "06/01/14 03:04 PM", "mm/dd/yy hh:mi AM", "2014-06-01 15:04:00.000"},
      {78, "dd/mm/yyyy hh24.mi", "01/06/2014 03.04", "dd/mm/yyyy hh24.mi", "2014-06-01 03:04:00.000"},
      {79, "yyyy_mm_dd_hh24:mi:ss", "2014_06_01_03:04:05", "yyyy_mm_dd_hh24:mi:ss", "2014-06-01 03:04:05.000"},
      {80, "yyyy_mm_dd hh24:mi:ss", "2014_06_01 03:04:05", "yyyy_mm_dd hh24:mi:ss", "2014-06-01 03:04:05.000"},
      {81, "yyyy_mm_dd hh24_mi_ss", "2014_06_01 03_04_05", "yyyy_mm_dd hh24_mi_ss", "2014-06-01 03:04:05.000"},
      {82, "yyyy:mm:dd", "2014:06:01", "yyyy:mm:dd", "2014-06-01 00:00:00.000"},
      {83, "yyyy:mm:dd hh24:mi:ss", "2014:06:01 03:04:05", "yyyy:mm:dd hh24:mi:ss", "2014-06-01 03:04:05.000"},
      {84, "yyyy:mm:dd hh24:mi:ssTZR", "2014:06:01 03:04:05+08:00", "yyyy:mm:dd hh24:mi:ssTZR", "2014-06-01 03:04:05.000"},
      {85, "yyyy-mm-dd hh24:mi:ss UTC", "2014-06-01 03:04:05 UTC", "yyyy-mm-dd hh24:mi:ss UTC", "2014-06-01 03:04:05.000"},
      {86, "Excel Time", "0.25", "Excel Time", "1899-12-30 06:00:00.000"},
      {87, "Excel Date", "41791", "Excel Date", "2014-06-01 00:00:00.000"},
      {88, "Excel DateTime", "41791.5", "Excel DateTime", "2014-06-01 12:00:00.000"},
      {88, "Excel DateTime", "\"41791.5\"", "Excel DateTime", "2014-06-01 12:00:00.000"},
  };
  // Returned by const reference to the single static table; callers must not hold it past program
  // end.
  return cases;
}

// Formats whose values carry no date: str_to_date gives a time for them.
inline bool IsTimeOnlyFormat(std::string_view format) {
  // Exact, case-sensitive comparison with entries 10, 17, 18 and 86. The table expects 1900-01-01
  // as the date for the first three, and for Excel Time 1899-12-30, where 0.25 of a day gives
  // 06:00.
  return format == "hh24:mi:ss" || format == "hh24:mi:ss:fff" || format == "hh24:mi:ss AM" ||
         format == "Excel Time";
}

}  // namespace larkspan::test
