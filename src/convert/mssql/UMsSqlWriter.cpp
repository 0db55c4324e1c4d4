#include "convert/mssql/UMsSqlWriter.h"

#include <set>
#include <stdexcept>

#include "convert/write/USqlCreator.h"
#include "log/ULog.h"
#include "platform/Utf8.h"
#include "platform/data/Query.h"
#include "schema/UTableStruct.h"

namespace larkspan {

namespace {

// Two catalogue views, since either may be missing or restricted on a
// given server; the schema and table travel as parameters.
constexpr const char* kIdentityQueries[] = {
    "select c.name as column_name from sys.objects o "
    "inner join sys.identity_columns c on o.object_id = c.object_id "
    "join sys.schemas s on s.schema_id = o.schema_id "
    "and s.name = coalesce(nullif(:schema, ''), schema_name()) and o.name = :table",
    "select COLUMN_NAME from INFORMATION_SCHEMA.COLUMNS "
    "where TABLE_SCHEMA = coalesce(nullif(:schema, ''), schema_name()) and TABLE_NAME = :table "
    "and COLUMNPROPERTY(object_id(quotename(TABLE_SCHEMA) + '.' + quotename(TABLE_NAME)), "
    "COLUMN_NAME, "
    "'IsIdentity') = 1",
};

}  // namespace

void TMsSqlWriter::CheckBeforeWork() {
  // The column list covers every column of the table, written or not.
  if (SqlCreator().HasFieldDBType("timestamp")) {
    SetAbort(true);
    throw std::runtime_error("Cannot insert an explicit value into a timestamp column.");
  }
}

void TMsSqlWriter::BeforeCreateExecutor() {
  DetectIdentifyField();
  SetIdentityInsert("ON");
}

void TMsSqlWriter::AfterFinishWork() { SetIdentityInsert("OFF"); }

void TMsSqlWriter::DetectIdentifyField() {
  writesIdentity_ = false;
  std::set<std::string> identityColumns;
  data::TQuery& query = Query();
  for (const char* sql : kIdentityQueries) {
    try {
      query.SetSQL(sql);
      query.ParamByName("schema").SetString(TableStruct()->Schema);
      query.ParamByName("table").SetString(TableStruct()->TableName);
      query.Open();
      for (; !query.Eof(); query.Next())
        identityColumns.insert(AsciiLower(query.Field(0).AsText()));
      query.Close();
    } catch (const std::exception& error) {
      query.Close();
      TLog::GetGlobalLogger().Debug("DetectIdentifyField: " + std::string(error.what()));
    }
  }
  for (const std::string& name : TableStruct()->FieldNames.Lines()) {
    if (identityColumns.contains(AsciiLower(name))) writesIdentity_ = true;
  }
}

void TMsSqlWriter::SetIdentityInsert(const std::string& word) {
  if (!writesIdentity_) return;
  try {
    ExecSql("SET IDENTITY_INSERT " + SqlCreator().GetQualifiedTableName() + " " + word);
  } catch (const std::exception& error) {
    // The statement fails where the setting is not needed or not allowed;
    // the inserts then tell what is wrong.
    TLog::GetGlobalLogger().Debug("SetIdentityInsert: " + std::string(error.what()));
  }
}

}  // namespace larkspan
