/*
 * Turns the built-in list of named date formats into compiled expressions once per process. Expand
 * replaces each template's brace abbreviations with regular-expression pieces. GroupRoles then
 * scans the expanded text and maps each capture group's text back to a part name, which tells what
 * the group holds. The constructor keeps entries in template order, which is the detection order,
 * records the widest capture count, and indexes entries by name for Find. Instance builds the
 * catalogue on first use and hands out the one shared copy.
 */
#include "parse/UDateFormatCatalogue.h"

#include <algorithm>
#include <stdexcept>
#include <unordered_map>

namespace larkspan {

namespace {

// Fixed-width years: four digits for yyyy, two for yy, and the two-digit form is also borrowed
// once for a two-digit fraction that GroupRoles re-roles.
constexpr std::string_view kYear4 = R"((\d{4}))";
constexpr std::string_view kYear2 = R"((\d{2}))";
// Month 0 to 12 with an optional leading zero; 0 and 00 still match, so matching alone does not
// prove a real month.
constexpr std::string_view kMonthD = R"((1[0-2]|0?[0-9]))";
// Two-digit month for packed formats such as yyyymmdd, where only fixed widths tell the fields
// apart.
constexpr std::string_view kMonthD2 = R"((1[0-2]|0[0-9]))";
// A month word: a run without digits, blanks, hyphens and backslashes, or a
// month number with a non-ASCII word after it, as East Asian locales write
// their short month names ("11月", "3월").
constexpr std::string_view kMonthW = R"((\d{1,2}[^\x00-\x7F\s]+|[^\d\s\-\\]*))";
constexpr std::string_view kDay = R"(([1|2][0-9]|3[0-1]|0?[0-9]))";
// Two-digit day, used by the packed formats for the same reason as the two-digit month.
constexpr std::string_view kDay2 = R"(([1|2][0-9]|3[0-1]|0[0-9]))";
// Hour 0 to 24, covering 12- and 24-hour clocks; an hour above 23 is rejected later, not here.
constexpr std::string_view kHour = R"((2[0-4]|1[0-9]|0?[0-9]))";
// The zone offset repeats this exact minute text, which is why GroupRoles must ignore a second
// minute group.
constexpr std::string_view kMinute = R"(([0-5]?[0-9]))";
constexpr std::string_view kSecond = R"((0?[0-9]|[1-5][0-9]))";
// Fractions have exact digit counts so each width matches only its own format; their part names
// contain F, which makes them fractions.
constexpr std::string_view kF3 = R"((\d{3}))";
constexpr std::string_view kF6 = R"((\d{6}))";
constexpr std::string_view kF7 = R"((\d{7}))";
constexpr std::string_view kF9 = R"((\d{9}))";
// Pieces without a part name: an AM/PM word and a zone offset (whose two
// groups read like an hour and a minute part).
constexpr std::string_view kAmPm = R"(([^\d\s]*))";
// Has no outer group, so it adds exactly two captures; sign, colon and minutes are optional, so
// "+05", "-0530" and "05:30" all fit.
constexpr std::string_view kZone = R"([+|-]?(2[0-4]|1[0-9]|0?[0-9]):?([0-5]?[0-9])?)";

// The catalogue in detection order, written with the part abbreviations.
// Entry 74 reads its date day first, as its name and its MySQL format do.
struct TTemplate {
  // The format's name: the index key and the text Detect returns.
  const char* Format;
  // Text with {abbreviation} placeholders, anchored at both ends except ISODate, which only has to
  // start the upper-cased value.
  const char* Expression;
};
// Detect returns the first entry that matches, so order settles ties: "01/02/2003" fits mm/dd/yyyy
// and dd/mm/yyyy, and mm/dd/yyyy, listed earlier, wins. The Excel serial entries come last, so
// every other entry is tried on a bare number first.
constexpr TTemplate kTemplates[] = {
    {"dd/mon/yyyy:hh24:mi:ss TZR", R"(^{D}/{MW}/{Y4}:{H}:{MI}:{S}\s+{TZ}$)"},
    {"mon dd yyyy hh:miAM", R"(^{MW}\s+{D}\s+{Y4}\s+{H}:{MI}{AP}$)"},
    {"mm/dd/yyyy", R"(^{M}/{D}/{Y4}$)"},
    {"yyyy.mm.dd", R"(^{Y4}\.{M}\.{D}$)"},
    {"dd/mm/yyyy", R"(^{D}/{M}/{Y4}$)"},
    {"dd.mm.yyyy", R"(^{D}\.{M}\.{Y4}$)"},
    {"dd-mm-yyyy", R"(^{D}-{M}-{Y4}$)"},
    {"dd mon yyyy", R"(^{D}\s+{MW}\s+{Y4}$)"},
    {"mon dd, yyyy", R"(^{MW}\s+{D},\s+{Y4}$)"},
    {"hh24:mi:ss", R"(^{H}:{MI}:{S}$)"},
    {"mon dd yyyy hh:mi:ss:fffAM", R"(^{MW}\s+{D}\s+{Y4}\s+{H}:{MI}:{S}:{F3}{AP}$)"},
    {"mm-dd-yyyy", R"(^{M}-{D}-{Y4}$)"},
    {"yyyy/mm/dd", R"(^{Y4}/{M}/{D}$)"},
    {"yyyymmdd", R"(^(19|20){Y2}{M2}{D2}$)"},
    {"yyyymmddhh24miss", R"(^{Y4}{M2}{D2}{H}{MI}{S}$)"},
    {"dd mon yyyy hh24:mi:ss:fff", R"(^{D}\s+{MW}\s+{Y4}\s+{H}:{MI}:{S}:{F3}$)"},
    {"hh24:mi:ss:fff", R"(^{H}:{MI}:{S}:{F3}$)"},
    {"hh24:mi:ss AM", R"(^{H}:{MI}:{S}\s+{AP}$)"},
    {"yyyy-mm-dd hh24:mi:ss", R"(^{Y4}-{M}-{D}\s+{H}:{MI}:{S}$)"},
    {"yyyy-mm-dd hh24:mi", R"(^{Y4}-{M}-{D}\s+{H}:{MI}$)"},
    {"yyyymmdd hh24:mi:ss", R"(^{Y4}{M2}{D2}\s+{H}:{MI}:{S}$)"},
    {"yyyy-mm-dd hh24:mi:ss.f", R"(^{Y4}-{M}-{D}\s+{H}:{MI}:{S}\.(\d)$)"},
    {"yyyy-mm-dd hh24:mi:ss.ff", R"(^{Y4}-{M}-{D}\s+{H}:{MI}:{S}\.{Y2}$)"},
    {"yyyy-mm-dd hh24:mi:ss.fff", R"(^{Y4}-{M}-{D}\s+{H}:{MI}:{S}\.{F3}$)"},
    {"yyyy-mm-ddThh24:mi:ss.fff", R"(^{Y4}-{M}-{D}T{H}:{MI}:{S}\.{F3}$)"},
    {"yyyy.mm.dd hh24:mi:ss.fff", R"(^{Y4}.{M}.{D}\s+{H}:{MI}:{S}\.{F3}$)"},
    {"yyyy mm dd hh24:mi:ss", R"(^{Y4}\s+{M}\s+{D}\s+{H}:{MI}:{S}$)"},
    {"mm/dd/yy", R"(^{M}/{D}/{Y2}$)"},
    {"yy.mm.dd", R"(^{Y2}\.{M}\.{D}$)"},
    {"dd/mm/yy", R"(^{D}/{M}/{Y2}$)"},
    {"dd.mm.yy", R"(^{D}\.{M}\.{Y2}$)"},
    {"dd-mm-yy", R"(^{D}-{M}-{Y2}$)"},
    {"dd mon yy", R"(^{D}\s+{MW}\s+{Y2}$)"},
    {"mon dd, yy", R"(^{MW}\s+{D},\s+{Y2}$)"},
    {"mm-dd-yy", R"(^{M}-{D}-{Y2}$)"},
    {"yy/mm/dd", R"(^{Y2}/{M}/{D}$)"},
    {"yymmdd", R"(^{Y2}{M2}{D2}$)"},
    {"yyyymm", R"(^{Y4}{M2}$)"},
    {"yyyy-mm", R"(^{Y4}-{M2}$)"},
    {"mm/dd/yy hh:mi:ss AM", R"(^{M}/{D}/{Y2}\s+{H}:{MI}:{S}\s+{AP}$)"},
    {"yyyy-mm-dd", R"(^{Y4}-{M}-{D}$)"},
    {"dd/mm/yyyy hh24:mi:ss", R"(^{D}/{M}/{Y4}\s+{H}:{MI}:{S}$)"},
    {"mm.dd.yyyy hh24.mi.ss", R"(^{M}\.{D}\.{Y4}\s+{H}\.{MI}\.{S}$)"},
    {"yyyy/mm/dd hh24:mi", R"(^{Y4}/{M}/{D}\s+{H}:{MI}$)"},
    {"dd/mm/yyyy hh24:mi", R"(^{D}/{M}/{Y4}\s+{H}:{MI}$)"},
    {"dd-mon-yy", R"(^{D}-{MW}-{Y2}$)"},
    {"yyyy/mm/dd AM hh:mi:ss", R"(^{Y4}/{M}/{D}\s+{AP}\s+{H}:{MI}:{S}$)"},
    {"yyyy-mm-dd AM hh:mi:ss", R"(^{Y4}-{M}-{D}\s+{AP}\s+{H}:{MI}:{S}$)"},
    {"yyyy-mm-dd-hh24.mi.ss.ffffff", R"(^{Y4}-{M}-{D}-{H}\.{MI}\.{S}\.{F6}$)"},
    {"yyyy-mm-dd hh24:mi:ss.ffffff", R"(^{Y4}-{M}-{D}\s+{H}:{MI}:{S}\.{F6}$)"},
    {"yyyy-mm-dd hh24:mi:ss.fffffff", R"(^{Y4}-{M}-{D}\s+{H}:{MI}:{S}\.{F7}$)"},
    {"yyyy-mm-dd hh24:mi:ss.fffffffff", R"(^{Y4}-{M}-{D}\s+{H}:{MI}:{S}\.{F9}$)"},
    {"yyyy-mm-dd hh24:mi:ss.fffffff TZR", R"(^{Y4}-{M}-{D}\s+{H}:{MI}:{S}\.{F7}\s+{TZ}$)"},
    {"yyyy-mm-dd hh24:mi:ss.ffffffTZR", R"(^{Y4}-{M}-{D}\s+{H}:{MI}:{S}\.{F6}{TZ}$)"},
    {"dy, dd mon yyyy", R"(^\w{3},\s+{D}\s+{MW}\s+{Y4}$)"},
    {"dy, dd mon yyyy hh24:mi:ss TZR", R"(^\w{3},\s+{D}\s+{MW}\s+{Y4}\s+{H}:{MI}:{S}\s+{TZ}$)"},
    {"dy mon dd yyyy hh24:mi:ss GMTTZR", R"(^\w{3}\s+{MW}\s+{D}\s+{Y4}\s+{H}:{MI}:{S}\s+(GMT){TZ}$)"},
    {"dy mon dd hh24:mi:ss TZR yyyy", R"(^\w{3}\s+{MW}\s+{D}\s+{H}:{MI}:{S}\s+{TZ}\s+{Y4}$)"},
    {"ISODate", R"(^ISODATE)"},
    {"yyyy-mm-dd hh24:mi:ssTZR", R"(^{Y4}-{M}-{D}\s+{H}:{MI}:{S}{TZ}$)"},
    {"yyyy-mm-dd hh24:mi:ssZ", R"(^{Y4}-{M}-{D}\s+{H}:{MI}:{S}Z$)"},
    {"yyyy-mm-ddThh24:mi:ssZ", R"(^{Y4}-{M}-{D}T{H}:{MI}:{S}Z$)"},
    {"yyyy-mm-ddThh24:mi:ss.fffZ", R"(^{Y4}-{M}-{D}T{H}:{MI}:{S}\.{F3}Z$)"},
    {"yyyy-mm-ddThh24:mi:ss.ffffffZ", R"(^{Y4}-{M}-{D}T{H}:{MI}:{S}\.{F6}Z$)"},
    {"yyyy-mm-ddThh24:mi:ss.ffffff", R"(^{Y4}-{M}-{D}T{H}:{MI}:{S}\.{F6}$)"},
    {"yyyy-mm-ddThh24:mi:ss", R"(^{Y4}-{M}-{D}T{H}:{MI}:{S}$)"},
    {"yyyy-mm-ddThh24:mi:ssTZR", R"(^{Y4}-{M}-{D}T{H}:{MI}:{S}{TZ}$)"},
    {"yyyy-mm-ddThh24:mi:ss.fffTZR", R"(^{Y4}-{M}-{D}T{H}:{MI}:{S}\.{F3}{TZ}$)"},
    {"dd.mm.yyyy.", R"(^{D}\.{M}\.{Y4}\.$)"},
    {"dd.mm.yyyy. hh24:mi:ss", R"(^{D}\.{M}\.{Y4}\.\s+{H}:{MI}:{S}$)"},
    {"dd.mm.yyyy hh24:mi:ss", R"(^{D}\.{M}\.{Y4}\s+{H}:{MI}:{S}$)"},
    {"yyyy/mm/dd hh24:mi:ss", R"(^{Y4}/{M}/{D}\s+{H}:{MI}:{S}$)"},
    {"mm/dd/yy hh24:mi:ss", R"(^{M}/{D}/{Y2}\s+{H}:{MI}:{S}$)"},
    {"dd-mm-yy hh24:mi", R"(^{D}-{M}-{Y2}\s+{H}:{MI}$)"},
    {"mm/dd/yyyy hh:mi:ss AM", R"(^{M}/{D}/{Y4}\s+{H}:{MI}:{S}\s+{AP}$)"},
    {"dd/mm/yyyy hh:mi:ss AM", R"(^{D}/{M}/{Y4}\s+{H}:{MI}:{S}\s+{AP}$)"},
    {"mm/dd/yy hh:mi AM", R"(^{M}/{D}/{Y2}\s+{H}:{MI}\s+{AP}$)"},
    {"dd/mm/yyyy hh24.mi", R"(^{D}/{M}/{Y4}\s+{H}\.{MI}$)"},
    {"yyyy_mm_dd_hh24:mi:ss", R"(^{Y4}_{M}_{D}_{H}:{MI}:{S}$)"},
    {"yyyy_mm_dd hh24:mi:ss", R"(^{Y4}_{M}_{D}\s+{H}:{MI}:{S}$)"},
    {"yyyy_mm_dd hh24_mi_ss", R"(^{Y4}_{M}_{D}\s+{H}_{MI}_{S}$)"},
    {"yyyy:mm:dd", R"(^{Y4}:{M}:{D}$)"},
    {"yyyy:mm:dd hh24:mi:ss", R"(^{Y4}:{M}:{D}\s+{H}:{MI}:{S}$)"},
    {"yyyy:mm:dd hh24:mi:ssTZR", R"(^{Y4}:{M}:{D}\s+{H}:{MI}:{S}{TZ}$)"},
    {"yyyy-mm-dd hh24:mi:ss UTC", R"(^{Y4}-{M}-{D}\s+{H}:{MI}:{S}\s+(UTC)$)"},
    {"Excel Time", R"(^0\.(\d*)$)"},
    {"Excel Date", R"(^(\d{1,5})$)"},
    {"Excel DateTime", R"(^(\d{1,5})\.(\d*)$)"},
};

// Built on first call; its views point at the constants above, which last for the whole program.
const std::unordered_map<std::string_view, std::string_view>& Abbreviations() {
  static const std::unordered_map<std::string_view, std::string_view> map = {
      {"Y4", kYear4}, {"Y2", kYear2}, {"M", kMonthD},  {"M2", kMonthD2}, {"MW", kMonthW},
      {"D", kDay},    {"D2", kDay2},  {"H", kHour},    {"MI", kMinute},  {"S", kSecond},
      {"F3", kF3},    {"F6", kF6},    {"F7", kF7},     {"F9", kF9},      {"AP", kAmPm},
      {"TZ", kZone}};
  return map;
}

// Copies text as written and replaces each known {key} with its piece. Example: "^\w{3},\s+{D}"
// keeps "^\w{3}" because "3" is no key, then copies ",\s+" and appends the day piece.
std::string Expand(std::string_view text) {
  std::string out;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t open = text.find('{', pos);
    // "\w{3}" is regular-expression text, not an abbreviation.
    if (open == std::string_view::npos) {
      out.append(text.substr(pos));
      break;
    }
    // The close brace after this open one; the key is the text between them.
    const std::size_t close = text.find('}', open);
    const auto key = text.substr(open + 1, close - open - 1);
    const auto& map = Abbreviations();
    const auto it = map.find(key);
    if (it == map.end()) {
      // Unknown key: the preceding text and the braces are copied verbatim, so quantifiers such as
      // {3} survive.
      out.append(text.substr(pos, close + 1 - pos));
    } else {
      // Known key: copy the plain text before the brace, then the piece in place of the whole
      // {key}.
      out.append(text.substr(pos, open - pos));
      out.append(it->second);
    }
    pos = close + 1;
  }
  return out;
}

// Plain and two-digit variants of month and day share one role; an unknown or empty name gives
// Ignore.
TDateGroupRole RoleOfPart(std::string_view partName) {
  if (partName == "YEAR_4_REG") return TDateGroupRole::Year4;
  if (partName == "YEAR_2_REG") return TDateGroupRole::Year2;
  if (partName == "MONTH_D_REG" || partName == "MONTH_D_2_REG") return TDateGroupRole::Month;
  if (partName == "MONTH_W_REG") return TDateGroupRole::MonthWord;
  if (partName == "DAY_REG" || partName == "DAY_2_REG") return TDateGroupRole::Day;
  if (partName == "HOUR_REG") return TDateGroupRole::Hour;
  if (partName == "MINUTE_REG") return TDateGroupRole::Minute;
  if (partName == "SECOND_REG") return TDateGroupRole::Second;
  // Among the named parts only the fraction names contain an F.
  if (partName.find('F') != std::string_view::npos) return TDateGroupRole::Fraction;
  return TDateGroupRole::Ignore;
}

// The role of every capture group, found from the group texts of the
// expression itself.
std::vector<TDateGroupRole> GroupRoles(const std::string& expression, std::size_t captureCount) {
  // From an opening parenthesis to the next closing one with no opening one between; the
  // catalogue's groups are never nested, so each match is one capture group, in the regex's
  // numbering order.
  static const TRegExpr groupText(R"(\([^\(]*\))");
  TRegMatch match;
  std::vector<TDateGroupRole> roles;
  // The first hour and minute groups are the time's; later ones belong to a zone offset.
  bool hourSeen = false, minuteSeen = false;
  // End of the previous group, so the literal text between two groups can be compared.
  std::size_t previousEnd = 0;
  for (std::size_t offset = 0; groupText.Find(expression, match, offset); offset = match.End(0)) {
    const std::string_view text = match.Group(0);
    // Texts that are not a named part, such as the AM/PM word, "(GMT)" or the Excel digit groups,
    // get an empty name and so Ignore.
    TDateGroupRole role = RoleOfPart(TDateFormatCatalogue::PartName(text));
    // The century group of yyyymmdd has no part name and is recognised by its exact text.
    if (text == "(19|20)") role = TDateGroupRole::Century;
    if (text == kAmPm) role = TDateGroupRole::AmPm;
    // Whatever follows the seconds' decimal point is the fraction, whatever
    // its group text ("(\d)", or the two digits that read like a year).
    const bool afterSecondsPoint =
        !roles.empty() && roles.back() == TDateGroupRole::Second &&
        std::string_view(expression).substr(previousEnd, match.Start(0) - previousEnd) == R"(\.)";
    // Example: in yyyy-mm-dd hh24:mi:ss.ff the group after "\." is the two-digit year text, turned
    // here into the fraction.
    if (afterSecondsPoint) role = TDateGroupRole::Fraction;
    // Zone offsets repeat the hour and minute texts; the time comes first.
    if (role == TDateGroupRole::Hour) {
      // In dd/mon/yyyy:hh24:mi:ss TZR the second hour text is the offset's, so it adds nothing to
      // the date.
      if (hourSeen) role = TDateGroupRole::Ignore;
      hourSeen = true;
    } else if (role == TDateGroupRole::Minute) {
      if (minuteSeen) role = TDateGroupRole::Ignore;
      minuteSeen = true;
    }
    roles.push_back(role);
    previousEnd = match.End(0);
  }
  // A mismatch would feed roles to the wrong groups, so the constructor throws instead of building
  // a wrong entry.
  if (roles.size() != captureCount)
    throw std::logic_error("Date format expression groups do not line up: " + expression);
  return roles;
}

}  // namespace

