/*
 * Reads a locale's abbreviated month names and AM/PM designators through the POSIX per-locale
 * calls, then rewrites values by replacing those locale texts with English ones. The names are
 * copied into strings before the locale is freed. A set in which any text is not UTF-8 is replaced
 * whole by English names. The constructor fixes a longest-first month order once, and every month
 * replacement follows it.
 */
#include "parse/UDateLocaleTranslator.h"

#include <langinfo.h>
#include <locale.h>

#include <algorithm>
#include <numeric>

#include "parse/UParseText.h"
#include "platform/Utf8.h"

namespace larkspan {

namespace {

TDateLocaleTranslator FromLocale(locale_t locale) {
  TDateLocaleTranslator::TMonthNames months;
  static const nl_item kAbbreviatedMonths[] = {ABMON_1, ABMON_2, ABMON_3, ABMON_4,
                                               ABMON_5, ABMON_6, ABMON_7, ABMON_8,
                                               ABMON_9, ABMON_10, ABMON_11, ABMON_12};
  // The strings copy the returned texts, which belong to the locale that FromNamedLocale frees
  // afterwards.
  for (std::size_t i = 0; i < 12; ++i) months[i] = nl_langinfo_l(kAbbreviatedMonths[i], locale);
  std::string am = nl_langinfo_l(AM_STR, locale);
  std::string pm = nl_langinfo_l(PM_STR, locale);
  // Values are UTF-8: names in another encoding would never match them.
  bool utf8 = IsValidUtf8(am) && IsValidUtf8(pm);
  for (const auto& month : months) utf8 = utf8 && IsValidUtf8(month);
  // The fallback months are lower-case English, which MonthNamesToNumbers still finds after its
  // lower-casing.
  if (!utf8) return TDateLocaleTranslator(TDateLocaleTranslator::EnglishMonths(), "AM", "PM");
  return TDateLocaleTranslator(std::move(months), std::move(am), std::move(pm));
}

TDateLocaleTranslator FromNamedLocale(const char* name) {
  locale_t locale = newlocale(LC_TIME_MASK, name, static_cast<locale_t>(0));
  // An unknown or uninstalled name falls back to the C locale; an empty name takes the
  // environment's LC_TIME setting.
  if (!locale) locale = newlocale(LC_TIME_MASK, "C", static_cast<locale_t>(0));
  TDateLocaleTranslator translator = FromLocale(locale);
  freelocale(locale);
  return translator;
}

// Letters and digits, any byte of a multi-byte character counting as one.
bool IsWordByte(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u >= 0x80 || (u >= '0' && u <= '9') || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
}

// The first occurrence of `word` that no letter or digit runs on from, on
// either side where the word itself begins or ends in one.
std::size_t FindWord(std::string_view text, std::string_view word) {
  if (word.empty()) return std::string_view::npos;
  // Searching on from pos + 1 lets a later occurrence pass when an earlier one fails the boundary
  // test: for "1月" in "11月", the hit at 1 follows the digit '1' and is rejected, and there is no
  // other hit.
  for (std::size_t pos = text.find(word); pos != std::string_view::npos; pos = text.find(word, pos + 1)) {
    const std::size_t end = pos + word.size();
    const bool opens = pos == 0 || !IsWordByte(word.front()) || !IsWordByte(text[pos - 1]);
    const bool closes = end == text.size() || !IsWordByte(word.back()) || !IsWordByte(text[end]);
    if (opens && closes) return pos;
  }
  return std::string_view::npos;
}

}  // namespace

TDateLocaleTranslator::TDateLocaleTranslator() : TDateLocaleTranslator(FromNamedLocale("")) {}

TDateLocaleTranslator::TDateLocaleTranslator(TMonthNames localeMonths, std::string localeAM,
                                             std::string localePM)
    : localeMonths_(std::move(localeMonths)),
      localeAM_(std::move(localeAM)),
      localePM_(std::move(localePM)) {
  std::iota(longestFirst_.begin(), longestFirst_.end(), std::size_t{0});
  // Stable sorting keeps calendar order among names of equal length.
  std::stable_sort(longestFirst_.begin(), longestFirst_.end(), [this](std::size_t a, std::size_t b) {
    return localeMonths_[a].size() > localeMonths_[b].size();
  });
}

TDateLocaleTranslator TDateLocaleTranslator::ForLocale(const char* localeName) {
  return FromNamedLocale(localeName);
}

const TDateLocaleTranslator::TMonthNames& TDateLocaleTranslator::EnglishMonths() {
  static const TMonthNames names = {"jan", "feb", "mar", "apr", "may", "jun",
                                    "jul", "aug", "sep", "oct", "nov", "dec"};
  return names;
}

bool TDateLocaleTranslator::HasLocaleAMPM(std::string_view value) const {
  return (!localeAM_.empty() && value.find(localeAM_) != std::string_view::npos) ||
         (!localePM_.empty() && value.find(localePM_) != std::string_view::npos);
}

void TDateLocaleTranslator::ToEnglishAMPM(std::string& value) const {
  parsetext::ReplaceFirst(value, localeAM_, "AM");
  parsetext::ReplaceFirst(value, localePM_, "PM");
}

bool TDateLocaleTranslator::HasLocaleMonth(std::string_view value) const {
  for (const auto& month : localeMonths_)
    if (FindWord(value, month) != std::string_view::npos) return true;
  return false;
}

void TDateLocaleTranslator::ToEnglishMonths(std::string& value) const {
  // Longer names go first, so text that belongs to a longer name is replaced before a shorter name
  // can claim part of it.
  for (std::size_t i : longestFirst_) {
    const std::size_t pos = FindWord(value, localeMonths_[i]);
    if (pos != std::string_view::npos) value.replace(pos, localeMonths_[i].size(), EnglishMonths()[i]);
  }
}

void TDateLocaleTranslator::MonthNamesToNumbers(std::string& value) const {
  ToEnglishMonths(value);
  // Lower-casing after the locale pass lets English names of any case match: "15 Jun 2020" becomes
  // "15 jun 2020" and then "15 6 2020".
  parsetext::ToLowerAscii(value);
  static const char* const kNumbers[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"};
  for (std::size_t i = 0; i < 12; ++i) parsetext::ReplaceFirst(value, EnglishMonths()[i], kNumbers[i]);
}

}  // namespace larkspan
