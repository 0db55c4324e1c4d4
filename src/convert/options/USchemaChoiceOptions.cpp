/*
 * Lets several tables of one source schema be chosen and handed out one at a time. Session
 * reading, writing and comparison each go to the schema part first and then to the items part.
 * Item lookups check the index against the chosen list. The Put methods copy the schema and a
 * table name onto a source, which must be a table source; any other kind fails with its real class
 * name.
 */
#include "convert/options/USchemaChoiceOptions.h"

#include <stdexcept>

#include "convert/options/USourceSide.h"
#include "convert/options/UTableSourceOptions.h"
#include "db/UDBObjectFactory.h"

namespace larkspan {

void TSchemaChoiceOptions::WriteSessionOptions(TMyIniFile& ini, const std::string& section) {
  schemaOptions_.WriteSessionOptions(ini, section);
  itemsOptions_.WriteSessionOptions(ini, section);
}

void TSchemaChoiceOptions::ReadSessionOptions(const TMyIniFile& ini, const std::string& section) {
  schemaOptions_.ReadSessionOptions(ini, section);
  itemsOptions_.ReadSessionOptions(ini, section);
}

bool TSchemaChoiceOptions::SameAs(const TDataConvertModel& other) const {
  const auto* that = dynamic_cast<const TSchemaChoiceOptions*>(&other);
  return that && schemaOptions_.SameAs(that->schemaOptions_) &&
         itemsOptions_.SameAs(that->itemsOptions_);
}

std::string TSchemaChoiceOptions::GetItemName(int index) const {
  // The message counts from 1: index 3 with two tables chosen reads "there is no table 4 among the
  // 2 table(s) chosen".
  if (index < 0 || index >= GetItemCount()) {
    throw std::out_of_range("TSchemaChoiceOptions: there is no table " + std::to_string(index + 1) +
                            " among the " + std::to_string(GetItemCount()) + " table(s) chosen");
  }
  return itemsOptions_.Items[static_cast<std::size_t>(index)];
}

std::string TSchemaChoiceOptions::GetSchemaName() const {
  // An empty schema falls back to the database name from the source side's dictionary, so the
  // result always names a container.
  if (!schemaOptions_.Schema.empty()) return schemaOptions_.Schema;
  return RequireSourceDBObjectFactory("TSchemaChoiceOptions").GetDBDictionary().GetDatabaseName();
}

TTableSourceOptions& TSchemaChoiceOptions::AsTableSource(TSourceOptions& source) {
  auto* table = dynamic_cast<TTableSourceOptions*>(&source);
  if (!table) {
    throw std::runtime_error("Cast Error: TSourceOptions to TTableSourceOptions, Real type: " +
                             std::string(source.ClassName()));
  }
  return *table;
}

void TSchemaChoiceOptions::PutItemInto(TSourceOptions& source, int index) const {
  PutNamedItemInto(source, GetItemName(index));
}

void TSchemaChoiceOptions::PutNamedItemInto(TSourceOptions& source, const std::string& name) const {
  TTableSourceOptions& table = AsTableSource(source);
  // The stored schema is passed as it stands, even when empty; the database-name fallback of
  // GetSchemaName is not applied here.
  table.SetSchema(schemaOptions_.Schema);
  table.SetItemName(name);
}

void TSchemaChoiceOptions::PutContainerInto(TSourceOptions& source) const {
  TTableSourceOptions& table = AsTableSource(source);
  table.SetSchema(schemaOptions_.Schema);
  // ShowViews goes to both the schema options and the table options of the source, so the two
  // agree.
  table.SchemaOptions().ShowViews = schemaOptions_.ShowViews;
  table.TableOptions().ShowViews = schemaOptions_.ShowViews;
}

}  // namespace larkspan
