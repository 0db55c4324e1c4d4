#pragma once

#include <string>

namespace larkspan {

// One column of a TTableInfo in unpacked form.
struct TFieldInfo {
  std::string FieldName;
  std::string FieldType;  // the database type text, e.g. varchar(50)
  bool NotNull = false;
  bool PrimaryKey = false;
  bool AutoIncrement = false;
  std::string DefaultValue;  // trimmed
};

}  // namespace larkspan
