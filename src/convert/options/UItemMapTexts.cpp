#include "convert/options/UItemMapTexts.h"

#include "convert/options/USourceItemsOptions.h"
#include "platform/Utf8.h"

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

constexpr char kEntrySeparator = '|';
constexpr char kPartSeparator = ';';
constexpr char kItemSeparator = ',';

// Replaces "{<" and every character of `special` by its mark.
std::string Escape(std::string_view text, std::string_view special) {
  std::string result;
  result.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text.compare(i, 2, "{<") == 0) {
      result += kMarks[0].mark;
      ++i;
      continue;
    }
    bool marked = false;
    if (special.find(text[i]) != std::string_view::npos) {
      for (const TMark& mark : kMarks) {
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

std::string Unescape(std::string_view text) {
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
    if (!replaced) result += text[i++];
  }
  return result;
}

std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (std::size_t at = text.find(separator); at != std::string_view::npos;
       at = text.find(separator, start)) {
    parts.push_back(text.substr(start, at - start));
    start = at + 1;
  }
  parts.push_back(text.substr(start));
  return parts;
}

bool HasAny(std::string_view text, std::string_view characters) {
  return text.find_first_of(characters) != std::string_view::npos;
}

std::string JoinEntries(const std::vector<TMapEntry>& entries, bool escaped) {
  std::string text = escaped ? std::string(1, kEntrySeparator) : std::string();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (i > 0) text += kEntrySeparator;
    for (std::size_t j = 0; j < entries[i].size(); ++j) {
      if (j > 0) text += kPartSeparator;
      text += escaped ? Escape(entries[i][j], "|;") : entries[i][j];
    }
  }
  return text;
}

}  // namespace

std::string EncodeMapEntries(const std::vector<TMapEntry>& entries) {
  bool escape = false;
  for (const TMapEntry& entry : entries) {
    for (const std::string& part : entry) escape = escape || HasAny(part, "|;");
  }
  std::string text = JoinEntries(entries, escape);
  // A plain text that starts with "|" (an empty first entry) would read as
  // the escaped form.
  if (!escape && !text.empty() && text.front() == kEntrySeparator) text = JoinEntries(entries, true);
  return text;
}

std::vector<TMapEntry> DecodeMapEntries(std::string_view text, bool hashIsSemicolon) {
  const std::string_view trimmed = TrimBlanks(text);
  std::vector<TMapEntry> entries;
  if (trimmed.empty()) return entries;
  if (trimmed.front() == kEntrySeparator) {
    for (std::string_view entry : Split(trimmed.substr(1), kEntrySeparator)) {
      TMapEntry& parts = entries.emplace_back();
      for (std::string_view part : Split(entry, kPartSeparator)) parts.push_back(Unescape(part));
    }
    return entries;
  }
  std::string plain(trimmed);
  if (hashIsSemicolon && plain.find(kPartSeparator) == std::string::npos) ReplaceAll(plain, "#", ";");
  for (std::string_view entry : Split(plain, kEntrySeparator)) {
    TMapEntry& parts = entries.emplace_back();
    for (std::string_view part : Split(entry, kPartSeparator)) parts.emplace_back(part);
  }
  return entries;
}

std::string EncodeFieldsMaps(const TStringList& maps) {
  bool escape = false;
  for (std::size_t i = 0; i < maps.Count(); ++i) {
    escape = escape || HasAny(maps.Name(i), ",\"#=") || HasAny(maps.ValueFromIndex(i), ",\"#");
  }
  if (!escape) return ItemsToCommaText(maps);
  std::string text(1, kItemSeparator);
  for (std::size_t i = 0; i < maps.Count(); ++i) {
    if (i > 0) text += kItemSeparator;
    text += Escape(maps.Name(i), ",\"=#") + "=" + Escape(maps.ValueFromIndex(i), ",\"=#");
  }
  return text;
}

TStringList DecodeFieldsMaps(std::string_view value) {
  const std::string_view trimmed = TrimBlanks(value);
  TStringList maps;
  if (!trimmed.empty() && trimmed.front() == kItemSeparator) {
    for (std::string_view item : Split(trimmed.substr(1), kItemSeparator)) {
      if (item.empty()) continue;
      const std::size_t equals = item.find('=');
      if (equals == std::string_view::npos) {
        maps.Add(Unescape(item));
      } else {
        const std::string name = Unescape(item.substr(0, equals));
        const std::string text = Unescape(item.substr(equals + 1));
        // SetValue keeps a name holding "=", but drops an empty value.
        if (text.empty()) {
          maps.Add(name + "=");
        } else {
          maps.SetValue(name, text);
        }
      }
    }
    return maps;
  }
  std::string plain(trimmed);
  if (plain.find(kPartSeparator) == std::string::npos) ReplaceAll(plain, "#", ";");
  ReplaceAll(plain, "\"", "");
  for (std::string_view item : Split(plain, kItemSeparator)) {
    if (!item.empty()) maps.Add(std::string(item));
  }
  return maps;
}

}  // namespace larkspan
