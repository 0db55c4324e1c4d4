/*
 * Escapes and unescapes separator characters as "{<...>}" marks, using one table that maps each
 * mark to its text, and splits texts at a separator while keeping empty pieces. Escaping marks
 * only the characters the caller names, plus every "{<". Unescaping turns every mark in the table
 * back, whichever characters were escaped, so a "{<" in the escaped text always starts a mark.
 */
#include "convert/options/UMarkedText.h"

namespace larkspan {
namespace {

struct TMark {
  std::string_view mark;
  std::string_view text;
};

// "{<{>}" first: an escaped text holds "{<" only as the start of a mark.
constexpr TMark kMarks[] = {
    {"{<{>}", "{<"},       {"{<bar>}", "|"},   {"{<semicolon>}", ";"}, {"{<comma>}", ","},
    {"{<quote>}", "\""},   {"{<equals>}", "="}, {"{<hash>}", "#"},
};

}  // namespace

std::string EscapeMarked(std::string_view text, std::string_view special) {
  std::string result;
  result.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // "{<" is escaped whatever `special` holds, and both of its characters are consumed. For
    // example, "a{<b|" with special "|;" gives "a{<{>}b{<bar>}".
    if (text.compare(i, 2, "{<") == 0) {
      result += kMarks[0].mark;
      ++i;
      continue;
    }
    bool marked = false;
    if (special.find(text[i]) != std::string_view::npos) {
      for (const TMark& mark : kMarks) {
        // Only the single-character marks apply here, so the two-character "{<" entry is skipped.
        if (mark.text.size() == 1 && mark.text[0] == text[i]) {
          result += mark.mark;
          marked = true;
          break;
        }
      }
    }
    if (!marked) result += text[i];
  }
  return result;
}

std::string UnescapeMarked(std::string_view text) {
  std::string result;
  result.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    bool replaced = false;
    if (text.compare(i, 2, "{<") == 0) {
      for (const TMark& mark : kMarks) {
        if (text.compare(i, mark.mark.size(), mark.mark) == 0) {
          result += mark.text;
          i += mark.mark.size();
          replaced = true;
          break;
        }
      }
    }
    // A "{<" that starts no known mark is copied one character at a time, so "{<x>}" stays as it
    // is.
    if (!replaced) result += text[i++];
  }
  return result;
}

std::vector<std::string_view> SplitAtEvery(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (std::size_t at = text.find(separator); at != std::string_view::npos;
       at = text.find(separator, start)) {
    parts.push_back(text.substr(start, at - start));
    start = at + 1;
  }
  // The tail is always added. So "" gives one empty part, and "a||b" gives "a", "", "b".
  parts.push_back(text.substr(start));
  return parts;
}

}  // namespace larkspan
