/*
 * Shared helpers for small text edits and strict number reading. None of them keep state: each
 * changes a string in place or returns a new value. They only compare or change ASCII bytes, so
 * the bytes of multi-byte UTF-8 characters pass through untouched. TrimInPlace depends on
 * TrimBlanks returning a view into the same buffer, because it locates the trimmed part by pointer
 * difference.
 */
#include "parse/UParseText.h"

#include <cstdio>

#include "platform/Utf8.h"

namespace larkspan::parsetext {

namespace {
char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
}  // namespace

void ToUpperAscii(std::string& text) {
  for (char& c : text) c = UpperAscii(c);
}

void ToLowerAscii(std::string& text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
}

bool ContainsNoCase(std::string_view text, std::string_view part) {
  // An empty part is found in any text, even an empty one.
  if (part.empty()) return true;
  if (part.size() > text.size()) return false;
  // A plain scan that compares the part at every start position byte by byte, so the cost is the
  // text length times the part length.
  for (std::size_t i = 0; i + part.size() <= text.size(); ++i) {
    std::size_t j = 0;
    while (j < part.size() && UpperAscii(text[i + j]) == UpperAscii(part[j])) ++j;
    if (j == part.size()) return true;
  }
  return false;
}

void TrimInPlace(std::string& text) {
  const std::string_view trimmed = TrimBlanks(text);
  if (trimmed.size() == text.size()) return;
  // The trimmed view's offset into the buffer is the count of leading blanks. For "  ab " start is
  // 2 and the size is 2, so the text becomes "ab".
  const std::size_t start = static_cast<std::size_t>(trimmed.data() - text.data());
  // The tail is cut first so that `start` still indexes the unchanged front; cutting the front
  // first would shift the end position.
  text.erase(start + trimmed.size());
  text.erase(0, start);
}

bool ReplaceFirst(std::string& text, std::string_view from, std::string_view to) {
  // An empty pattern would match at position 0 and insert `to`, so it is refused instead.
  if (from.empty()) return false;
  const std::size_t pos = text.find(from);
  if (pos == std::string::npos) return false;
  text.replace(pos, from.size(), to);
  return true;
}

void DequoteInPlace(std::string& text, char quote) {
  if (text.size() < 2 || text.front() != quote || text.back() != quote) return;
  // Compacts in place: the write index never passes the read position inner[i] (text[i + 1]), so
  // no byte is overwritten before it is read.
  std::string_view inner(text.data() + 1, text.size() - 2);
  std::size_t out = 0;
  for (std::size_t i = 0; i < inner.size(); ++i) {
    text[out++] = inner[i];
    // Of a doubled quote the first is kept and the second skipped, so "'it''s'" becomes it's.
    if (inner[i] == quote && i + 1 < inner.size() && inner[i + 1] == quote) ++i;
  }
  text.resize(out);
}

std::string FormatGeneralFloat(double value) {
  char buffer[64];
  // %G switches to exponent form when the exponent is below -4 or at least 15, and always keeps 15
  // significant digits.
  std::snprintf(buffer, sizeof buffer, "%.15G", value);
  std::string text = buffer;
  // "1.5E+17" -> "1.5E17", "1E-07" -> "1E-7".
  const std::size_t e = text.find('E');
  if (e != std::string::npos) {
    std::size_t digits = e + 1;
    if (digits < text.size() && text[digits] == '+') text.erase(digits, 1);
    // The exponent's leading zeros go, but its last digit stays, so "1E-07" becomes "1E-7" and an
    // exponent of zero keeps one "0".
    if (digits < text.size() && text[digits] == '-') ++digits;
    while (digits + 1 < text.size() && text[digits] == '0') text.erase(digits, 1);
  }
  return text;
}

}  // namespace larkspan::parsetext

#include <charconv>

namespace larkspan::parsetext {

bool ReadDecimal(std::string_view text, double& value) {
  text = TrimBlanks(text);
  // The trailing point is stripped before reading, so "5." reads as 5. A lone "." becomes empty
  // and is refused.
  if (!text.empty() && text.back() == '.') text.remove_suffix(1);
  if (text.empty()) return false;
  // The fixed format accepts no exponent, and from_chars takes no leading "+". The end check
  // refuses trailing text such as "12abc".
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value,
                                            std::chars_format::fixed);
  return error == std::errc() && end == text.data() + text.size();
}

bool ReadLeadingInt(std::string_view text, int& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Reading stops at the first non-digit, so "12px" gives 12. A leading "-" is read, and an
  // out-of-range value fails.
  return error == std::errc() && end != text.data();
}

}  // namespace larkspan::parsetext
