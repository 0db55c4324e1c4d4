#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "parse/URegExpr.h"

namespace larkspan {

// Lets hashed tables keyed by std::string be searched with a string_view,
// so that per-value look-ups build no temporary strings.
struct TTextHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};
template <typename TValue>
using TTextMap = std::unordered_map<std::string, TValue, TTextHash, std::equal_to<>>;

// The expression parts every catalogue expression is written from, with the
// names that tell what a capture group holds.
struct TDateRegPart {
  std::string_view Name;  // "YEAR_4_REG"
  std::string_view Text;  // "(\d{4})"
};
const std::vector<TDateRegPart>& DateRegParts();

// What one capture group of a catalogue expression contributes to a date.
enum class TDateGroupRole {
  Ignore,    // zone groups, "GMT", Excel numbers
  Century,   // the 19 or 20 in front of "yyyymmdd"'s two-digit year
  Year4,
  Year2,     // 00-69 read as 20yy, 70-99 as 19yy
  Month,
  MonthWord,
  Day,
  Hour,
  Minute,
  Second,
  Fraction,
  AmPm,      // the AM/PM word of a 12-hour clock
};

// One catalogue entry: its name, its expression, the expression compiled
// and the role of each capture group (index 0 is group 1).
struct TDateFormatEntry {
  std::string Format;
  std::string Expression;
  TRegExpr Regex;
  std::vector<TDateGroupRole> Roles;
};

// The 88 named date formats in detection order. Built and compiled once per
// process; the entries never change, so every parser and detector shares
// them (matching needs only a TRegMatch of the caller's).
class TDateFormatCatalogue {
public:
  static const TDateFormatCatalogue& Instance();

  const std::vector<TDateFormatEntry>& Entries() const { return entries_; }
  // Null for a name that is not in the catalogue (exact compare).
  const TDateFormatEntry* Find(std::string_view format) const;
  // The widest capture count of all expressions, for sizing match data.
  std::size_t MaxCaptureCount() const { return maxCaptures_; }

  // The part name of an expression part text ("(\d{4})" -> "YEAR_4_REG"),
  // empty when the text is no part.
  static std::string_view PartName(std::string_view partText);

private:
  TDateFormatCatalogue();
  std::vector<TDateFormatEntry> entries_;
  TTextMap<std::size_t> index_;
  std::size_t maxCaptures_ = 0;
};

// Catalogue names the code refers to.
inline constexpr std::string_view kCannotDetect = "Cannot Detect";
inline constexpr std::string_view kExcelTime = "Excel Time";
inline constexpr std::string_view kExcelDate = "Excel Date";
inline constexpr std::string_view kExcelDateTime = "Excel DateTime";
inline constexpr std::string_view kIsoDate = "ISODate";

}  // namespace larkspan
