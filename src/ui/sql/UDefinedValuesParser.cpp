/*
 * Reads DEFINE lines from a SQL text held in text_ and substitutes &&name references with their
 * values. ParseDefines collects name/value pairs from every DEFINE line, and SubstituteValues does
 * nothing until that has found some. RemoveDefineLines blanks the definitions out of the text. It
 * must come after ParseDefines, which reads them from text_. ReplaceReferences works with any
 * lookup, and References lists the distinct names in order.
 */
#include "ui/sql/UDefinedValuesParser.h"

#include <algorithm>

namespace larkspan::ui {

namespace {

constexpr std::string_view kDefine = "DEFINE";
constexpr std::string_view kReference = "&&";

// Every byte up to and including the space counts as blank, so tabs, CR and other control
// characters separate tokens too.
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

// Non-ASCII bytes count as name characters, so a name never ends inside a
// UTF-8 sequence.
bool IsNameChar(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u >= 0x80 || (u >= '0' && u <= '9') || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || c == '_';
}

// Only ASCII letters are folded to lower case. Names of different lengths never match.
bool SameName(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return lower(x) == lower(y);
  });
}

void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
  // The search resumes at the replacement point, not after it. A run such as "a  =" therefore
  // loses only one blank per call, which is why ParseDefineLine repeats until nothing changes.
  for (std::size_t pos = text.find(from); pos != std::string::npos; pos = text.find(from, pos))
    text.replace(pos, from.size(), to);
}

// Calls visit(start, length, name) for every reference, in order.
template <typename Visit>
void ForEachReference(const std::string& text, Visit visit) {
  std::size_t pos = text.find(kReference);
  while (pos != std::string::npos) {
    std::size_t end = pos + kReference.size();
    while (end < text.size() && IsNameChar(text[end])) ++end;
    const std::size_t nameStart = pos + kReference.size();
    // A "&&" with no name characters after it is skipped. The search then restarts one byte later,
    // so "&&&x" yields the reference "&&x" starting at offset 1.
    if (end > nameStart) visit(pos, end - pos, std::string_view(text).substr(nameStart, end - nameStart));
    pos = text.find(kReference, end > nameStart ? end : pos + 1);
  }
}

// Calls visit(line) for every line, without its line break.
template <typename Visit>
void ForEachLine(std::string_view text, Visit visit) {
  std::size_t start = 0;
  // The test is <=, not <, so a text ending in a newline yields a final empty line, and an empty
  // text yields one empty line.
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    visit(start, line);
    start = end + 1;
  }
}

}  // namespace

std::optional<TDefinedValuesParser::TValues> TDefinedValuesParser::ParseDefineLine(std::string_view line) {
  std::size_t pos = 0;
  while (pos < line.size() && IsBlank(line[pos])) ++pos;
  // The keyword is matched case-sensitively after any leading blanks.
  if (line.substr(pos, kDefine.size()) != kDefine) return std::nullopt;
  pos += kDefine.size();
  if (pos < line.size() && !IsBlank(line[pos])) return std::nullopt;  // DEFINED, DEFINES, ...

  std::string rest(line.substr(pos));
  // "name = value" is one token, however many blanks stand around the "=".
  for (std::string before; before != rest;) {
    before = rest;
    ReplaceAll(rest, " =", "=");
    ReplaceAll(rest, "= ", "=");
  }

  TValues values;
  std::size_t i = 0;
  while (i < rest.size()) {
    if (IsBlank(rest[i])) {
      ++i;
      continue;
    }
    std::string token;
    bool quoted = false;
    // Quotes toggle quoting and are dropped, so blanks inside quotes stay in the token. For
    // example, b="x y" gives the name b and the value x y.
    for (; i < rest.size() && (quoted || !IsBlank(rest[i])); ++i) {
      if (rest[i] == '"')
        quoted = !quoted;
      else
        token += rest[i];
    }
    const auto eq = token.find('=');
    // A token without "=" is a name with an empty value.
    if (eq == std::string::npos)
      values.emplace_back(token, std::string());
    else
      values.emplace_back(token.substr(0, eq), token.substr(eq + 1));
  }
  return values;
}

void TDefinedValuesParser::ParseDefines() {
  values_.clear();
  ForEachLine(text_, [this](std::size_t, std::string_view line) {
    if (auto entries = ParseDefineLine(line))
      for (auto& entry : *entries)
        if (!entry.first.empty()) values_.push_back(std::move(entry));
  });
}

std::optional<std::string> TDefinedValuesParser::Value(std::string_view name) const {
  // With duplicate names, the first definition in the text wins.
  for (const auto& [key, value] : values_)
    if (SameName(key, name)) return value;
  return std::nullopt;
}

void TDefinedValuesParser::SubstituteValues() {
  if (values_.empty()) return;
  // Values are inserted as they are and never scanned again, so a value containing "&&y" is not
  // expanded further.
  ReplaceReferences([this](const std::string& name) { return Value(name); });
}

std::vector<std::string> TDefinedValuesParser::References() const {
  std::vector<std::string> names;
  ForEachReference(text_, [&](std::size_t, std::size_t, std::string_view name) {
    // Names are compared case-insensitively. The first spelling met is kept, so "&&A &&a" lists
    // only "A".
    if (std::none_of(names.begin(), names.end(), [&](const std::string& n) { return SameName(n, name); }))
      names.emplace_back(name);
  });
  return names;
}

void TDefinedValuesParser::ReplaceReferences(const TLookup& lookup) {
  std::string result;
  std::size_t copied = 0;
  ForEachReference(text_, [&](std::size_t start, std::size_t length, std::string_view name) {
    const auto value = lookup(std::string(name));
    // A reference the lookup cannot resolve stays in the text unchanged.
    if (!value) return;
    result.append(text_, copied, start - copied);
    result += *value;
    copied = start + length;
  });
  // The tail after the last replaced reference is copied as is. With no replacements, the text is
  // rebuilt unchanged.
  result.append(text_, copied, std::string::npos);
  text_ = std::move(result);
}

void TDefinedValuesParser::RemoveDefineLines() {
  std::string result;
  std::size_t copied = 0;
  ForEachLine(text_, [&](std::size_t start, std::string_view line) {
    if (!ParseDefineLine(line)) return;
    result.append(text_, copied, start - copied);
    // Only the line's text is dropped. Its line break, and a trailing CR, stay in place, so the
    // lines after it keep their line numbers.
    copied = start + line.size();
  });
  result.append(text_, copied, std::string::npos);
  text_ = std::move(result);
}

}  // namespace larkspan::ui
