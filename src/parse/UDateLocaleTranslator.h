#pragma once

#include <array>
#include <string>
#include <string_view>

namespace larkspan {

// Turns the user locale's short month names and AM/PM designators into the
// English ones the destination's date functions read. Comparisons are
// case-sensitive, as the locale writes its names. A locale month name counts
// only as a whole word, so that names containing one another ("1月" in
// "11月") never mistake one month for another.
class TDateLocaleTranslator {
public:
  using TMonthNames = std::array<std::string, 12>;

  // The names of the user's LC_TIME locale (the process environment); a
  // locale whose texts are not UTF-8 falls back to the C locale's names.
  TDateLocaleTranslator();
  // Given names, e.g. for a locale other than the user's.
  TDateLocaleTranslator(TMonthNames localeMonths, std::string localeAM, std::string localePM);
  // The names of the named locale ("fr_FR.UTF-8"); the C locale's names when
  // it is not installed.
  static TDateLocaleTranslator ForLocale(const char* localeName);

  const TMonthNames& LocaleMonths() const { return localeMonths_; }
  const std::string& LocaleAM() const { return localeAM_; }
  const std::string& LocalePM() const { return localePM_; }
  static const TMonthNames& EnglishMonths();

  // The value contains the locale's AM or PM designator (an empty one never
  // counts).
  bool HasLocaleAMPM(std::string_view value) const;
  // The first locale AM becomes "AM", then the first locale PM "PM".
  void ToEnglishAMPM(std::string& value) const;
  // The value contains any of the locale's short month names as a word.
  bool HasLocaleMonth(std::string_view value) const;
  // For each month, longest locale name first, its first occurrence as a
  // word becomes the English name.
  void ToEnglishMonths(std::string& value) const;
  // ToEnglishMonths, then the value is lower-cased and, for each English
  // name in order, its first occurrence becomes the month number ("jun" -> "6").
  void MonthNamesToNumbers(std::string& value) const;

private:
  TMonthNames localeMonths_;
  // Month indexes by decreasing length of their locale names.
  std::array<std::size_t, 12> longestFirst_{};
  std::string localeAM_;
  std::string localePM_;
};

}  // namespace larkspan
