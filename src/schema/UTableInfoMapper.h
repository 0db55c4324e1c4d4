#pragma once

#include <string>

#include "db/UTableInfo.h"
#include "platform/StringList.h"
#include "schema/UFieldTypeMap.h"

namespace larkspan {

class TDBDictionary;

// Rewrites a source table's description for a destination kind: schema and
// table name, default values, column types, identity columns, and the
// indexes the destination cannot hold. Kinds are kind texts ("SQL Server",
// "MySQL", "MsSql", ...).
class TTableInfoMapper {
public:
  // Reads the source table through `source` and maps it.
  TTableInfo Map(TDBDictionary& source, const std::string& sourceKind, const std::string& sourceSchema,
                 const std::string& sourceTable, const std::string& destKind,
                 const std::string& destSchema, const std::string& destTable);
  // Maps a description already read from a source of `sourceKind`.
  TTableInfo MapTableInfo(TTableInfo info, const std::string& sourceKind, const std::string& destKind,
                          const std::string& destSchema, const std::string& destTable);

  // SQL Server's stored form of a default as a plain value: ((0)) gives 0,
  // ('abc') and (N'abc') give abc.
  static std::string SimplifyDefaultValue(const std::string& value);
  // The kinds the two steps below work for (Map sets them).
  void SetKinds(const std::string& sourceKind, const std::string& destKind);
  // Every default simplified, then the source kind's own rules.
  void ConvertDefaultValuesBySourceDBType(TTableInfo& info) const;
  // The destination kind's rules, on the mapped types.
  void ConvertDefaultValuesByDestDBType(TTableInfo& info) const;

  // One text per index the last Map left out because the destination cannot
  // index a column's type: names the index, its columns and the reason.
  const TStringList& DroppedIndexNotes() const { return droppedIndexNotes_; }

  // Types the columns of a query for the destination: name=field data type
  // name (ftString, ...) in, name=destination type out.
  static TStringList MapFieldDataTypes(const std::string& destKind, const TStringList& nameDataTypes);

private:
  void FixUpTypes(TTableInfo& info) const;
  void FixUpIndexesAndKeys(TTableInfo& info);
  // False for the types the destination kind cannot index.
  bool CanIndex(const std::string& type) const;

  std::string sourceKind_;
  std::string destKind_;
  std::string sourceShort_;  // lower-cased short kind names
  std::string destShort_;
  TDBFieldTypeMap typeMap_;
  TStringList droppedIndexNotes_;
};

}  // namespace larkspan
