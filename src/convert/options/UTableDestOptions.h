#pragma once

#include <memory>
#include <string>

#include "convert/options/UDestOptions.h"
#include "convert/options/UDestSchemaOptions.h"
#include "convert/options/UDestTableOptions.h"

namespace larkspan {

class TDBTableStruct;
class TDBWriter;
class TSqlWriter;

// A table of the target database, or the SQL script file written instead
// of it. Owns the table's structure, filled from the database by every
// Refresh, and the writers; ChooseWriter hands the run the right one.
class TTableDestOptions : public TDestOptions {
 public:
  LARKSPAN_CLASS_NAME(TTableDestOptions)

  // Takes the published target side: its default schema, a structure bound
  // to it and a writer of its kind.
  TTableDestOptions();
  ~TTableDestOptions() override;

  TDestSchemaOptions& SchemaOptions() { return schemaOptions_; }
  const TDestSchemaOptions& SchemaOptions() const { return schemaOptions_; }
  TDestTableOptions& TableOptions() { return tableOptions_; }
  const TDestTableOptions& TableOptions() const { return tableOptions_; }
  TDBTableStruct& TableStruct() const { return *tableStruct_; }
  TDBWriter& DBWriter() const { return *dbWriter_; }

  // The schema of both the schema and the table options.
  void SetSchema(const std::string& schema);

  // "DestSchema", the table keys, then "DestFields" (see EncodeDestFields).
  void WriteSessionOptions(TMyIniFile& ini, const std::string& section) override;
  // "DestFields" (or the older "Fields") replaces the write fields.
  void ReadSessionOptions(const TMyIniFile& ini, const std::string& section) override;
  bool SameAs(const TDataConvertModel& other) const override;
  // Rebuilds the structure as RefreshTable does, but leaves it empty (and
  // the write fields as they are) while the named table does not exist, so
  // that a session whose table the run is to create still loads.
  void Refresh() override;
  // Rebuilds the structure: empty without a table name; otherwise the
  // table's columns from the database, restricted to the write fields with
  // their date formats and null texts (all columns without write fields).
  // A missing table fails with the server's message.
  void RefreshTable();
  // The named table is among the tables or views of its schema (the
  // target's current schema when none is set); names compare exactly.
  bool TableExists() const;
  // Adds the field data types of the write fields and the column types.
  void GetDescription(std::string& text) const override;

  // With "SaveToSqlFile" set the SQL file writer, otherwise the database
  // writer, gets the structure and becomes the writer of the run.
  void ChooseWriter() override;
  // False for "Struct Only".
  bool NeedWrite() const override;
  // "DB: " + database + ", Table: " + [schema + "."] + table.
  std::string GetTargetText() const override;
  // The trimmed table name.
  std::string GetDestTableName() const override;
  // Every column of the table, each with "auto detect" as its date format
  // (kept for the date/time columns).
  void AddAllFields() override;

 protected:
  // The run needs the table: RefreshTable.
  void RefreshForConvert() override { RefreshTable(); }

 private:
  void WriteDestFields(TMyIniFile& ini, const std::string& section) const;
  void ReadDestFields(const TMyIniFile& ini, const std::string& section);
  // The SQL file writer, given the file name, the encoding and the
  // structure.
  TDataWriter& ReadySqlFileWriter();

  TDestSchemaOptions schemaOptions_;
  TDestTableOptions tableOptions_;
  std::unique_ptr<TDBTableStruct> tableStruct_;
  std::unique_ptr<TDBWriter> dbWriter_;
  std::unique_ptr<TSqlWriter> sqlFileWriter_;
};

}  // namespace larkspan
