#pragma once

#include <string>

#include "convert/options/UDestBatchDBOptions.h"
#include "convert/options/UDestSchemaOptions.h"
#include "convert/options/UDestSetContainOptions.h"
#include "platform/StringList.h"

namespace larkspan {

class TDBObjectFactory;

// The destination of the many-tables kind: one schema of the target
// database, the load type of every table, and the tables the schema holds.
class TSchemaContainOptions : public TDestSetContainOptions {
 public:
  LARKSPAN_CLASS_NAME(TSchemaContainOptions)

  // Takes the published target side; reads the schema's tables when the
  // target is connected.
  TSchemaContainOptions();

  TDestSchemaOptions& SchemaOptions() { return schemaOptions_; }
  const TDestSchemaOptions& SchemaOptions() const { return schemaOptions_; }
  TDestBatchDBOptions& BatchOptions() { return batchOptions_; }
  const TDestBatchDBOptions& BatchOptions() const { return batchOptions_; }
  // The tables of GetSchema as last read; empty while the target is not
  // connected.
  const TStringList& TableNames() const { return tableNames_; }

  // "DestSchema", then "LoadType".
  void WriteSessionOptions(TMyIniFile& ini, const std::string& section) override;
  void ReadSessionOptions(const TMyIniFile& ini, const std::string& section) override;
  bool SameAs(const TDataConvertModel& other) const override;
  // Reads the schema's tables anew.
  void Refresh() override;

  // `item` (a TTableDestOptions) gets this schema, the table GetItemDestName
  // (destName) and this load type; its field lists are cleared, so that all
  // columns are written, and it is refreshed (RefreshTable: a missing
  // table fails with the server's message).
  void ConfigItem(TDestOptions& item, const std::string& destName) override;
  // The name is not among the tables last read (names compare without
  // regard to ASCII letter case).
  bool IsTableToBeCreated(const std::string& name) const;
  // The schema, or the target database's name when the schema is empty.
  std::string GetSchema() const;

 private:
  TDBObjectFactory& factory_;
  TDestSchemaOptions schemaOptions_;
  TDestBatchDBOptions batchOptions_;
  TStringList tableNames_;
};

}  // namespace larkspan
