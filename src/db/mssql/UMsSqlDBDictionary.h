#pragma once

#include "db/UUniDBDictionary.h"

namespace larkspan {

// SQL Server's catalog: INFORMATION_SCHEMA and the sys views. Schema and
// table names travel as parameters, never inside the statement text.
class TMsSqlDBDictionary : public TUniDBDictionary {
public:
  LARKSPAN_CLASS_NAME(TMsSqlDBDictionary)

  TStringList GetSchemaNames() override;
  std::string GetDefaultSchema() override { return "dbo"; }
  TStringList GetDBFieldTypes(const std::string& schema, const std::string& table) override;
  // SQL Server 2000 has no sys views: its tables are described through the
  // generic metadata path.
  TTableInfo GetTableInfo(const std::string& schema, const std::string& table) override;
};

}  // namespace larkspan
