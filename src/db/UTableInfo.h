#pragma once

#include <string>

#include "platform/StringList.h"

namespace larkspan {

// The full description of one table. Flags are "-1" (true) and "0"
// (false); a column without an entry in a flag list counts as false.
struct TTableInfo {
  std::string Schema;
  std::string TableName;
  TStringList Fields;          // column names in table order
  TStringList FieldTypes;      // column=type text, e.g. varchar(50)
  TStringList NotNulls;        // column=flag
  TStringList PrimaryKeys;     // column=flag
  TStringList AutoIncrements;  // column=flag
  TStringList DefaultValues;   // column=default expression
  TStringList Indexes;         // index=its columns joined by ",", primary key excluded
  TStringList IndexTypes;      // index="UNIQUE" or "NON_UNIQUE"

  bool operator==(const TTableInfo&) const = default;
};

}  // namespace larkspan
