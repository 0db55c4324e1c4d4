/*
 * Drives a table destination. The schema and table options feed a TDBTableStruct, which Refresh or
 * RefreshTable fill from the target dictionary and restrict to the write fields. ChooseWriter then
 * binds that structure to either the SQL file writer or the database writer. The constructor needs
 * a published target side, because both the structure's factory and the database writer come from
 * it. Session options are written and read in a fixed order: schema, table, then fields. Reading
 * copies the schema into the table options so the two agree.
 */
#include "convert/options/UTableDestOptions.h"

#include "convert/write/USqlWriter.h"

#include <stdexcept>
#include <vector>

#include "convert/options/UDestFieldsText.h"
#include "convert/options/UTableDateFormatMatcher.h"
#include "convert/options/UTargetSide.h"
#include "convert/session/UDBConvertObjectFactory.h"
#include "convert/write/UDBWriter.h"
#include "db/UDBObjectFactory.h"
#include "platform/IniFile.h"
#include "platform/Utf8.h"
#include "schema/UDBTableStruct.h"

namespace larkspan {
namespace {

constexpr const char* kDestFieldsKey = "DestFields";
constexpr const char* kOlderFieldsKey = "Fields";
// The date format given to every field that AddAllFields adds.
constexpr const char* kAutoDetect = "auto detect";

// The writer of "SaveToSqlFile"; none yet, so a session that names an SQL
// file fails when its writer is chosen rather than writing to the database.
}  // namespace

TTableDestOptions::TTableDestOptions() : tableStruct_(std::make_unique<TDBTableStruct>()) {
  tableStruct_->SetFactory(&RequireTargetDBObjectFactory("TTableDestOptions"));
  SetDateFormatMatcher(std::make_unique<TTableDateFormatMatcher>(*tableStruct_));
  dbWriter_ = RequireTargetConvertObjectFactory("TTableDestOptions").CreateWriter();
  sqlFileWriter_ = std::make_unique<TSqlWriter>();
  // Starts the table options on the schema that the schema options took by default.
  tableOptions_.Schema = schemaOptions_.Schema;
}

TTableDestOptions::~TTableDestOptions() = default;

void TTableDestOptions::SetSchema(const std::string& schema) {
  schemaOptions_.Schema = schema;
  tableOptions_.Schema = schema;
}

void TTableDestOptions::WriteSessionOptions(TMyIniFile& ini, const std::string& section) {
  schemaOptions_.WriteSessionOptions(ini, section);
  tableOptions_.WriteSessionOptions(ini, section);
  WriteDestFields(ini, section);
}

void TTableDestOptions::WriteDestFields(TMyIniFile& ini, const std::string& section) const {
  std::vector<TDestFieldText> fields;
  for (int i = 0; i < FieldCount(); ++i) {
    const std::string& name = GetFieldName(i);
    // The database type is looked up in the structure by field name, so it reflects the last
    // refresh.
    fields.push_back({name, tableStruct_->FieldDBTypes.Value(name), GetFieldDateFormat(i),
                      GetFieldNullValue(i)});
  }
  ini.WriteString(section, kDestFieldsKey, EncodeDestFields(fields));
}

void TTableDestOptions::ReadSessionOptions(const TMyIniFile& ini, const std::string& section) {
  schemaOptions_.ReadSessionOptions(ini, section);
  tableOptions_.ReadSessionOptions(ini, section);
  // Copied so the table options hold the schema just read, whatever their own keys held.
  tableOptions_.Schema = schemaOptions_.Schema;
  ReadDestFields(ini, section);
}

void TTableDestOptions::ReadDestFields(const TMyIniFile& ini, const std::string& section) {
  std::string text = ini.ReadString(section, kDestFieldsKey, "");
  if (text.empty()) text = ini.ReadString(section, kOlderFieldsKey, "");
  // Parse first: a malformed list leaves the fields as they were.
  const std::vector<TDestFieldText> fields = DecodeDestFields(text);
  // A load replaces the fields; appending would repeat them on every load.
  ClearFields();
  // Each field keeps its stored date format and null text. The stored database type is not used
  // when reading.
  for (const TDestFieldText& field : fields)
    AddLoadedField({field.FieldName, field.DateFormat, field.NullText, false});
}

bool TTableDestOptions::SameAs(const TDataConvertModel& other) const {
  const auto* that = dynamic_cast<const TTableDestOptions*>(&other);
  return that && schemaOptions_.SameAs(that->schemaOptions_) &&
         tableOptions_.SameAs(that->tableOptions_) && SameFieldsAs(*that);
}

void TTableDestOptions::Refresh() {
  // When a name is given but is absent from the schema, the structure is cleared and the write
  // fields are kept. When no name is given, RefreshTable runs and itself leaves the structure
  // empty.
  if (!GetDestTableName().empty() && !TableExists()) {
    tableStruct_->Clear();
    return;
  }
  RefreshTable();
}

bool TTableDestOptions::TableExists() const {
  TDBDictionary& dictionary = tableStruct_->Factory()->GetDBDictionary();
  std::string schema(TrimBlanks(tableOptions_.Schema));
  // A schema that is blank after trimming, such as "  ", makes the lookup use GetDatabaseName().
  if (schema.empty()) schema = dictionary.GetDatabaseName();
  const std::string table = GetDestTableName();
  // Tables are searched before views, and the first exact match returns.
  for (const TStringList& names : {dictionary.GetTableNames(schema), dictionary.GetViewNames(schema)}) {
    for (const std::string& name : names.Lines()) {
      if (name == table) return true;
    }
  }
  return false;
}

void TTableDestOptions::RefreshTable() {
  TDBTableStruct& structure = *tableStruct_;
  // Cleared first, so a blank table name leaves an empty structure rather than the last table's
  // columns.
  structure.Clear();
  const std::string table(TrimBlanks(tableOptions_.Table));
  if (table.empty()) return;
  structure.Schema = TrimBlanks(tableOptions_.Schema);
  structure.TableName = table;
  structure.LoadType = tableOptions_.LoadType;
  structure.UpdateKey = tableOptions_.UpdateKey;
  structure.FillStruct();
  // With no write fields the structure keeps every column that FillStruct loaded.
  if (FieldCount() == 0) return;
  structure.SetFieldNames(FieldNames());
  structure.DateFormats = DateFormats();
  structure.NullTexts = NullTexts();
}

void TTableDestOptions::GetDescription(std::string& text) const {
  TDestOptions::GetDescription(text);
  // Lines are joined with CR LF: one line per field data type, then one per column type.
  text += "\r\nDest Field Data Type:\r\n" + tableStruct_->GetFieldDataTypeNames().Join("\r\n") +
          "\r\nDest All Field DB Type:\r\n" + tableStruct_->FieldDBTypes.Join("\r\n");
}

void TTableDestOptions::ChooseWriter() {
  // A non-empty SQL file name takes precedence over writing to the database.
  if (!tableOptions_.SqlFileName.empty()) {
    SetWriter(&ReadySqlFileWriter());
    return;
  }
  // The database writer gets the structure and write strategy again on every choice, so changes
  // made since the last run apply.
  dbWriter_->SetTableStruct(tableStruct_.get());
  dbWriter_->SetWriteStrategy(tableOptions_.WriteStrategy);
  SetWriter(dbWriter_.get());
}

TDataWriter& TTableDestOptions::ReadySqlFileWriter() {
  sqlFileWriter_->SetFileName(tableOptions_.SqlFileName);
  sqlFileWriter_->SetEncoding(tableOptions_.SqlFileEncoding);
  sqlFileWriter_->SetTableStruct(tableStruct_.get());
  return *sqlFileWriter_;
}

bool TTableDestOptions::NeedWrite() const { return tableOptions_.LoadType != kLoadTypeStructOnly; }

std::string TTableDestOptions::GetTargetText() const {
  const std::string database = tableStruct_->Factory()->GetDBDictionary().GetDatabaseName();
  const std::string_view schema = TrimBlanks(tableOptions_.Schema);
  // For database SALES, schema " dbo " and table "Orders", this gives "DB: SALES, Table:
  // dbo.Orders". A blank schema drops both the prefix and the dot.
  return "DB: " + database +
         ", Table: " + (schema.empty() ? std::string() : std::string(schema) + ".") +
         GetDestTableName();
}

std::string TTableDestOptions::GetDestTableName() const {
  return std::string(TrimBlanks(tableOptions_.Table));
}

void TTableDestOptions::AddAllFields() {
  // Columns come from AllFieldNames, so a refresh must come first for the list to be current. Each
  // field's null text is empty.
  for (const std::string& name : tableStruct_->AllFieldNames.Lines())
    AddField({name, kAutoDetect, "", false});
}

}  // namespace larkspan
