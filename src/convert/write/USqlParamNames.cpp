/*
 * Builds the colon parameter names of the write fields. CleanParamName turns a field name into an
 * identifier between "p_" and "_0". BuildParamNames takes the fields in order and, while a name
 * clashes (letter case aside) with an earlier one, passes it through MakeUniqueName. A clean name
 * is cut to 28 characters before "_0", so it ends at 30 at most. MakeUniqueName, called with limit
 * 30 and width 4, keeps 26 characters and adds "_" and three digits, so its result is also at most
 * 30.
 */
#include "convert/write/USqlParamNames.h"

#include <cstdio>

#include "platform/Utf8.h"

namespace larkspan {

namespace {

constexpr std::size_t kMaxCleanLength = 28;
constexpr std::string_view kReplacedByUnderscore = " .-:\"\\?|`~!@#$%^&*()[]<>'";

bool IsAsciiIdentifierChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

bool AllDigits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

}  // namespace

std::string CleanParamName(std::string_view fieldName) {
  std::string name;
  name.reserve(fieldName.size() + 4);
  for (char c : fieldName) {
    // Line breaks are dropped, not replaced, so a name split over lines joins up ("a\nb" -> "ab").
    if (c == '\n' || c == '\r') continue;
    name.push_back(kReplacedByUnderscore.find(c) == std::string_view::npos ? c : '_');
  }
  // The slash is not in kReplacedByUnderscore, so it survives the loop above, and everything from
  // the first slash on is cut: "a/b" -> "a" -> p_a_0.
  if (const std::size_t slash = name.find('/'); slash != std::string::npos) name.erase(slash);
  // Whatever else is no identifier character (",", ";", "=", a tab) would
  // end the parameter name where the statement is parsed.
  for (char& c : name)
    if (static_cast<unsigned char>(c) < 0x80 && !IsAsciiIdentifierChar(c)) c = '_';
  name.insert(0, "p_");
  // The cut comes before "_0" is appended, so the suffix is never lost.
  name = std::string(Utf8Left(name, kMaxCleanLength));
  name.append("_0");
  return name;
}

std::string MakeUniqueName(std::string_view name, std::size_t limit, std::size_t width) {
  // Example with limit 30 and width 4: "p_a_0" fits in 26, so rest is empty, the counter is 1 and
  // the result is "p_a_0_001". A second clash of that result gives "p_a_0_001_001". The counter
  // only counts up when a cut rest was "_" plus digits, such as "_001" -> "_002".
  const std::string_view kept = Utf8Left(name, limit - width);
  const std::string_view rest = name.substr(kept.size());
  long long counter = 1;
  long long previous = 0;
  if (rest.size() > 1 && rest.front() == '_' && AllDigits(rest.substr(1)) &&
      TryParseInteger(rest.substr(1), previous))
    counter = previous + 1;
  char digits[32];
  // Zero-padded to width - 1 digits, so width 4 gives three digits. A counter above 999 prints
  // more digits and can pass the limit.
  std::snprintf(digits, sizeof digits, "%0*lld", static_cast<int>(width - 1), counter);
  std::string unique(kept);
  unique.append("_").append(digits);
  return unique;
}

std::vector<std::string> BuildParamNames(const std::vector<std::string>& fieldNames) {
  std::vector<std::string> names;
  names.reserve(fieldNames.size());
  const auto taken = [&names](std::string_view name) {
    for (const std::string& other : names)
      if (SameTextAscii(other, name)) return true;
    return false;
  };
  for (const std::string& field : fieldNames) {
    std::string name = CleanParamName(field);
    while (taken(name)) name = MakeUniqueName(name, 30, 4);
    names.push_back(std::move(name));
  }
  return names;
}

}  // namespace larkspan
