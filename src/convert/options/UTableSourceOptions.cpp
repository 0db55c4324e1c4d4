/*
 * Source options for one database table or view. The constructor binds a dialect helper, a table
 * structure and a database reader to the published source side. It keeps typed raw pointers to the
 * structure and the reader, while ownership of both passes to the base through SetTableStruct and
 * SetDataReader. Schema and table options are read and written together. PrepareInfoReader and
 * PrepareDataReader each build a statement and pass it to PrepareReader, which points the reader
 * at the table and names the destination and origin after it.
 */
#include "convert/options/UTableSourceOptions.h"

#include "convert/options/USourceSide.h"
#include "convert/read/UDBReader.h"
#include "convert/session/UDBConvertObjectFactory.h"
#include "db/UDBObjectFactory.h"
#include "platform/IniFile.h"
#include "platform/Utf8.h"
#include "schema/UDBTableStruct.h"

namespace larkspan {

TTableSourceOptions::TTableSourceOptions() {
  TDBObjectFactory& side = RequireSourceDBObjectFactory("TTableSourceOptions");
  helper_ = TDBObjectFactory::NewDBHelper(side.GetDBType());
  auto tableStruct = std::make_unique<TDBTableStruct>();
  tableStruct->SetFactory(&side);
  // Taken before the move so that the typed pointer stays usable once the base owns the structure.
  dbTableStruct_ = tableStruct.get();
  SetTableStruct(std::move(tableStruct));
  std::unique_ptr<TDBReader> reader =
      RequireSourceConvertObjectFactory("TTableSourceOptions").CreateReader();
  dbReader_ = reader.get();
  SetDataReader(std::move(reader));
  tableOptions_.Schema = schemaOptions_.Schema;
}

TTableSourceOptions::~TTableSourceOptions() = default;

void TTableSourceOptions::SetSchema(const std::string& schema) {
  schemaOptions_.Schema = schema;
  tableOptions_.Schema = schema;
}

void TTableSourceOptions::WriteSessionOptions(TMyIniFile& ini, const std::string& section) {
  TSourceOptions::WriteSessionOptions(ini, section);
  schemaOptions_.WriteSessionOptions(ini, section);
  tableOptions_.WriteSessionOptions(ini, section);
}

void TTableSourceOptions::ReadSessionOptions(const TMyIniFile& ini, const std::string& section) {
  TSourceOptions::ReadSessionOptions(ini, section);
  schemaOptions_.ReadSessionOptions(ini, section);
  tableOptions_.ReadSessionOptions(ini, section);
  // The schema options win: after reading, whatever schema the table options read for themselves
  // is replaced, and ShowViews follows as well.
  tableOptions_.Schema = schemaOptions_.Schema;
  tableOptions_.ShowViews = schemaOptions_.ShowViews;
}

bool TTableSourceOptions::SameAs(const TDataConvertModel& other) const {
  const auto* that = dynamic_cast<const TTableSourceOptions*>(&other);
  // The cast gives null for any other options class, which makes the result false before any
  // member is compared.
  return that && schemaOptions_.SameAs(that->schemaOptions_) &&
         tableOptions_.SameAs(that->tableOptions_) && TSourceOptions::SameAs(other);
}

void TTableSourceOptions::GetDescription(std::string& text) const {
  TSourceOptions::GetDescription(text);
  text += "\r\nSource Field Data Type:\r\n" + TableStruct().GetFieldDataTypeNames().Join("\r\n") +
          "\r\nSource Field DB Type:\r\n" + TableStruct().FieldDBTypes.Join("\r\n");
}

TDataReader& TTableSourceOptions::GetDataReader() { return DataReader(); }

std::string TTableSourceOptions::QualifiedTable() const {
  // Both parts are trimmed before the helper qualifies them. For example, schema " dbo " and table
  // "T" are passed as "dbo" and "T".
  return helper_->GetQualifiedName(std::string(TrimBlanks(tableOptions_.Schema)),
                                   std::string(TrimBlanks(tableOptions_.Table)));
}

void TTableSourceOptions::GetSelectSQL(std::string& sql) const {
  sql = "select " + helper_->QuoteNameList(GetSelectedColumnNames()) + " from " + QualifiedTable();
}

void TTableSourceOptions::PrepareReader(const std::string& sql) {
  dbReader_->SourceKind = "Table";
  dbReader_->Schema = tableOptions_.Schema;
  dbReader_->Table = tableOptions_.Table;
  dbReader_->SQL = sql;
  DefaultDestName = tableOptions_.Table;
  OriginName = tableOptions_.Table;
}

void TTableSourceOptions::PrepareInfoReader() {
  // The info reader selects every column, whatever the selection is, so that the whole table shape
  // can be learned.
  PrepareReader("select * from " + QualifiedTable());
}

void TTableSourceOptions::PrepareDataReader() {
  std::string sql;
  GetSelectSQL(sql);
  // The lower bound is appended as it stands, without quoting. With key column id and After "100",
  // the statement ends with " where <id> > 100 order by <id>". With an empty After, only the order
  // by is added.
  if (const auto& range = RunKeyRange()) {
    const std::string key = helper_->QuoteName(range->Column);
    if (!range->After.empty()) sql += " where " + key + " > " + range->After;
    sql += " order by " + key;
  }
  PrepareReader(sql);
}

// A table name made only of blanks counts as no source.
bool TTableSourceOptions::HasSource() const { return !TrimBlanks(tableOptions_.Table).empty(); }

void TTableSourceOptions::ApplySelectedColumns() {
  TDBTableStruct& tableStruct = *dbTableStruct_;
  // Clearing first keeps fields of a previously chosen table out of the structure that FillStruct
  // builds.
  tableStruct.Clear();
  tableStruct.Schema = tableOptions_.Schema;
  tableStruct.TableName = tableOptions_.Table;
  tableStruct.FillStruct();
  // With no origin column names, the structure keeps every column of the table.
  if (!OriginColumnNames.Empty()) tableStruct.SetFieldNames(GetSelectedColumnNames());
}

void TTableSourceOptions::GetSourceName(std::string& text) const {
  TDBObjectFactory& side = RequireSourceDBObjectFactory("TTableSourceOptions");
  const std::string_view schema = TrimBlanks(tableOptions_.Schema);
  // For database Sales, schema "dbo" and table "T" this gives "DB: Sales, Table: dbo.T". A blank
  // schema gives "DB: Sales, Table: T". The table is not trimmed here.
  text = "DB: " + side.GetDBDictionary().GetDatabaseName() +
         ", Table: " + (schema.empty() ? std::string() : std::string(schema) + ".") +
         tableOptions_.Table;
}

void TTableSourceOptions::GetItemName(std::string& text) const {
  text = TrimBlanks(tableOptions_.Table);
}

void TTableSourceOptions::SetItemName(const std::string& name) {
  tableOptions_.Table = name;
  DefaultDestName = name;
  OriginName = name;
}

}  // namespace larkspan
