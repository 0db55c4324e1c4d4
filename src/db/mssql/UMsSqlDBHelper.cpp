/*
 * Produces SQL Server text for the generic helper: an upsert built as if-not-exists insert else
 * update, typed parameter placeholders and TOP-limited selects. It also checks whether a failed
 * statement has ended the open transaction by asking the server.
 */
#include "db/mssql/UMsSqlDBHelper.h"

#include <stdexcept>

#include "platform/Utf8.h"
#include "platform/data/Connection.h"
#include "platform/data/DataError.h"
#include "platform/data/Query.h"

namespace larkspan {

std::string TMsSqlDBHelper::GetUpsertSql(const std::string& schema, const std::string& table,
                                         const TStringList& values, const TStringList& fields,
                                         const std::string& keyField) const {
  CheckUpsertLists(table, values, fields);
  const int key = fields.IndexOf(keyField);
  // CheckUpsertLists checks the lists; this rejects a key field that is not among the fields or
  // has no value, for example index -1 when keyField is missing.
  if (key < 0 || static_cast<std::size_t>(key) >= values.Count()) {
    throw std::out_of_range("List index out of bounds (" + std::to_string(key) + ")");
  }
  const std::string qualified = GetQualifiedName(schema, table);
  // Values are SQL literal text and are pasted unchanged; only the names are quoted.
  const std::string keyCondition = QuoteName(keyField) + "=" + values[static_cast<std::size_t>(key)];
  std::string assignments;
  for (std::size_t i = 0; i < fields.Count(); ++i) {
    if (i) assignments += ",";
    assignments += QuoteName(fields[i]) + "=" + values[i];
  }
  // For fields id,name, values 1,'x' and key id the result is: if not exists (select 1 from T
  // where [id]=1) insert into T ([id],[name]) values (1,'x') else update T set [id]=1,[name]='x'
  // where [id]=1.
  return "if not exists (select 1 from " + qualified + " where " + keyCondition + ")\r\n\t" +
         "insert into " + qualified + " (" + QuoteNameList(fields) + ") values (" +
         values.Join(",") + ")\r\nelse\r\n\tupdate " + qualified + " set " + assignments +
         " where " + keyCondition;
}

std::string TMsSqlDBHelper::GetParamSql(const std::string& paramName, const std::string& typeText) const {
  // For example, convert(int,:p1), so the server casts the bound value to the column type.
  return "convert(" + typeText + ",:" + paramName + ")";
}

std::string TMsSqlDBHelper::GetLobParamSql(const std::string& paramName,
                                           const std::string& typeText) const {
  return "convert(" + typeText + ",:" + paramName + ")";
}

std::string TMsSqlDBHelper::GetTopSql(const std::string& sql, int count) const {
  // The lower-cased copy is used only to find the word; the cut is made in the original text, so
  // the rest keeps its case. "SELECT a FROM t" with 10 gives "select top 10 a FROM t"; text
  // without select gives only "select top 10".
  const std::string lower = AsciiLower(sql);
  const auto select = lower.find("select");
  const std::string rest = select == std::string::npos ? std::string() : sql.substr(select + 6);
  return "select top " + std::to_string(count) + rest;
}

bool TMsSqlDBHelper::TransactionRolledBack(data::TConnection& connection,
                                           const data::EDatabaseError& error) {
  // Which errors end a transaction depends on the error, its severity and
  // XACT_ABORT; only the server knows for sure.
  (void)error;
  data::TQuery query(connection);
  query.SetSQL("select @@TRANCOUNT");
  query.Open();
  // A missing row counts as no open transaction, so the method then reports a rollback.
  const bool open = !query.Eof() && query.Field(0).AsLargeInt() > 0;
  query.Close();
  return !open;
}

}  // namespace larkspan
