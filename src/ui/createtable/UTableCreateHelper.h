#pragma once

#include <string>

#include "platform/StringList.h"

namespace larkspan {

// What a new table is prefilled from: the table name and schema, and
// either the columns typed for the destination (name=type) or the plain
// column names of a source that has no types.
class TTableCreateHelper {
public:
  std::string TableName;
  std::string Schema;
  // Plain column names; used when FieldTypes is empty.
  TStringList FieldNames;
  // name=destination type, as MapFieldTypes leaves it.
  const TStringList& FieldTypes() const { return fieldTypes_; }

  // `nameDataTypes` holds name=field data type name (ftString, ...) of a
  // query's columns; each becomes name=the destination kind's type, fitted
  // by the kind's dialect helper. Both lists are logged at debug level.
  void MapFieldTypes(const TStringList& nameDataTypes, const std::string& destKind);

  // The columns to prefill: the typed list when it has entries, else the
  // plain names, an empty one as "Field_" + its place (from 0) and a
  // repeated one with "_2", "_3" ..., each with `defaultType`.
  TStringList PrefillFieldList(const std::string& defaultType) const;

private:
  TStringList fieldTypes_;
};

}  // namespace larkspan
