#pragma once

#include <memory>
#include <string>

#include "platform/StringList.h"

namespace larkspan {

class TDBHelper;
struct TKindTypeTable;

// Turns column type texts of one database kind (as its dictionary writes
// them) into type texts of another kind: source type to an intermediate name,
// intermediate name to destination type, then lengths fitted to the
// destination. Kinds are given as kind texts ("SQL Server", "MySQL", "MsSql").
class TDBFieldTypeMap {
public:
  TDBFieldTypeMap();
  ~TDBFieldTypeMap();
  TDBFieldTypeMap(const TDBFieldTypeMap&) = delete;
  TDBFieldTypeMap& operator=(const TDBFieldTypeMap&) = delete;

  void SetSourceDBType(const std::string& kind);
  // Also makes the destination's dialect helper, whose AdjustFieldTypes fits
  // a whole column list.
  void SetDestDBType(const std::string& kind);

  // A new name=type list for the destination.
  TStringList MapFieldTypes(const TStringList& nameTypes) const;
  // Empty when either kind has no tables.
  std::string ConvertType(const std::string& typeText) const;

private:
  std::string MapThroughIntermediate(const std::string& base, std::string suffix,
                                     const std::string& typeText) const;
  std::string AdjustLength(const std::string& destType) const;
  std::string SameKindFixUp(const std::string& typeText) const;

  std::string sourceKind_;
  std::string sourceShort_;
  std::string destKind_;
  std::string destShort_;
  const TKindTypeTable* sourceTable_ = nullptr;
  const TKindTypeTable* destTable_ = nullptr;
  std::unique_ptr<TDBHelper> destHelper_;
};

// Turns the field data type of a query column ("ftWideString") into a type
// text of a kind.
class TFieldDataTypeMap {
public:
  void SetDBType(const std::string& kind);
  // Empty when the kind has no table. "string" gives the configured
  // "DefaultFieldType" when there is one.
  std::string GetDBType(const std::string& fieldDataTypeName) const;

private:
  const TKindTypeTable* table_ = nullptr;
};

}  // namespace larkspan
