#pragma once

#include <memory>
#include <string>

#include "convert/options/USourceOptions.h"
#include "convert/options/USourceSchemaOptions.h"
#include "convert/options/USourceTableOptions.h"

namespace larkspan {

class TDBHelper;
class TDBReader;
class TDBTableStruct;

// A table or view of a source schema. The run reads only the selected
// columns: they are named in the statement.
class TTableSourceOptions : public TSourceOptions {
public:
  LARKSPAN_CLASS_NAME(TTableSourceOptions)

  // Takes the published source side: its dictionary for the schema, its
  // dialect helper, a reader of its kind and a structure bound to it.
  TTableSourceOptions();
  ~TTableSourceOptions() override;

  TSourceSchemaOptions& SchemaOptions() { return schemaOptions_; }
  const TSourceSchemaOptions& SchemaOptions() const { return schemaOptions_; }
  TSourceTableOptions& TableOptions() { return tableOptions_; }
  const TSourceTableOptions& TableOptions() const { return tableOptions_; }

  // The schema of both the schema and the table options.
  void SetSchema(const std::string& schema);

  // The column keys, then "SourceSchema", "ShowViews", then "SourceTable".
  void WriteSessionOptions(TMyIniFile& ini, const std::string& section) override;
  void ReadSessionOptions(const TMyIniFile& ini, const std::string& section) override;
  bool SameAs(const TDataConvertModel& other) const override;
  // Adds the field data types and the database types of TableStruct.
  void GetDescription(std::string& text) const override;

  TDataReader& GetDataReader() override;
  // "select " + the quoted selected names joined by "," + " from " + the
  // qualified table.
  void GetSelectSQL(std::string& sql) const;

  // "DB: " + database + ", Table: " + [schema + "."] + table.
  bool HasSource() const override;
  void GetSourceName(std::string& text) const override;
  void GetItemName(std::string& text) const override;
  // The table, DefaultDestName and OriginName.
  void SetItemName(const std::string& name) override;

protected:
  // GetSelectSQL; with a run key range, + " where <key> > <after>" (left
  // out without a lower bound) + " order by <key>".
  void PrepareDataReader() override;
  void PrepareInfoReader() override;
  // The table's structure from the database, restricted to the selection.
  void ApplySelectedColumns() override;

private:
  std::string QualifiedTable() const;
  // Points the reader at the table with the given statement.
  void PrepareReader(const std::string& sql);

  TSourceSchemaOptions schemaOptions_;
  TSourceTableOptions tableOptions_;
  std::unique_ptr<TDBHelper> helper_;
  TDBTableStruct* dbTableStruct_ = nullptr;
  TDBReader* dbReader_ = nullptr;
};

}  // namespace larkspan
