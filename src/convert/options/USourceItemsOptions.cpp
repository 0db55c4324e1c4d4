/*
 * Keeps the ordered list of chosen source tables in a session as one comma text. The two free
 * functions are inverses for nonempty items: quoting is added only where a blank, comma or quote
 * would otherwise split or garble an item. Reading tries the current key, then the older keys in
 * turn, and keeps the first that yields any item. Failing those, it takes the checked entries of
 * an older item map.
 */
#include "convert/options/USourceItemsOptions.h"

#include "convert/options/UItemMapTexts.h"
#include "platform/FlagText.h"
#include "platform/IniFile.h"

namespace larkspan {
namespace {

constexpr const char* kOlderTablesKey = "Tables";
constexpr const char* kOlderCollectionsKey = "Collections";
constexpr const char* kOlderTableMapsKey = "TableMaps";

// Every byte up to and including space separates, control characters included; bytes of UTF-8
// multibyte characters are above 127, so they never do.
bool IsSeparatorBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

bool NeedsQuotes(const std::string& item) {
  // An empty item is written as "", but CommaTextToItems drops it on reading.
  if (item.empty()) return true;
  for (char c : item) {
    if (IsSeparatorBlank(c) || c == ',' || c == '"') return true;
  }
  return false;
}

// The checked sources of the item map's entries (flag;source[;destination]).
TStringList TableMapsToItems(std::string_view text) {
  TStringList items;
  for (const TMapEntry& parts : DecodeMapEntries(text, true)) {
    // Entries with fewer than two parts or with an unset flag are skipped; a destination part, if
    // present, is ignored.
    if (parts.size() >= 2 && FlagTextToBool(parts[0])) items.Add(parts[1]);
  }
  return items;
}

}  // namespace

std::string ItemsToCommaText(const TStringList& items) {
  std::string text;
  for (std::size_t i = 0; i < items.Count(); ++i) {
    if (i > 0) text += ',';
    const std::string& item = items[i];
    if (!NeedsQuotes(item)) {
      text += item;
      continue;
    }
    text += '"';
    for (char c : item) {
      // Example: a"b is written as "a""b".
      if (c == '"') text += '"';
      text += c;
    }
    text += '"';
  }
  return text;
}

TStringList CommaTextToItems(std::string_view text) {
  TStringList items;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (IsSeparatorBlank(text[i]) || text[i] == ',')) ++i;
    if (i >= text.size()) break;
    std::string item;
    if (text[i] == '"') {
      for (++i; i < text.size(); ++i) {
        if (text[i] != '"') {
          item += text[i];
        } else if (i + 1 < text.size() && text[i + 1] == '"') {
          // A doubled quote inside quotes is one literal quote. A lone quote ends the item, and
          // text after it up to the next separator becomes a new item: "ab"cd reads as ab and cd.
          item += '"';
          ++i;
        } else {
          ++i;
          break;
        }
      }
    } else {
      while (i < text.size() && !IsSeparatorBlank(text[i]) && text[i] != ',') item += text[i++];
    }
    if (!item.empty()) items.Add(std::move(item));
  }
  return items;
}

void TSourceItemsOptions::WriteSessionOptions(TMyIniFile& ini, const std::string& section) {
  ini.WriteString(section, kSelectedItemsKey, ItemsToCommaText(Items));
}

void TSourceItemsOptions::ReadSessionOptions(const TMyIniFile& ini, const std::string& section) {
  for (const char* key : {kSelectedItemsKey, kOlderTablesKey, kOlderCollectionsKey}) {
    Items = CommaTextToItems(ini.ReadString(section, key, ""));
    // An empty result falls through to the next, older key, so an empty SelectedItems does not
    // hide older keys.
    if (!Items.Empty()) return;
  }
  Items = TableMapsToItems(ini.ReadString(section, kOlderTableMapsKey, ""));
}

bool TSourceItemsOptions::SameAs(const TDataConvertModel& other) const {
  const auto* that = dynamic_cast<const TSourceItemsOptions*>(&other);
  return that && Items.Lines() == that->Items.Lines();
}

}  // namespace larkspan
