/*
 * Implements the generic parts of TDBDictionary on top of the data-access layer's metadata
 * service. SetConnection binds a connection and creates the provider's TDBHelper through
 * TRttiUtil. SQL texts and name quoting go through that helper, while column, index and key lists
 * come from TMetaData requests whose names pass through the overridable GetMetaDataName.
 * GetTableInfo builds a TTableInfo from the "Columns" rows, then calls LoadIndexes and
 * LoadExtraInfo, which subclasses may override; GetUniqueColumns builds on GetTableInfo. Methods
 * that need the connection or helper throw when none is bound.
 */
#include "db/UDBDictionary.h"

#include <stdexcept>

#include "platform/FlagText.h"
#include "core/URttiUtil.h"
#include "log/ULog.h"
#include "platform/Utf8.h"
#include "platform/data/MetaData.h"
#include "platform/data/Query.h"

namespace larkspan {
namespace {

// Exact, case-sensitive match against the options; callers lowercase the value first.
bool OneOf(const std::string& value, std::initializer_list<const char*> options) {
  for (const char* option : options) {
    if (value == option) return true;
  }
  return false;
}

// Restrictions that narrow a metadata request to one schema and one table.
data::TMetaRestrictions TableRestrictions(const std::string& schema, const std::string& table) {
  data::TMetaRestrictions restrictions;
  restrictions.Schema = schema;
  restrictions.Table = table;
  return restrictions;
}

std::string MetaValue(const data::TMetaTable& table, std::size_t row, const char* column) {
  return std::string(data::TMetaData::Value(table, row, column));
}

}  // namespace

TDBDictionary::~TDBDictionary() = default;

// Example: appending "B" to name "IX" whose value is "A" gives "A,B"; an empty or missing value
// takes the item alone.
void TDBDictionary::AppendToList(TStringList& list, const std::string& name, const std::string& item) {
  const std::string current = list.Value(name);
  list.SetValue(name, current.empty() ? item : current + "," + item);
}

data::TMetaTable TDBDictionary::ColumnsOf(const std::string& schema, const std::string& table) {
  data::TMetaData meta(RequireConnection());
  // Both names pass through GetMetaDataName, so a subclass can change how names are given to the
  // metadata lookup.
  return meta.Get("Columns", TableRestrictions(GetMetaDataName(schema), GetMetaDataName(table)));
}

void TDBDictionary::SetConnection(data::TConnection* connection) {
  connection_ = connection;
  // The old helper is dropped first, so binding to null leaves no helper and Helper() throws.
  helper_.reset();
  if (!connection_) return;
  // The class name comes from the provider name, e.g. "SQL Server" gives
  // "UMsSqlDBHelper.TMsSqlDBHelper"; an unregistered kind throws from CreateObject, leaving
  // helper_ empty while connection_ stays set.
  helper_ = TRttiUtil::CreateObjectOf<TDBHelper>(
      GetKindClassName(connection_->ProviderName, "DBHelper"), "TDBHelper");
  helper_->SetConnection(connection_);
}

TDBHelper& TDBDictionary::Helper() const {
  if (!helper_) throw std::runtime_error("The dictionary is not bound to a connection");
  return *helper_;
}

data::TConnection& TDBDictionary::RequireConnection() const {
  if (!connection_) throw std::runtime_error("The dictionary is not bound to a connection");
  return *connection_;
}

std::string TDBDictionary::GetProviderName() const { return RequireConnection().ProviderName; }

bool TDBDictionary::SupportsSchemas() const {
  // Compares the whole lowercase provider name, so only providers named exactly Access, SQLite or
  // DBF report no schemas.
  const std::string provider = AsciiLower(GetProviderName());
  return provider != "access" && provider != "sqlite" && provider != "dbf";
}

std::string TDBDictionary::GetDatabaseName() const { return RequireConnection().Database; }

std::string TDBDictionary::GetQualifiedName(const std::string& schema, const std::string& table) const {
  return Helper().GetQualifiedName(schema, table);
}

std::string TDBDictionary::GetSelectAllSql(const std::string& schema, const std::string& table) const {
  return "select * from " + GetQualifiedName(schema, table);
}

std::string TDBDictionary::GetCountSql(const std::string& schema, const std::string& table) const {
  return "select count(1) from " + GetQualifiedName(schema, table);
}

std::string TDBDictionary::GetDropTableSql(const std::string& schema, const std::string& table) {
  return "drop table " + GetQualifiedName(schema, table);
}

bool TDBDictionary::CanGetRecordCount(const std::string& sql) const {
  return Helper().CanGetRecordCount(sql);
}

// Builds one name=type text per column: decimal and numeric gain precision and scale, e.g.
// "decimal(10,2)", the listed string types gain their length, e.g. "varchar(50)", and others keep
// the bare lowercase type.
TStringList TDBDictionary::GetDBFieldTypes(const std::string& schema, const std::string& table) {
  TLog::GetGlobalLogger().Info("TDBDictionary.GetDBFieldTypes: " + schema + "." + table);
  const data::TMetaTable columns = ColumnsOf(schema, table);
  TStringList types;
  for (std::size_t row = 0; row < columns.Rows.size(); ++row) {
    const auto value = [&](const char* name) { return MetaValue(columns, row, name); };
    const std::string type = AsciiLower(value("DATA_TYPE"));
    std::string text = type;
    if (type == "decimal" || type == "numeric") {
      text = type + "(" + value("DATA_PRECISION") + "," + value("DATA_SCALE") + ")";
    } else if (OneOf(type, {"varchar", "nvarchar", "char", "nchar", "vargraphic", "varbinary"})) {
      text = type + "(" + value("DATA_LENGTH") + ")";
    }
    types.SetValue(value("COLUMN_NAME"), text);
  }
  return types;
}

TTableInfo TDBDictionary::GetTableInfo(const std::string& schema, const std::string& table) {
  TLog::GetGlobalLogger().Info("TDBDictionary.GetTableInfo: " + schema + "." + table);
  // Fields keeps column order, while the name=value lists are keyed by column name.
  TTableInfo info;
  info.Schema = schema;
  info.TableName = table;
  const data::TMetaTable columns = ColumnsOf(schema, table);
  for (std::size_t row = 0; row < columns.Rows.size(); ++row) {
    const auto value = [&](const char* name) { return MetaValue(columns, row, name); };
    const std::string type = AsciiLower(value("DATA_TYPE"));
    std::string text = type;
    if (type == "decimal" || type == "numeric") {
      text = type + "(" + value("DATA_PRECISION") + "," + value("DATA_SCALE") + ")";
    } else if (OneOf(type, {"varchar", "nvarchar", "varchar2", "nvarchar2", "vargraphic", "varbinary"})) {
      const std::string length = value("DATA_LENGTH");
      // A DATA_LENGTH of "-1" is written as MAX, e.g. "nvarchar(MAX)"; other lengths are copied as
      // their text.
      text = type + "(" + (length == "-1" ? std::string("MAX") : length) + ")";
    } else if (type == "char" || type == "nchar" || type == "binary") {
      // binary carries its length too: without it the column would be binary(1).
      text = type + "(" + value("DATA_LENGTH") + ")";
    }
    const std::string column = value("COLUMN_NAME");
    info.Fields.Add(column);
    info.FieldTypes.SetValue(column, text);
    // NULLABLE "0" marks a NOT NULL column, stored as "-1"; any other text stores "0".
    info.NotNulls.SetValue(column, value("NULLABLE") == "0" ? "-1" : "0");
    info.DefaultValues.SetValue(column, value("DEFAULT_VALUE"));
  }
  // Indexes and extra details load after the fields, so overrides already see Fields and
  // FieldTypes filled.
  LoadIndexes(schema, table, info);
  LoadExtraInfo(schema, table, info);
  return info;
}

void TDBDictionary::LoadIndexes(const std::string& schema, const std::string& table, TTableInfo& info) {
  data::TMetaData meta(RequireConnection());
  const data::TMetaRestrictions restrictions =
      TableRestrictions(GetMetaDataName(schema), GetMetaDataName(table));
  // The first pass records each index's uniqueness; the second gathers its columns, comma-joined
  // in the order the metadata returns them.
  const data::TMetaTable indexes = meta.Get("Indexes", restrictions);
  for (std::size_t row = 0; row < indexes.Rows.size(); ++row) {
    const std::string name(data::TMetaData::Value(indexes, row, "INDEX_NAME"));
    const bool unique = FlagTextToBool(data::TMetaData::Value(indexes, row, "UNIQUE"));
    info.IndexTypes.SetValue(name, unique ? "UNIQUE" : "NON_UNIQUE");
  }
  const data::TMetaTable columns = meta.Get("IndexColumns", restrictions);
  for (std::size_t row = 0; row < columns.Rows.size(); ++row) {
    // Example: rows (IX_A, col1) and (IX_A, col2) leave IX_A=col1,col2 in Indexes.
    AppendToList(info.Indexes, std::string(data::TMetaData::Value(columns, row, "INDEX_NAME")),
                 std::string(data::TMetaData::Value(columns, row, "COLUMN_NAME")));
  }
  // The index lists leave the primary key out; its columns are flagged.
  const data::TMetaTable keys = meta.Get("PrimaryKeys", restrictions);
  for (std::size_t row = 0; row < keys.Rows.size(); ++row) {
    // Each primary key column maps to "-1"; a composite key gives several entries.
    info.PrimaryKeys.SetValue(std::string(data::TMetaData::Value(keys, row, "COLUMN_NAME")), "-1");
  }
}

// The base adds nothing; subclasses override it to fill kind-specific details.
void TDBDictionary::LoadExtraInfo(const std::string&, const std::string&, TTableInfo&) {}

TStringList TDBDictionary::GetUniqueColumns(const std::string& schema, const std::string& table) {
  // The index lists leave the primary key out, yet a one-column primary key
  // is the most natural update key: it comes first.
  const TTableInfo info = GetTableInfo(schema, table);
  TStringList columns;
  // A composite primary key is skipped, since no single column of it identifies a row.
  if (info.PrimaryKeys.Count() == 1) columns.Add(info.PrimaryKeys.Name(0));
  for (std::size_t i = 0; i < info.IndexTypes.Count(); ++i) {
    if (info.IndexTypes.ValueFromIndex(i) != "UNIQUE") continue;
    const std::string indexColumns = info.Indexes.Value(info.IndexTypes.Name(i));
    // Indexes with no columns, or with a comma and so more than one column, are skipped; IndexOf
    // keeps a column from being listed twice, e.g. when a unique index repeats the primary key
    // column.
    if (indexColumns.empty() || indexColumns.find(',') != std::string::npos) continue;
    if (columns.IndexOf(indexColumns) < 0) columns.Add(indexColumns);
  }
  return columns;
}

TStringList TDBDictionary::GetFieldNames(const std::string& schema, const std::string& table) {
  // The always-false condition lets the server describe the columns without returning rows.
  const std::string sql = GetSelectAllSql(schema, table) + " where 1=0";
  TStringList names;
  try {
    data::TQuery query(RequireConnection());
    query.SetFetchRows(1);
    query.SetSQL(sql);
    query.Open();
    for (std::size_t i = 0; i < query.FieldCount(); ++i) names.Add(query.Field(i).Name());
    query.Close();
  } catch (const std::exception&) {
    names.Clear();
  }
  // The statement is logged whether or not the query succeeded.
  TLog::GetGlobalLogger().Info("TDBDictionary.GetFieldNames: " + sql);
  return names;
}

}  // namespace larkspan
