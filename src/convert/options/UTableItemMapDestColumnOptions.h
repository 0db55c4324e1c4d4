#pragma once

#include <map>
#include <string>
#include <vector>

#include "convert/options/UFieldsMapStringTranslator.h"
#include "convert/options/UItemDestTableCreator.h"
#include "convert/options/UItemMapColumnOptions.h"

namespace larkspan {

class TNItemDestSetOptions;
class TSchemaContainOptions;

// Session keys of the many-to-many item map.
inline constexpr const char* kTableMapsKey = "TableMaps";
inline constexpr const char* kFieldsMapsKey = "FieldsMaps";

// The destination tables of a many-to-many session's entries, the field
// map of each source table, and the creation of the tables that do not
// exist yet.
class TTableItemMapDestColumnOptions : public TItemMapDestColumnOptions {
 public:
  LARKSPAN_CLASS_NAME(TTableItemMapDestColumnOptions)

  // Source name = field map text (see TFieldsMapStringTranslator).
  TStringList FieldsMaps;

  // "TableMaps": every entry as flag;source;destination ("-1" or "0"),
  // joined by "|" (see EncodeMapEntries); "FieldsMaps" (see
  // EncodeFieldsMaps).
  void WriteSessionOptions(TMyIniFile& ini, const std::string& section) override;
  // "TableMaps", when present, replaces the entries by its checked ones (an
  // empty value leaves none; "#" stands for ";" in a value without any
  // ";"; an entry of two parts, the older form, has no destination). An
  // entry of fewer parts, or whose flag is no Boolean text, fails naming
  // it. Then "FieldsMaps".
  void ReadSessionOptions(const TMyIniFile& ini, const std::string& section) override;
  bool SameAs(const TDataConvertModel& other) const override;

  std::string GetDestName(int index) const override;
  // The destination name, "To Be Created" (any letter case) or empty,
  // becomes the name the source set gives the current source item. A table
  // of that name missing from the destination schema is created from the
  // source (a failure is logged at error level; making the item's
  // destination current then fails with the server's message). The
  // destination set then makes the table current, and the field map is
  // applied: a new table's map is all source columns into its fields, and
  // is stored under the source name; otherwise a stored map is applied (the
  // options stay as configured when none is stored).
  void ConfigItem(const std::string& sourceName, const std::string& destName) override;
  // The indexes of a table created for the current item.
  void ExecuteCreateTables() override { creator_.CreatePendingIndexes(); }
  std::vector<std::string> TakeNotes() override { return creator_.TakeNotes(); }
  void AdoptItemRun(const TItemMapDestColumnOptions& worker, const std::string& sourceName) override;

  // The current item's destination table was missing.
  bool TableToBeCreated() const { return toBeCreated_; }
  // The destination table the last ConfigItem of that source used (the
  // name of a created table included); empty when it has not run.
  std::string RunDestName(const std::string& sourceName) const;

 private:
  TNItemDestSetOptions& NItemDestSet() const;
  TSchemaContainOptions& Contain() const;
  // Creates the table when it is missing; returns the name to use.
  std::string PrepareDestTable(const std::string& destName);
  void ApplyFieldsMap(const std::string& sourceName);

  TItemDestTableCreator creator_;
  TFieldsMapStringTranslator translator_;
  bool toBeCreated_ = false;
  std::map<std::string, std::string> runDestNames_;
};

}  // namespace larkspan
