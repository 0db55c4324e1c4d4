#pragma once

#include <string>

#include "convert/session/UDataConvertModel.h"

namespace larkspan {

// Load types of a table destination. An empty load type inserts the rows
// without emptying the table, as "Append" does.
inline constexpr const char* kLoadTypeAppend = "Append";
inline constexpr const char* kLoadTypeReplace = "Replace";
inline constexpr const char* kLoadTypeUpdate = "Update";
inline constexpr const char* kLoadTypeUpsert = "Upsert";
// The table is prepared but no rows are written.
inline constexpr const char* kLoadTypeStructOnly = "Struct Only";

// The destination table and how rows go into it, or the SQL script file
// written instead of the database.
class TDestTableOptions : public TDataConvertModel {
 public:
  LARKSPAN_CLASS_NAME(TDestTableOptions)

  // A copy of the schema options' schema; not stored by this model.
  std::string Schema;
  std::string Table;
  // A new destination appends, as a file without "LoadType" does.
  std::string LoadType = kLoadTypeAppend;
  // The key column of "Update" and "Upsert".
  std::string UpdateKey;
  std::string SqlFileName;
  std::string SqlFileEncoding;
  // How the database writer writes the rows: "auto" (its own choice by
  // load type and field classes), "values_array", "one_by_one" or "bulk"
  // (see UWriteStrategy.h).
  std::string WriteStrategy = "auto";

  // Whether the load type is "Update" or "Upsert".
  bool UsesUpdateKey() const;

  // "DestTable", "LoadType", "UpdateKey" (only when the load type uses
  // it), "SaveToSqlFile", "SqlToSqlEncoding". "LoadType" is 0 "Append",
  // 1 "Replace", 2 "Update", 3 "Upsert", 4 "Struct Only", -1 the empty
  // load type; older readers leave their load type as it was for 4 and -1.
  // A load type outside this list writes no "LoadType". "WriteStrategy"
  // follows, only when it is not "auto".
  void WriteSessionOptions(TMyIniFile& ini, const std::string& section) override;
  // An empty "DestTable" reads the older "Table". A missing "LoadType" is
  // "Append"; a number outside the list leaves the load type as it was.
  // A missing "WriteStrategy" is "auto"; an unknown one raises
  // std::invalid_argument.
  void ReadSessionOptions(const TMyIniFile& ini, const std::string& section) override;
  // Table, load type, SQL file, encoding and write strategy; the update key only when the
  // load type uses it, as it is stored only then.
  bool SameAs(const TDataConvertModel& other) const override;
};

}  // namespace larkspan
