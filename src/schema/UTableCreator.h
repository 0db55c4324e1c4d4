#pragma once

#include <memory>
#include <string>
#include <vector>

#include "db/UDBHelper.h"
#include "db/UTableInfo.h"
#include "platform/Object.h"
#include "platform/StringList.h"
#include "schema/UFieldInfo.h"

namespace larkspan {

namespace data {
class TConnection;
}
class TSqlExecutor;

// Turns a table description into the statements that create the table and
// its indexes on one database kind, checks and normalises names for that
// kind, and runs the statements through the kind's SQL executor. Kinds
// supply their rules by overriding; the class of a kind is found by name
// (role "TableCreator").
class TTableCreator : public TObject {
public:
  ~TTableCreator() override;
  TTableCreator(const TTableCreator&) = delete;
  TTableCreator& operator=(const TTableCreator&) = delete;

  // The kind's creator, by kind name (short or provider name).
  static std::unique_ptr<TTableCreator> NewTableCreator(const std::string& kind);

  // Hooks around running the CREATE TABLE statement.
  virtual void BeforeExecute() {}
  virtual void AfterExecute() {}
  // The helper's qualified name of the description's schema and table.
  virtual std::string GetTableName() const;
  // The type as written in the statement.
  virtual std::string GetFieldType(const std::string& type) const { return type; }
  // The DEFAULT clause of a column with a (non-empty) default.
  virtual std::string GetDefaultClause(const TFieldInfo& field) const = 0;
  virtual std::string GetAutoIncrementClause() const = 0;
  // The text after the closing parenthesis.
  virtual std::string GetTableOptions() const { return {}; }
  // When false, index names not ending with the table name get "_" + table
  // name appended.
  virtual bool KeepIndexNames() const { return true; }
  virtual std::size_t GetMaxTableNameLength() const { return 255; }
  // Also the longest index name.
  virtual std::size_t GetMaxFieldNameLength() const { return 255; }
  virtual std::string FormatName(const std::string& name) const { return name; }
  virtual bool SupportsAutoIncrement() const { return false; }
  virtual bool SupportsDefaultValue() const { return true; }
  virtual bool SupportsNotNull() const { return true; }
  virtual bool SupportsIndexes() const { return true; }
  // The type names the create-table dialog offers, in order.
  virtual const TStringList& DataTypes() const = 0;
  // Types a primary-key column may not have.
  virtual const TStringList& NoKeyTypes() const = 0;

  // The column type used when a column has none: the "DefaultFieldType"
  // setting when it is set, else the kind's own.
  std::string DefaultType() const;

  void SetSqlExecutor(TSqlExecutor* executor) { executor_ = executor; }
  // Binds the helper to the target connection, so that default values are
  // escaped as that server reads string literals; optional.
  void SetConnection(data::TConnection* connection);
  // The description to build from (not owned). Prepare rewrites its NotNulls.
  void SetTableInfo(TTableInfo* tableInfo) { tableInfo_ = tableInfo; }
  const TDBHelper& Helper() const { return *helper_; }

  // Key preparation, the CREATE TABLE statement and the index statements.
  void Prepare();
  // The CREATE TABLE statement, CRLF, then the index statements, one a line.
  std::string GetSql() const;
  const std::string& CreateTableSql() const { return createSql_; }
  const std::vector<std::string>& IndexSqls() const { return indexSqls_; }
  // Prepare, then the CREATE TABLE statement and, when it succeeded, each
  // index statement. The first failing statement fails with the server's
  // message; the table may then exist without some of its indexes.
  bool CreateTable();
  // Prepare, then the CREATE TABLE statement alone.
  bool CreateTableOnly();
  // The index statements of the last Prepare.
  void CreateIndexes();

  std::string NormalizeTableName(const std::string& name) const;
  std::string NormalizeFieldName(const std::string& name) const;
  // An error message, or empty when the name is acceptable.
  std::string CheckTableName(const std::string& name) const;
  std::string CheckFieldName(const std::string& name) const;
  std::string CheckIndexName(const std::string& name) const;

protected:
  explicit TTableCreator(std::unique_ptr<TDBHelper> helper);

  virtual std::string KindDefaultType() const { return {}; }
  // Whether auto-increment columns must lead the primary key (a server that
  // only accepts an auto-increment column as the first column of a key).
  virtual bool AutoIncrementLeadsPrimaryKey() const { return false; }

private:
  TTableInfo& RequireTableInfo() const;
  TSqlExecutor& RequireExecutor() const;
  void PrepareKeys();
  void BuildUniqueFieldNames();
  TFieldInfo LoadField(const std::string& sourceName, const std::string& name) const;
  void BuildCreateTableSql();
  void BuildIndexSqls();
  std::string PrimaryKeyName() const;

  std::unique_ptr<TDBHelper> helper_;
  TSqlExecutor* executor_ = nullptr;
  TTableInfo* tableInfo_ = nullptr;
  std::string createSql_;
  std::vector<std::string> indexSqls_;
  // The column names of the current build, one for each entry of Fields,
  // in order: cut to the longest name and made unique.
  TStringList uniqueFieldNames_;
};

}  // namespace larkspan
