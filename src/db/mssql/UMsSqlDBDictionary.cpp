/*
 * Reads SQL Server table descriptions: schema names, column type texts, and a full TTableInfo
 * built from INFORMATION_SCHEMA.COLUMNS, sys.indexes and identity columns. TypeText turns one
 * column row into a declaration such as nvarchar(50) or decimal(10,2), and both GetDBFieldTypes
 * and GetTableInfo use it. GetTableInfo asks for the server version first and hands SQL Server
 * 2000 to the base class. Otherwise it reuses one query for three parameter-bound statements in
 * turn, and each statement fills its own lists.
 */
#include "db/mssql/UMsSqlDBDictionary.h"

#include "log/ULog.h"
#include "platform/FlagText.h"
#include "platform/Utf8.h"

namespace larkspan {
namespace {

// Type text of an INFORMATION_SCHEMA.COLUMNS row; `decimalByContains`
// applies the decimal rule to any type name holding decimal or numeric.
std::string TypeText(data::TQuery& query, bool decimalByContains) {
  // The type name is lower-cased so the comparisons below match whatever case the catalog returns.
  const std::string type = AsciiLower(query.FieldByName("DATA_TYPE").AsText());
  const auto field = [&](const char* name) { return query.FieldByName(name).AsString(); };
  const bool isDecimal = decimalByContains ? (type.find("decimal") != std::string::npos ||
                                              type.find("numeric") != std::string::npos)
                                           : (type == "decimal" || type == "numeric");
  // For example, precision 10 and scale 2 give decimal(10,2).
  if (isDecimal)
    return type + "(" + field("NUMERIC_PRECISION") + "," + field("NUMERIC_SCALE") + ")";
  if (type == "varchar" || type == "nvarchar" || type == "varbinary") {
    const std::string length = field("CHARACTER_MAXIMUM_LENGTH");
    // The catalog reports a length of -1 for (MAX) columns, so varchar with -1 becomes
    // varchar(MAX).
    return type + "(" + (length == "-1" ? std::string("MAX") : length) + ")";
  }
  // binary carries its length too: without it the column would be binary(1).
  if (type == "char" || type == "nchar" || type == "binary")
    return type + "(" + field("CHARACTER_MAXIMUM_LENGTH") + ")";
  // Other types, such as int or datetime, are returned without a size.
  return type;
}

}  // namespace

TStringList TMsSqlDBDictionary::GetSchemaNames() {
  // Schemas whose names start with db_ are left out, which drops the fixed database role schemas
  // such as db_owner.
  return QueryColumn(
      "select SCHEMA_NAME from INFORMATION_SCHEMA.SCHEMATA where left(schema_name,3)<>'db_'", {},
      "SCHEMA_NAME");
}

TStringList TMsSqlDBDictionary::GetDBFieldTypes(const std::string& schema,
                                                const std::string& table) {
  auto query = NewQuery();
  OpenForTable(
      *query,
      "SELECT COLUMN_NAME, DATA_TYPE, NUMERIC_PRECISION, NUMERIC_SCALE, CHARACTER_MAXIMUM_LENGTH "
      "FROM INFORMATION_SCHEMA.COLUMNS WHERE TABLE_SCHEMA=:schema and TABLE_NAME =:table "
      "ORDER BY ORDINAL_POSITION",
      schema, table);
  TStringList types;
  for (; !query->Eof(); query->Next()) {
    // Here the decimal rule needs an exact type name; GetTableInfo matches any name containing
    // decimal or numeric.
    types.SetValue(query->FieldByName("COLUMN_NAME").AsString(), TypeText(*query, false));
  }
  return types;
}

TTableInfo TMsSqlDBDictionary::GetTableInfo(const std::string& schema, const std::string& table) {
  TLog::GetGlobalLogger().Info("TMsSqlDBDictionary.GetTableInfo: " + schema + "." + table);
  // The version query runs again on every call.
  if (GetSqlServerVersion() == 2000) return TDBDictionary::GetTableInfo(schema, table);

  TTableInfo info;
  info.Schema = schema;
  info.TableName = table;
  auto query = NewQuery();
  OpenForTable(*query,
               "SELECT COLUMN_NAME, DATA_TYPE, COLUMN_DEFAULT, IS_NULLABLE, NUMERIC_PRECISION, "
               "NUMERIC_SCALE, CHARACTER_MAXIMUM_LENGTH FROM INFORMATION_SCHEMA.COLUMNS "
               "WHERE TABLE_SCHEMA=:schema and TABLE_NAME =:table ORDER BY ORDINAL_POSITION",
               schema, table);
  for (; !query->Eof(); query->Next()) {
    const std::string column = query->FieldByName("COLUMN_NAME").AsString();
    info.Fields.Add(column);
    info.FieldTypes.SetValue(column, TypeText(*query, true));
    // IS_NULLABLE "NO" gives the true flag "-1"; any other value gives "0".
    info.NotNulls.SetValue(column, query->FieldByName("IS_NULLABLE").AsText() == "NO" ? "-1" : "0");
    // The default expression is stored as the catalog gives it.
    info.DefaultValues.SetValue(column, query->FieldByName("COLUMN_DEFAULT").AsText());
  }

  // Included columns are left out, and rows come ordered by index and then key position, so each
  // index's column list is built in key order.
  OpenForTable(
      *query,
      "select i.is_unique,i.is_primary_key, i.name as IndexName, o.name as TableName,  "
      "co.[name] as ColumnName from sys.indexes i  join sys.objects o on i.object_id = o.object_id "
      "join sys.schemas s on s.schema_id = o.schema_id join sys.index_columns ic on "
      "ic.object_id = i.object_id  and ic.index_id = i.index_id join sys.columns co on "
      "co.object_id = i.object_id  and co.column_id = ic.column_id where ic.is_included_column = 0 "
      "and s.name=:schema and o.name=:table order by i.index_id, ic.key_ordinal",
      schema, table);
  for (; !query->Eof(); query->Next()) {
    const std::string column = query->FieldByName("ColumnName").AsString();
    // Primary-key columns are only flagged, which keeps them out of Indexes and IndexTypes as
    // TTableInfo requires.
    if (FlagTextToBool(query->FieldByName("is_primary_key").AsText())) {
      info.PrimaryKeys.SetValue(column, "-1");
      continue;
    }
    const std::string index = query->FieldByName("IndexName").AsString();
    // Appends the column to the index's comma-joined entry; for example, IX_a on (a,b) ends as
    // IX_a=a,b.
    AppendToList(info.Indexes, index, column);
    // This is written again for each row of the index, and every row of one index carries the same
    // is_unique.
    info.IndexTypes.SetValue(
        index, FlagTextToBool(query->FieldByName("is_unique").AsText()) ? "UNIQUE" : "NON_UNIQUE");
  }

  OpenForTable(*query,
               "select c.name as column_name from sys.objects o inner join sys.columns c on "
               "o.object_id = c.object_id join sys.schemas s on s.schema_id = o.schema_id "
               "where c.is_identity = 1 and s.name=:schema and o.name=:table",
               schema, table);
  // Identity columns get the flag "-1"; columns not listed count as false.
  for (; !query->Eof(); query->Next()) {
    info.AutoIncrements.SetValue(query->FieldByName("column_name").AsString(), "-1");
  }
  return info;
}

}  // namespace larkspan
