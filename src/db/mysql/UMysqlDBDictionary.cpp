/*
 * Reads MySQL's catalog from INFORMATION_SCHEMA: schema names, table names, column types and a
 * full table description. The query methods open a query from NewQuery through OpenForTable, with
 * schema and table bound as parameters. They then walk the rows and fill string lists keyed by
 * column name. GetTableInfo reuses one query object for two passes: first the columns, then the
 * index statistics.
 */
#include "db/mysql/UMysqlDBDictionary.h"

#include "log/ULog.h"
#include "platform/Utf8.h"

namespace larkspan {
TStringList TMysqlDBDictionary::GetSchemaNames() {
  return QueryColumn("select SCHEMA_NAME from INFORMATION_SCHEMA.SCHEMATA", {}, "SCHEMA_NAME");
}

TStringList TMysqlDBDictionary::GetTableNames(const std::string& schema) {
  return GetObjectNames(schema, "BASE TABLE");
}

TStringList TMysqlDBDictionary::GetDBFieldTypes(const std::string& schema,
                                                const std::string& table) {
  TLog::GetGlobalLogger().Info("TMysqlDBDictionary.GetDBFieldTypes: " + schema + "." + table);
  auto query = NewQuery();
  OpenForTable(*query,
               "SELECT COLUMN_NAME, COLUMN_TYPE FROM INFORMATION_SCHEMA.COLUMNS "
               "WHERE TABLE_SCHEMA=:schema and TABLE_NAME =:table ORDER BY ORDINAL_POSITION",
               schema, table);
  TStringList types;
  for (; !query->Eof(); query->Next()) {
    // COLUMN_TYPE already carries the length and modifiers, so a "VARCHAR(50)" column is stored as
    // "varchar(50)" under its column name.
    types.SetValue(query->FieldByName("COLUMN_NAME").AsString(),
                   AsciiLower(query->FieldByName("COLUMN_TYPE").AsText()));
  }
  return types;
}

TTableInfo TMysqlDBDictionary::GetTableInfo(const std::string& schema, const std::string& table) {
  TLog::GetGlobalLogger().Info("TMysqlDBDictionary.GetTableInfo: " + schema + "." + table);
  TTableInfo info;
  info.Schema = schema;
  info.TableName = table;
  auto query = NewQuery();
  OpenForTable(
      *query,
      "SELECT COLUMN_NAME, DATA_TYPE, COLUMN_DEFAULT, IS_NULLABLE, CHARACTER_MAXIMUM_LENGTH, "
      "NUMERIC_PRECISION, NUMERIC_SCALE, EXTRA FROM INFORMATION_SCHEMA.COLUMNS "
      "WHERE TABLE_SCHEMA=:schema and TABLE_NAME =:table ORDER BY ORDINAL_POSITION",
      schema, table);
  for (; !query->Eof(); query->Next()) {
    const auto field = [&](const char* name) { return query->FieldByName(name).AsString(); };
    const std::string type = AsciiLower(field("DATA_TYPE"));
    std::string text = type;
    // A substring test, so any type text containing decimal or numeric gets precision and scale;
    // for example, precision 10 and scale 2 give "decimal(10,2)".
    if (type.find("decimal") != std::string::npos || type.find("numeric") != std::string::npos) {
      text = type + "(" + field("NUMERIC_PRECISION") + "," + field("NUMERIC_SCALE") + ")";
    } else if (type == "char" || type == "varchar" || type == "enum" || type == "varbinary") {
      // Character types get their maximum length, so varchar with 255 becomes "varchar(255)".
      // Every other type, such as int, keeps its bare name.
      text = type + "(" + field("CHARACTER_MAXIMUM_LENGTH") + ")";
    }
    const std::string column = field("COLUMN_NAME");
    info.Fields.Add(column);
    info.FieldTypes.SetValue(column, text);
    // Flags are stored as "-1" for true and "0" for false, the same as for AutoIncrements and
    // PrimaryKeys below.
    info.NotNulls.SetValue(column, field("IS_NULLABLE") == "NO" ? "-1" : "0");
    info.AutoIncrements.SetValue(column, field("EXTRA") == "auto_increment" ? "-1" : "0");
    info.DefaultValues.SetValue(column, field("COLUMN_DEFAULT"));
  }

  // Rows come ordered by index and then key position, so each index's columns are appended in key
  // order.
  OpenForTable(
      *query,
      "SELECT INDEX_NAME,COLUMN_NAME,NON_UNIQUE  FROM INFORMATION_SCHEMA.STATISTICS  "
      "WHERE TABLE_SCHEMA = :schema and TABLE_NAME=:table ORDER BY INDEX_NAME, SEQ_IN_INDEX",
      schema, table);
  for (; !query->Eof(); query->Next()) {
    const std::string index = query->FieldByName("INDEX_NAME").AsString();
    const std::string column = query->FieldByName("COLUMN_NAME").AsString();
    // MySQL names the primary key index "PRIMARY". Its columns go to PrimaryKeys and are kept out
    // of Indexes and IndexTypes.
    if (index == "PRIMARY") {
      info.PrimaryKeys.SetValue(column, "-1");
      continue;
    }
    AppendToList(info.Indexes, index, column);
    // A NON_UNIQUE of 0 marks a unique index. The value is rewritten for each column of the index
    // with the same result.
    info.IndexTypes.SetValue(
        index, query->FieldByName("NON_UNIQUE").AsText() == "0" ? "UNIQUE" : "NON_UNIQUE");
  }
  return info;
}

}  // namespace larkspan