// The AM/PM word and the zone offset are not listed here, so PartName gives them no name.
const std::vector<TDateRegPart>& DateRegParts() {
  static const std::vector<TDateRegPart> parts = {
      {"YEAR_4_REG", kYear4},   {"YEAR_2_REG", kYear2},    {"MONTH_D_REG", kMonthD},
      {"MONTH_D_2_REG", kMonthD2}, {"MONTH_W_REG", kMonthW}, {"DAY_REG", kDay},
      {"DAY_2_REG", kDay2},     {"HOUR_REG", kHour},       {"MINUTE_REG", kMinute},
      {"SECOND_REG", kSecond},  {"F3_REG", kF3},           {"F6_REG", kF6},
      {"F7_REG", kF7},          {"F9_REG", kF9}};
  return parts;
}

// Linear scan comparing exact text; an empty view when no part text is equal.
std::string_view TDateFormatCatalogue::PartName(std::string_view partText) {
  for (const auto& part : DateRegParts())
    if (part.Text == partText) return part.Name;
  return {};
}

TDateFormatCatalogue::TDateFormatCatalogue() {
  entries_.reserve(std::size(kTemplates));
  for (const auto& item : kTemplates) {
    std::string expression = Expand(item.Expression);
    TRegExpr regex(expression);
    // Roles come from the expanded text before the text and regex are moved into the entry.
    auto roles = GroupRoles(expression, regex.CaptureCount());
    maxCaptures_ = std::max(maxCaptures_, regex.CaptureCount());
    // The position is taken before the push, so entries_.size() is the new entry's index; emplace
    // keeps the first position if a name repeats.
    index_.emplace(item.Format, entries_.size());
    entries_.push_back(
        TDateFormatEntry{item.Format, std::move(expression), std::move(regex), std::move(roles)});
  }
}

// Built on the first call and then shared; the language guarantees that first initialisation runs
// once even with concurrent callers.
const TDateFormatCatalogue& TDateFormatCatalogue::Instance() {
  static const TDateFormatCatalogue catalogue;
  return catalogue;
}

// Exact, case-sensitive look-up through the transparent hash, without building a string; the
// pointer stays valid because entries never change after construction.
const TDateFormatEntry* TDateFormatCatalogue::Find(std::string_view format) const {
  const auto it = index_.find(format);
  return it == index_.end() ? nullptr : &entries_[it->second];
}

}  // namespace larkspan
