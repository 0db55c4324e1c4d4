#pragma once

#include <memory>
#include <string>

#include "db/UDBHelper.h"
#include "db/UTableInfo.h"
#include "platform/Object.h"
#include "platform/StringList.h"
#include "platform/data/Driver.h"

namespace larkspan {

namespace data {
class TConnection;
}

// Answers the metadata questions about one database: schemas, tables,
// views, columns with their type texts, keys, identities, defaults and
// indexes. Holds no cache: every call asks the server again. The generic
// answers come from the data-access layer's metadata service.
class TDBDictionary : public TObject {
public:
  ~TDBDictionary() override;

  std::string CurrentSchema;
  std::string CurrentTable;

  // Binds the dictionary and creates its dialect helper for the
  // connection's provider.
  void SetConnection(data::TConnection* connection);
  data::TConnection* Connection() const { return connection_; }
  TDBHelper& Helper() const;

  virtual void LoadIndexes(const std::string& schema, const std::string& table, TTableInfo& info);
  virtual void LoadExtraInfo(const std::string& schema, const std::string& table, TTableInfo& info);
  virtual std::string GetMetaDataName(const std::string& name) const { return name; }
  virtual std::string GetConnectionDescription() const = 0;
  virtual TStringList GetSchemaNames() = 0;
  virtual std::string GetDefaultSchema() = 0;
  virtual TStringList GetTableNames(const std::string& schema) = 0;
  virtual TStringList GetViewNames(const std::string& schema) = 0;
  virtual TStringList GetDBFieldTypes(const std::string& schema, const std::string& table);
  virtual TTableInfo GetTableInfo(const std::string& schema, const std::string& table);
  // The columns that alone identify a row: a one-column primary key first,
  // then the column of each one-column unique index.
  virtual TStringList GetUniqueColumns(const std::string& schema, const std::string& table);
  virtual std::string GetDropTableSql(const std::string& schema, const std::string& table);

  std::string GetProviderName() const;
  bool SupportsSchemas() const;
  std::string GetDatabaseName() const;
  std::string GetQualifiedName(const std::string& schema, const std::string& table) const;
  std::string GetSelectAllSql(const std::string& schema, const std::string& table) const;
  std::string GetCountSql(const std::string& schema, const std::string& table) const;
  // The column names the server returns for "select * ... where 1=0";
  // empty when that fails.
  TStringList GetFieldNames(const std::string& schema, const std::string& table);
  bool CanGetRecordCount(const std::string& sql) const;

protected:
  data::TConnection& RequireConnection() const;
  // Appends an item to the comma-separated value of a name (index columns).
  static void AppendToList(TStringList& list, const std::string& name, const std::string& item);

private:
  // The "Columns" metadata of a table, in table order.
  data::TMetaTable ColumnsOf(const std::string& schema, const std::string& table);

  data::TConnection* connection_ = nullptr;
  std::unique_ptr<TDBHelper> helper_;
};

}  // namespace larkspan
