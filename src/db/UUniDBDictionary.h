#pragma once

#include <memory>

#include "db/UDBDictionary.h"
#include "platform/data/Query.h"

namespace larkspan {

// A dictionary that also runs its own queries on the connection.
class TUniDBDictionary : public TDBDictionary {
public:
  std::string GetConnectionDescription() const override;
  TStringList GetTableNames(const std::string& schema) override;
  TStringList GetViewNames(const std::string& schema) override;

  std::unique_ptr<data::TQuery> NewQuery();
  TStringList GetObjectNames(const std::string& schema, const std::string& tableType);
  // 2000 for a SQL Server 2000 version text, 2005 or 2008 for those of that
  // shape; 0 otherwise.
  int GetSqlServerVersion();
  TStringList GetDatabaseNames();

protected:
  // Opens a catalog statement whose :schema and :table parameters take the
  // names (as data, never as SQL text).
  void OpenForTable(data::TQuery& query, const std::string& sql, const std::string& schema,
                    const std::string& table);
  // Runs a statement whose ":name" parameters take `args` in order and
  // collects one column of its rows.
  TStringList QueryColumn(const std::string& sql, const std::vector<std::string>& args,
                          const std::string& column);
};

// The number between "Microsoft SQL Server" and the next "-" of a version
// text; 0 when it is not a number.
int SqlServerVersionFromText(const std::string& versionText);

}  // namespace larkspan
