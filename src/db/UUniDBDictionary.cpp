/*
 * Runs generic catalog queries on the dictionary's connection: table and view names through the
 * metadata service, one-column result lists, parameter-bound catalog statements, the database list
 * and the SQL Server version. Each query is built on RequireConnection, so a connection must be
 * set before any of these methods is called. SqlServerVersionFromText only parses;
 * GetSqlServerVersion feeds it the @@version text.
 */
#include "db/UUniDBDictionary.h"

#include "db/ULogonOption.h"
#include "platform/Utf8.h"
#include "platform/data/MetaData.h"

namespace larkspan {

// For "Microsoft SQL Server  2000 - 8.00.2039" the text between the product name and the first
// dash after it is " 2000 ", trimmed to "2000". With no dash the whole rest is taken. A missing
// product name or a non-numeric piece gives 0.
int SqlServerVersionFromText(const std::string& versionText) {
  constexpr std::string_view kProduct = "Microsoft SQL Server";
  const auto start = versionText.find(kProduct);
  if (start == std::string::npos) return 0;
  const auto from = start + kProduct.size();
  const auto dash = versionText.find('-', from);
  const std::string_view number = TrimBlanks(std::string_view(versionText).substr(
      from, dash == std::string::npos ? std::string::npos : dash - from));
  long long value = 0;
  return TryParseInteger(number, value) ? static_cast<int>(value) : 0;
}

std::string TUniDBDictionary::GetConnectionDescription() const {
  const data::TConnection& connection = RequireConnection();
  return ConnectionText(connection.Username, connection.Server, connection.Port, connection.Database);
}

std::unique_ptr<data::TQuery> TUniDBDictionary::NewQuery() {
  return std::make_unique<data::TQuery>(RequireConnection());
}

TStringList TUniDBDictionary::GetObjectNames(const std::string& schema, const std::string& tableType) {
  data::TMetaData meta(RequireConnection());
  data::TMetaRestrictions restrictions;
  // The listing is restricted to the current database, so tables in other catalogs on the server
  // are not listed.
  restrictions.Catalog = GetDatabaseName();
  restrictions.Schema = GetMetaDataName(schema);
  // The type is "TABLE" or "VIEW", passed by the two wrappers below.
  restrictions.TableType = tableType;
  const data::TMetaTable tables = meta.Get("Tables", restrictions);
  TStringList names;
  for (std::size_t row = 0; row < tables.Rows.size(); ++row) {
    names.Add(std::string(data::TMetaData::Value(tables, row, "TABLE_NAME")));
  }
  return names;
}

TStringList TUniDBDictionary::GetTableNames(const std::string& schema) {
  return GetObjectNames(schema, "TABLE");
}

TStringList TUniDBDictionary::GetViewNames(const std::string& schema) {
  return GetObjectNames(schema, "VIEW");
}

TStringList TUniDBDictionary::QueryColumn(const std::string& sql, const std::vector<std::string>& args,
                                          const std::string& column) {
  auto query = NewQuery();
  query->SetSQL(sql);
  // Arguments bind by position: args[i] goes to the i-th parameter, so args must not outnumber the
  // statement's parameters. An empty args runs the statement as it is.
  for (std::size_t i = 0; i < args.size(); ++i) query->Params()[i].SetString(args[i]);
  query->Open();
  TStringList values;
  // The field is looked up once; after each Next it reads the current row.
  data::TField& field = query->FieldByName(column);
  for (; !query->Eof(); query->Next()) values.Add(field.AsString());
  return values;
}

void TUniDBDictionary::OpenForTable(data::TQuery& query, const std::string& sql,
                                    const std::string& schema, const std::string& table) {
  query.SetSQL(sql);
  query.ParamByName("schema").SetString(schema);
  query.ParamByName("table").SetString(table);
  query.Open();
}

int TUniDBDictionary::GetSqlServerVersion() {
  auto query = NewQuery();
  query->SetSQL("select @@version");
  query->Open();
  // An empty result gives an empty text, which parses to 0.
  const std::string version = query->Eof() ? std::string() : query->Field(0).AsString();
  query->Close();
  return SqlServerVersionFromText(version);
}

TStringList TUniDBDictionary::GetDatabaseNames() {
  // Lists every database on the server, not only the connected one.
  return QueryColumn("SELECT name AS DATABASENAME FROM master.dbo.sysdatabases", {}, "DATABASENAME");
}

}  // namespace larkspan
