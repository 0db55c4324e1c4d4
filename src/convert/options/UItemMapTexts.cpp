/*
 * Turns item-map entry lists and the source-name=field-map list to and from one-line texts. The
 * encoders pick the plain form when no part holds a separator, and otherwise the escaped form,
 * which is marked by a leading separator and uses the marks of EscapeMarked. The decoders tell the
 * two forms apart by that leading character alone. Every split keeps empty pieces, so empty parts
 * survive a round trip.
 */
#include "convert/options/UItemMapTexts.h"

#include "convert/options/UMarkedText.h"
#include "convert/options/USourceItemsOptions.h"
#include "platform/Utf8.h"

namespace larkspan {
namespace {

constexpr char kEntrySeparator = '|';
constexpr char kPartSeparator = ';';
constexpr char kItemSeparator = ',';

bool HasAny(std::string_view text, std::string_view characters) {
  return text.find_first_of(characters) != std::string_view::npos;
}

// With `escaped`, the text opens with "|" and every part has "|" and ";" marked. For example,
// {{"a","b"},{"c"}} gives "a;b|c" plain and "|a;b|c" escaped.
std::string JoinEntries(const std::vector<TMapEntry>& entries, bool escaped) {
  std::string text = escaped ? std::string(1, kEntrySeparator) : std::string();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (i > 0) text += kEntrySeparator;
    for (std::size_t j = 0; j < entries[i].size(); ++j) {
      if (j > 0) text += kPartSeparator;
      text += escaped ? EscapeMarked(entries[i][j], "|;") : entries[i][j];
    }
  }
  return text;
}

}  // namespace

std::string EncodeMapEntries(const std::vector<TMapEntry>& entries) {
  bool escape = false;
  for (const TMapEntry& entry : entries) {
    // One part holding "|" or ";" is enough to escape the whole text. For example, {{"x|y"}}
    // encodes as "|x{<bar>}y".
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
  // An empty entry list and {{""}} both encode to "", which reads back as no entries.
  if (trimmed.empty()) return entries;
  if (trimmed.front() == kEntrySeparator) {
    // A text of just "|" gives one entry holding one empty part, since splitting an empty text
    // yields one empty piece.
    for (std::string_view entry : SplitAtEvery(trimmed.substr(1), kEntrySeparator)) {
      TMapEntry& parts = entries.emplace_back();
      for (std::string_view part : SplitAtEvery(entry, kPartSeparator)) parts.push_back(UnescapeMarked(part));
    }
    return entries;
  }
  std::string plain(trimmed);
  // The whole text is checked for ";". For example, "a#b|c" reads as {{"a","b"},{"c"}}, while
  // "a;b#c" keeps its "#".
  if (hashIsSemicolon && plain.find(kPartSeparator) == std::string::npos) ReplaceAll(plain, "#", ";");
  for (std::string_view entry : SplitAtEvery(plain, kEntrySeparator)) {
    TMapEntry& parts = entries.emplace_back();
    for (std::string_view part : SplitAtEvery(entry, kPartSeparator)) parts.emplace_back(part);
  }
  return entries;
}

std::string EncodeFieldsMaps(const TStringList& maps) {
  bool escape = false;
  for (std::size_t i = 0; i < maps.Count(); ++i) {
    // A name is also escaped for "=", because the reader splits a plain item at its first "=". A
    // value is not, because everything after that first "=" is value.
    escape = escape || HasAny(maps.Name(i), ",\"#=") || HasAny(maps.ValueFromIndex(i), ",\"#");
  }
  if (!escape) return ItemsToCommaText(maps);
  // For example, name "a" with value "x,y" gives ",a=x{<comma>}y".
  std::string text(1, kItemSeparator);
  for (std::size_t i = 0; i < maps.Count(); ++i) {
    if (i > 0) text += kItemSeparator;
    text += EscapeMarked(maps.Name(i), ",\"=#") + "=" + EscapeMarked(maps.ValueFromIndex(i), ",\"=#");
  }
  return text;
}

TStringList DecodeFieldsMaps(std::string_view value) {
  const std::string_view trimmed = TrimBlanks(value);
  TStringList maps;
  if (!trimmed.empty() && trimmed.front() == kItemSeparator) {
    for (std::string_view item : SplitAtEvery(trimmed.substr(1), kItemSeparator)) {
      if (item.empty()) continue;
      // Since "=" in a name is marked, the first raw "=" is always the name/value separator.
      const std::size_t equals = item.find('=');
      if (equals == std::string_view::npos) {
        // An item without any "=" is kept whole as a bare string.
        maps.Add(UnescapeMarked(item));
      } else {
        const std::string name = UnescapeMarked(item.substr(0, equals));
        const std::string text = UnescapeMarked(item.substr(equals + 1));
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
  // Unlike the map entries, "#" becomes ";" whenever the text has no ";" at all, with no flag.
  if (plain.find(kPartSeparator) == std::string::npos) ReplaceAll(plain, "#", ";");
  ReplaceAll(plain, "\"", "");
  for (std::string_view item : SplitAtEvery(plain, kItemSeparator)) {
    if (!item.empty()) maps.Add(std::string(item));
  }
  return maps;
}

}  // namespace larkspan
