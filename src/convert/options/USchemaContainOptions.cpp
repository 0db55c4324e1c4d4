/*
 * Configures the many-tables destination. The constructor binds the target side's object factory
 * and reads the schema's table list straight away. Session options go to the schema part, then the
 * batch part. Refresh fills the cached table names that IsTableToBeCreated consults. ConfigItem
 * pushes the schema, table name and load settings onto each table destination and refreshes it, so
 * the cache reflects the target only as of the last Refresh.
 */
#include "convert/options/USchemaContainOptions.h"

#include <stdexcept>

#include "convert/options/UTableDestOptions.h"
#include "convert/options/UTargetSide.h"
#include "db/UDBObjectFactory.h"
#include "platform/data/Connection.h"

namespace larkspan {

TSchemaContainOptions::TSchemaContainOptions()
    : factory_(RequireTargetDBObjectFactory("TSchemaContainOptions")) {
  // Refresh reads through factory_, which the member initializer has bound before the body runs.
  Refresh();
}

void TSchemaContainOptions::WriteSessionOptions(TMyIniFile& ini, const std::string& section) {
  schemaOptions_.WriteSessionOptions(ini, section);
  batchOptions_.WriteSessionOptions(ini, section);
}

void TSchemaContainOptions::ReadSessionOptions(const TMyIniFile& ini, const std::string& section) {
  schemaOptions_.ReadSessionOptions(ini, section);
  batchOptions_.ReadSessionOptions(ini, section);
}

bool TSchemaContainOptions::SameAs(const TDataConvertModel& other) const {
  const auto* that = dynamic_cast<const TSchemaContainOptions*>(&other);
  return that && schemaOptions_.SameAs(that->schemaOptions_) &&
         batchOptions_.SameAs(that->batchOptions_);
}

void TSchemaContainOptions::Refresh() {
  // Cleared first, so that a missing or disconnected connection leaves an empty list rather than a
  // stale one.
  tableNames_.Clear();
  const data::TConnection* connection = factory_.GetDBDictionary().Connection();
  if (!connection || !connection->Connected()) return;
  // Goes through GetSchema, so an empty schema lists the tables of the container named after the
  // database.
  tableNames_ = factory_.GetDBDictionary().GetTableNames(GetSchema());
}

void TSchemaContainOptions::ConfigItem(TDestOptions& item, const std::string& destName) {
  auto* table = dynamic_cast<TTableDestOptions*>(&item);
  if (!table) {
    throw std::runtime_error("Cast Error: TDestOptions to TTableDestOptions, Real type: " +
                             std::string(item.ClassName()));
  }
  table->SetSchema(schemaOptions_.Schema);
  table->TableOptions().Table = GetItemDestName(destName);
  table->TableOptions().LoadType = batchOptions_.LoadType;
  table->TableOptions().WriteStrategy = batchOptions_.WriteStrategy;
  table->ClearFields();
  // The item's table must exist by now: a missing one fails here with the
  // server's message rather than later.
  table->RefreshTable();
}

bool TSchemaContainOptions::IsTableToBeCreated(const std::string& name) const {
  // IndexOf gives -1 when the name is absent; while the list is empty (no connection), every name
  // counts as one to be created.
  return tableNames_.IndexOf(name) < 0;
}

std::string TSchemaContainOptions::GetSchema() const {
  if (!schemaOptions_.Schema.empty()) return schemaOptions_.Schema;
  return factory_.GetDBDictionary().GetDatabaseName();
}

}  // namespace larkspan
