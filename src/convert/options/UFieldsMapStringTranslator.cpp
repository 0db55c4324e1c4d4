/*
 * Turns a source and destination pair into a field map text, and back again. ToText walks every
 * origin column and writes an entry for each, filling in the destination field only for selected
 * columns. FromText clears both sides first and then adds one selected column and one destination
 * field for each included entry, so a failing entry leaves the options partly filled.
 */
#include "convert/options/UFieldsMapStringTranslator.h"

#include <stdexcept>

#include "convert/options/UDestOptions.h"
#include "convert/options/UItemMapTexts.h"
#include "convert/options/USourceOptions.h"
#include "platform/FlagText.h"

namespace larkspan {
namespace {

bool ReadBoolean(const std::string& text) {
  bool value = false;
  if (!TryFlagTextToBool(text, value))
    throw std::invalid_argument("'" + text + "' is not a valid boolean value");
  return value;
}

}  // namespace

TSourceOptions& TFieldsMapStringTranslator::Source() const {
  if (!source_) throw std::logic_error("TFieldsMapStringTranslator: no source options set");
  return *source_;
}

TDestOptions& TFieldsMapStringTranslator::Dest() const {
  if (!dest_) throw std::logic_error("TFieldsMapStringTranslator: no destination options set");
  return *dest_;
}

std::string TFieldsMapStringTranslator::ToText() const {
  const TSourceOptions& source = Source();
  const TDestOptions& dest = Dest();
  // When the destination has exactly one field per selected column, a selected column's field is
  // found through its selection position. Otherwise fields are indexed by origin position.
  // Example: with five columns of which columns 0, 2 and 4 are selected and three fields, column 4
  // maps to field 2.
  const bool bySelection = dest.FieldCount() == source.SelectedColumnCount();
  std::vector<TMapEntry> entries;
  for (int i = 0; i < source.OriginColumnCount(); ++i) {
    const bool include = source.IsColumnSelected(i);
    std::string field, dateFormat;
    bool key = false;
    if (include) {
      const int at = bySelection ? source.SelectionIndexOf(i) : i;
      field = dest.GetFieldName(at);
      dateFormat = dest.GetFieldDateFormat(at);
      key = dest.IsFieldFlagged(at);
    }
    entries.push_back({BoolToFlagText(include), source.OriginColumnNames[static_cast<std::size_t>(i)],
                       field, dateFormat, BoolToFlagText(key)});
  }
  return EncodeMapEntries(entries);
}

void TFieldsMapStringTranslator::FromText(const std::string& text) {
  TSourceOptions& source = Source();
  TDestOptions& dest = Dest();
  source.ClearSelectedColumns();
  dest.ClearFields();
  std::vector<TMapEntry> entries = DecodeMapEntries(text, false);
  // The single empty part then goes to ReadBoolean.
  if (entries.empty()) entries.emplace_back(1);  // an empty text is one empty entry
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const TMapEntry& parts = entries[i];
    // The include flag is parsed before the part count is checked, so a bad flag fails first.
    const bool include = ReadBoolean(parts[0]);
    if (parts.size() < 3) {
      throw std::out_of_range("Field map entry " + std::to_string(i + 1) +
                              " has fewer than three parts: include;source column;field");
    }
    const std::string& sourceName = parts[1];
    const std::string& field = parts[2];
    const std::string dateFormat = parts.size() > 3 ? parts[3] : std::string();
    const bool key = parts.size() > 4 && ReadBoolean(parts[4]);
    // An entry that is not included is still checked in full, including its key flag, before it is
    // skipped.
    if (!include) continue;
    // The entry's position is passed as the column index, so entry i stands for origin column i.
    source.AddSelectedColumn(static_cast<int>(i), sourceName);
    dest.AddField({field, dateFormat, "", key});
  }
}

}  // namespace larkspan
