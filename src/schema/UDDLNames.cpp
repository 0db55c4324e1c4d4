/*
 * Applies text rules to names in generated DDL. Normalize rewrites a name into an allowed form,
 * Check reports what a name breaks without changing it, FreeName makes a name unique among those
 * already used, and SplitColumnList splits a comma list. Lengths are counted through Utf8Left and
 * Utf8Length rather than in bytes.
 */
#include "schema/UDDLNames.h"

#include <array>

#include "platform/Utf8.h"

namespace larkspan {
namespace {

constexpr std::array<std::string_view, 3> kQuoteChars{"\"", "[", "]"};
constexpr std::array<std::string_view, 5> kForbiddenChars{"(", ")", "'", "#", "$"};
constexpr std::array<std::string_view, 12> kSeparators{" ", "\t", "|", "/", ".", ",",
                                                       ";", ":",  "-", "+", "<br/>", "<br>"};
// U+FF08 and U+FF09, the full-width parentheses of East Asian input.
constexpr std::array<std::string_view, 2> kFullWidthParentheses{"\xEF\xBC\x88", "\xEF\xBC\x89"};

bool Contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

}  // namespace

std::string TDDLNames::Cut(std::string_view name, std::size_t maxLength) {
  return std::string(Utf8Left(name, maxLength));
}

std::string TDDLNames::Normalize(std::string_view name, std::size_t maxLength) {
  // Example: " a.b (x) " is trimmed, loses its parentheses to become "a.b x", then has its
  // separators replaced, giving "a_b_x" before the cut.
  std::string result(TrimBlanks(name));
  for (std::string_view c : kQuoteChars) ReplaceAll(result, c, "");
  for (std::string_view c : kForbiddenChars) ReplaceAll(result, c, "");
  // The line breaks first, so that "<br/>" becomes one "_" rather than "<br_>".
  for (std::string_view c : kSeparators) {
    if (c.size() > 1) ReplaceAll(result, c, "_");
  }
  for (std::string_view c : kSeparators) ReplaceAll(result, c, "_");
  for (std::string_view c : kFullWidthParentheses) ReplaceAll(result, c, "_");
  return Cut(result, maxLength);
}

std::string TDDLNames::Check(std::string_view label, std::string_view name, std::size_t maxLength) {
  // When the name is too long, only the length is reported. Quote characters and full-width
  // parentheses are never looked for, and an empty result means the name passes.
  if (Utf8Length(name) > maxLength) {
    return std::string(label) + " length can not > " + std::to_string(maxLength) + ".";
  }
  std::string found;
  for (std::string_view c : kForbiddenChars) {
    if (Contains(name, c)) found.append(c).push_back(' ');
  }
  for (std::string_view c : kSeparators) {
    if (Contains(name, c)) found.append(c).push_back(' ');
  }
  if (found.empty()) return {};
  return std::string(label) + " can not contain char \" " + found + "\".";
}

TStringList TDDLNames::SplitColumnList(std::string_view columnList) {
  TStringList columns;
  for (;;) {
    const auto comma = columnList.find(',');
    // Pieces are trimmed and blank ones skipped, so "a, ,b," gives a and b.
    const std::string_view column = TrimBlanks(columnList.substr(0, comma));
    if (!column.empty()) columns.Add(std::string(column));
    if (comma == std::string_view::npos) return columns;
    columnList.remove_prefix(comma + 1);
  }
}

std::string TDDLNames::FreeName(std::string_view name, std::size_t maxLength, const TStringList& used) {
  std::string candidate = Cut(name, maxLength);
  for (int n = 2; used.IndexOf(candidate) >= 0; ++n) {
    const std::string suffix = "_" + std::to_string(n);
    // Example: with "total" in use and maxLength 5 this gives "tot_2", then "tot_3". When the
    // suffix fills maxLength, room is 0 and the candidate is the bare suffix.
    const std::size_t room = maxLength > suffix.size() ? maxLength - suffix.size() : 0;
    candidate = Cut(name, room) + suffix;
  }
  return candidate;
}

}  // namespace larkspan
