#include "ui/createtable/UTableCreateHelper.h"

#include "schema/UTableInfoMapper.h"

namespace larkspan {

void TTableCreateHelper::MapFieldTypes(const TStringList& nameDataTypes, const std::string& destKind) {
  // The mapper types the columns through the kind's field data type map and
  // its dialect helper, logging "Source DB Type: Query", the list, "Dest DB
  // Type: " + the kind and the typed list.
  fieldTypes_ = TTableInfoMapper::MapFieldDataTypes(destKind, nameDataTypes);
}

TStringList TTableCreateHelper::PrefillFieldList(const std::string& defaultType) const {
  if (!fieldTypes_.Empty()) return fieldTypes_;
  TStringList names;
  TStringList used;
  for (std::size_t i = 0; i < FieldNames.Count(); ++i) {
    const std::string base = FieldNames[i].empty() ? "Field_" + std::to_string(i) : FieldNames[i];
    std::string name = base;
    for (int suffix = 2; used.IndexOf(name) >= 0; ++suffix) name = base + "_" + std::to_string(suffix);
    used.Add(name);
    if (defaultType.empty()) {
      names.Add(name);
    } else {
      names.SetValue(name, defaultType);
    }
  }
  return names;
}

}  // namespace larkspan
