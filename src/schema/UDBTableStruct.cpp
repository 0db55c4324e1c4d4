/*
 * Fills the inherited structure lists by running a query on the bound side's connection and
 * reading its result columns. FillStruct also takes the dictionary's database types and builds an
 * empty select of the table; FillStructBySql runs the given text. Both need SetFactory first, or
 * RequireFactory throws std::runtime_error.
 */
#include "schema/UDBTableStruct.h"

#include <stdexcept>

#include "db/UDBObjectFactory.h"
#include "log/ULog.h"
#include "platform/data/Query.h"

namespace larkspan {

void TDBTableStruct::SetFactory(TDBObjectFactory* factory) {
  factory_ = factory;
  // A null factory unbinds the side but keeps the DB type already set.
  if (factory_) SetDBType(factory_->GetDBType());
}

TDBObjectFactory& TDBTableStruct::RequireFactory() const {
  if (!factory_) throw std::runtime_error("TDBTableStruct: no database side is set");
  return *factory_;
}

void TDBTableStruct::FillStruct() {
  TDBObjectFactory& factory = RequireFactory();
  TLogger& log = TLog::GetGlobalLogger();
  log.Info("TDBTableStruct.FillStruct, DBType: " + DBType());
  TDBDictionary& dictionary = factory.GetDBDictionary();
  FieldDBTypes = dictionary.GetDBFieldTypes(Schema, TableName);
  log.Info("TDBTableStruct.FillStruct, GetFieldDBTypes: " + Schema + "." + TableName);
  // Appending " where 1=0" makes the select return no rows, so only the column descriptions are
  // read.
  const std::string sql = dictionary.GetSelectAllSql(Schema, TableName) + " where 1=0";
  FetchFieldNamesAndTypes(sql);
  log.Info("TDBTableStruct.FillStruct, FetchFieldNamesAndTypes: " + sql);
}

void TDBTableStruct::FillStructBySql(const std::string& sql) { FetchFieldNamesAndTypes(sql); }

void TDBTableStruct::FetchFieldNamesAndTypes(const std::string& sql) {
  // Cleared first so that a refill replaces the lists rather than extending them.
  AllFieldNames.Clear();
  FieldNames.Clear();
  ClearFieldDataTypes();
  data::TQuery query(RequireFactory().GetConnection());
  query.SetFetchRows(1);
  query.SetSQL(sql);
  query.Open();
  for (std::size_t i = 0; i < query.FieldCount(); ++i) {
    const data::TField& field = query.Field(i);
    AllFieldNames.Add(field.Name());
    FieldNames.Add(field.Name());
    // Two columns of one name fail here, as the type map holds one entry
    // per name.
    SetFieldDataType(field.Name(), field.DataType());
  }
  query.Close();
}

}  // namespace larkspan
