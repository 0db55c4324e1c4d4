#pragma once

#include <string>

#include "convert/options/USourceItemsOptions.h"
#include "convert/options/USourceSchemaOptions.h"
#include "convert/options/USourceSetChoiceOptions.h"

namespace larkspan {

class TTableSourceOptions;

// A set of tables of one source schema.
class TSchemaChoiceOptions : public TSourceSetChoiceOptions {
public:
  LARKSPAN_CLASS_NAME(TSchemaChoiceOptions)

  TSourceSchemaOptions& SchemaOptions() { return schemaOptions_; }
  const TSourceSchemaOptions& SchemaOptions() const { return schemaOptions_; }
  TSourceItemsOptions& ItemsOptions() { return itemsOptions_; }
  const TSourceItemsOptions& ItemsOptions() const { return itemsOptions_; }

  // "SourceSchema", "ShowViews", "SelectedItems".
  void WriteSessionOptions(TMyIniFile& ini, const std::string& section) override;
  void ReadSessionOptions(const TMyIniFile& ini, const std::string& section) override;
  bool SameAs(const TDataConvertModel& other) const override;

  int GetItemCount() const override { return static_cast<int>(itemsOptions_.Items.Count()); }
  std::string GetItemName(int index) const override;
  // The schema, or the source database's name when the schema is empty.
  std::string GetSchemaName() const override;
  // The table source gets the schema (in its schema and table options) and
  // the table at `index`.
  void PutItemInto(TSourceOptions& source, int index) const override;
  void PutNamedItemInto(TSourceOptions& source, const std::string& name) const override;
  void PutContainerInto(TSourceOptions& source) const override;

private:
  static TTableSourceOptions& AsTableSource(TSourceOptions& source);

  TSourceSchemaOptions schemaOptions_;
  TSourceItemsOptions itemsOptions_;
};

}  // namespace larkspan
