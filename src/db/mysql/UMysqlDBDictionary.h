#pragma once

#include "db/UUniDBDictionary.h"

namespace larkspan {

// MySQL's catalog: INFORMATION_SCHEMA. Schema and table names travel as
// parameters, never inside the statement text.
class TMysqlDBDictionary : public TUniDBDictionary {
public:
  LARKSPAN_CLASS_NAME(TMysqlDBDictionary)

  TStringList GetSchemaNames() override;
  std::string GetDefaultSchema() override { return GetDatabaseName(); }
  TStringList GetTableNames(const std::string& schema) override;
  TStringList GetDBFieldTypes(const std::string& schema, const std::string& table) override;
  TTableInfo GetTableInfo(const std::string& schema, const std::string& table) override;
};

}  // namespace larkspan
