/*
 * Holds the many-to-many item map's entries and per-source field maps, and configures each item of
 * a run. ConfigItem resolves the destination name, and PrepareDestTable looks the table up in the
 * destination schema and creates it when missing. ConfigItem then records the name used, makes the
 * destination set current on it, and applies or builds the field map. toBeCreated_ carries state
 * between these steps: PrepareDestTable sets it and ApplyFieldsMap reads it. creator_ keeps
 * pending indexes that ExecuteCreateTables creates later, and AdoptItemRun copies a worker's
 * per-source results back.
 */
#include "convert/options/UTableItemMapDestColumnOptions.h"

#include <stdexcept>

#include "convert/options/UItemMapTexts.h"
#include "convert/options/UNItemDestSetOptions.h"
#include "convert/options/USchemaContainOptions.h"
#include "convert/options/USourceSetOptions.h"
#include "log/ULog.h"
#include "platform/FlagText.h"
#include "platform/IniFile.h"
#include "platform/Utf8.h"

namespace larkspan {
namespace {

// Turns one decoded entry into an item. `number` is 1-based so that errors match the entry's
// position in the value; the third entry is reported as "entry 3".
TItemMapItem ReadTableMapEntry(const TMapEntry& parts, std::size_t number) {
  const std::string where = std::string("\"") + kTableMapsKey + "\" entry " + std::to_string(number);
  if (parts.size() < 2) {
    throw std::out_of_range(where + " \"" + parts.front() +
                            "\" is not flag;source;destination");
  }
  TItemMapItem item;
  if (!TryFlagTextToBool(parts[0], item.Checked))
    throw std::invalid_argument(where + ": '" + parts[0] + "' is not a valid boolean value");
  item.SourceName = parts[1];
  // A two-part entry leaves DestName empty, which ConfigItem then treats like "To Be Created".
  if (parts.size() > 2) item.DestName = parts[2];
  return item;
}

}  // namespace

void TTableItemMapDestColumnOptions::WriteSessionOptions(TMyIniFile& ini, const std::string& section) {
  std::vector<TMapEntry> entries;
  for (const TItemMapItem& item : Items())
    entries.push_back({BoolToFlagText(item.Checked), item.SourceName, item.DestName});
  ini.WriteString(section, kTableMapsKey, EncodeMapEntries(entries));
  ini.WriteString(section, kFieldsMapsKey, EncodeFieldsMaps(FieldsMaps));
}

void TTableItemMapDestColumnOptions::ReadSessionOptions(const TMyIniFile& ini,
                                                        const std::string& section) {
  // When the key is absent, the current entries stay as they are.
  if (ini.ValueExists(section, kTableMapsKey)) {
    // Parse first: a malformed value leaves the entries as they were.
    const std::vector<TMapEntry> entries =
        DecodeMapEntries(ini.ReadString(section, kTableMapsKey, ""), true);
    TItemMapItems items;
    for (std::size_t i = 0; i < entries.size(); ++i) {
      TItemMapItem item = ReadTableMapEntry(entries[i], i + 1);
      // Unchecked entries are dropped on read, so they do not survive a write followed by a read.
      if (item.Checked) items.push_back(std::move(item));
    }
    Items() = std::move(items);
  }
  // Unlike the entries, FieldsMaps is replaced even when its key is absent, which reads as an
  // empty value.
  FieldsMaps = DecodeFieldsMaps(ini.ReadString(section, kFieldsMapsKey, ""));
}

bool TTableItemMapDestColumnOptions::SameAs(const TDataConvertModel& other) const {
  const auto* that = dynamic_cast<const TTableItemMapDestColumnOptions*>(&other);
  // Only the field maps are compared; the entries take no part.
  return that && FieldsMaps == that->FieldsMaps;
}

std::string TTableItemMapDestColumnOptions::GetDestName(int index) const {
  const TItemMapItems& items = Items();
  if (index < 0 || static_cast<std::size_t>(index) >= items.size()) {
    // The message counts from 1: index 3 among 2 entries reads "no entry 4 among 2".
    throw std::out_of_range("TTableItemMapDestColumnOptions: there is no entry " +
                            std::to_string(index + 1) + " among " + std::to_string(items.size()));
  }
  return items[static_cast<std::size_t>(index)].DestName;
}

TNItemDestSetOptions& TTableItemMapDestColumnOptions::NItemDestSet() const {
  // The destination set must be a TNItemDestSetOptions; any other set throws, naming its real
  // class.
  auto* set = dynamic_cast<TNItemDestSetOptions*>(&DestSet());
  if (!set) {
    throw std::runtime_error("Cast Error: TDestSetOptions to TNItemDestSetOptions, Real type: " +
                             std::string(DestSet().ClassName()));
  }
  return *set;
}

TSchemaContainOptions& TTableItemMapDestColumnOptions::Contain() const {
  TDestSetContainOptions& contain = NItemDestSet().ContainOptions();
  auto* schema = dynamic_cast<TSchemaContainOptions*>(&contain);
  if (!schema) {
    throw std::runtime_error("Cast Error: TDestSetContainOptions to TSchemaContainOptions, Real type: " +
                             std::string(contain.ClassName()));
  }
  return *schema;
}

void TTableItemMapDestColumnOptions::ConfigItem(const std::string& sourceName,
                                                const std::string& destName) {
  std::string name = destName;
  // For example, "to be created" or "" becomes the current source's DefaultDestName.
  if (name.empty() || AsciiLower(name) == AsciiLower(kToBeCreated))
    name = SourceSet().SourceOptions().DefaultDestName;
  name = PrepareDestTable(name);
  // Records the name actually used, which can differ from destName when a table was created.
  runDestNames_[sourceName] = name;
  NItemDestSet().ConfigItem(name);
  // Replaces all run flags with one value that only marks the item as configured.
  DestSet().DestOptions().RunFlags = TDestRunFlags{.ItemConfigured = true};
  ApplyFieldsMap(sourceName);
}

void TTableItemMapDestColumnOptions::AdoptItemRun(const TItemMapDestColumnOptions& worker,
                                                  const std::string& sourceName) {
  const auto* from = dynamic_cast<const TTableItemMapDestColumnOptions*>(&worker);
  // A worker of another class contributes nothing.
  if (!from) return;
  const std::string used = from->RunDestName(sourceName);
  // Empty values are not copied, so for a source the worker never configured, this object keeps
  // its own values.
  if (!used.empty()) runDestNames_[sourceName] = used;
  const std::string fieldsMap = from->FieldsMaps.Value(sourceName);
  if (!fieldsMap.empty()) FieldsMaps.SetValue(sourceName, fieldsMap);
}

std::string TTableItemMapDestColumnOptions::RunDestName(const std::string& sourceName) const {
  const auto found = runDestNames_.find(sourceName);
  return found == runDestNames_.end() ? std::string() : found->second;
}

std::string TTableItemMapDestColumnOptions::PrepareDestTable(const std::string& destName) {
  // The creation state and pending indexes are reset for each item, so one item's state never
  // carries over to the next.
  toBeCreated_ = false;
  creator_.DiscardPendingIndexes();
  // The name the destination set will use, so that the table looked up and
  // created is the one the item writes into.
  const std::string name = TDestSetContainOptions::GetItemDestName(destName);
  TSchemaContainOptions& contain = Contain();
  // Refreshed before the lookup, so the lookup sees the schema's current tables.
  contain.Refresh();
  if (!contain.IsTableToBeCreated(name)) return name;
  toBeCreated_ = true;
  try {
    // The creator's returned name, which may differ from the one requested, is the name used.
    return creator_.Create(SourceSet().SourceOptions(), contain.GetSchema(), name);
  } catch (const std::exception& e) {
    TLog::GetGlobalLogger().Error("Cannot create destination table " + name + ": " + e.what());
    // On failure the requested name is returned and toBeCreated_ stays true, so the item still
    // goes on to the destination set.
    return name;
  }
}

void TTableItemMapDestColumnOptions::ApplyFieldsMap(const std::string& sourceName) {
  TSourceOptions& source = SourceSet().SourceOptions();
  TDestOptions& dest = DestSet().DestOptions();
  translator_.SetOptions(&source, &dest);
  if (toBeCreated_) {
    // A source with no selected columns is given all of them, so the new table's fields and the
    // map cover every column.
    if (source.SelectedColumnCount() == 0) source.SelectAllColumns();
    dest.AddAllFields();
    // The built map is stored under the source name. Once the table exists, later configurations
    // of that source apply this map instead of rebuilding it.
    FieldsMaps.SetValue(sourceName, translator_.ToText());
    return;
  }
  const std::string text = FieldsMaps.Value(sourceName);
  // When no map is stored, the source and destination options stay as they are.
  if (!text.empty()) translator_.FromText(text);
}

}  // namespace larkspan
