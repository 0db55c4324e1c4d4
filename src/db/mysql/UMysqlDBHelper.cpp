/*
 * MySQL-specific SQL text and transaction rules for TDBHelper. It escapes string literals, builds
 * upserts through ON DUPLICATE KEY UPDATE, and decides whether a statement can be counted. It also
 * turns long varchars into text to fit the row size limit, and tells whether an error undid the
 * whole transaction. TransactionRolledBack depends on rollbackOnTimeout_, which stays false until
 * ReadTransactionSettings has run on the session.
 */
#include "db/mysql/UMysqlDBHelper.h"

#include <stdexcept>

#include "platform/Utf8.h"
#include "platform/data/Connection.h"
#include "platform/data/DataError.h"
#include "platform/data/Query.h"

namespace larkspan {
namespace {

constexpr long long kMaxVarcharCharsInRow = 15000;

// N of "varchar(N)" in a lower-cased type; -1 when the type is no varchar.
// Fails when N is not an integer.
long long VarcharLength(const std::string& lowerType) {
  if (lowerType.find("varchar") == std::string::npos) return -1;
  const auto open = lowerType.find("varchar(");
  // Skips the 8 characters of "varchar(". For "varchar(255)", open is 0, start is 8 and close is
  // 11, so digits is "255". When there are no parentheses, digits is empty and is handed to the
  // parse as it is.
  const auto start = open == std::string::npos ? std::string::npos : open + 8;
  const auto close = start == std::string::npos ? std::string::npos : lowerType.find(')', start);
  const std::string digits =
      start == std::string::npos || close == std::string::npos ? std::string()
                                                               : lowerType.substr(start, close - start);
  long long value = 0;
  if (!TryParseInteger(digits, value)) {
    throw std::invalid_argument("'" + digits + "' is not a valid integer value");
  }
  return value;
}

}  // namespace

void TMysqlDBHelper::AppendEscaped(std::string& out, std::string_view text) const {
  // The length is given explicitly because the set contains a NUL, which would end a plain string
  // literal early.
  constexpr std::string_view kSpecial("\\'\"\0\r\n\x1a", 7);
  if (text.find_first_of(kSpecial) == std::string_view::npos) {
    out.append(text);
    return;
  }
  // Only a connected connection can ask the client library to escape. Otherwise the manual mapping
  // below is used.
  if (data::TConnection* connection = Connection(); connection && connection->Connected()) {
    connection->AppendEscaped(out, text);
    return;
  }
  for (char c : text) {
    switch (c) {
      case '\\': out.append("\\\\"); break;
      case '\'': out.append("\\'"); break;
      case '"': out.append("\\\""); break;
      case '\0': out.append("\\0"); break;
      case '\r': out.append("\\r"); break;
      case '\n': out.append("\\n"); break;
      case '\x1a': out.append("\\Z"); break;
      default: out.push_back(c);
    }
  }
}

std::string TMysqlDBHelper::GetUpsertSql(const std::string& schema, const std::string& table,
                                         const TStringList& values, const TStringList& fields,
                                         const std::string& keyField) const {
  CheckUpsertLists(table, values, fields);
  // The key field must be one of the fields. If it is not, the call throws before any SQL is
  // built.
  if (fields.IndexOf(keyField) < 0) {
    throw std::out_of_range("List index out of bounds (-1)");
  }
  std::string assignments;
  for (std::size_t i = 0; i < fields.Count(); ++i) {
    // The key column is left out of the update list. For fields a,id,b with values 1,2,3 and key
    // id, the list is "`a`=1,`b`=3". Values are pasted as they are, so they must already be SQL
    // literals.
    if (fields[i] == keyField) continue;
    if (!assignments.empty()) assignments += ",";
    assignments += QuoteName(fields[i]) + "=" + values[i];
  }
  return "INSERT INTO " + GetQualifiedName(schema, table) + " (" + QuoteNameList(fields) + ")\r\n" +
         "VALUES (" + values.Join(",") + ")\r\nON DUPLICATE KEY UPDATE " + assignments;
}

bool TMysqlDBHelper::CanGetRecordCount(const std::string& sql) const {
  const std::string lower = AsciiLower(sql);
  const auto first = lower.find("select");
  // "select * from t" and a statement with no select at all both give true. "select * from (select
  // ...)" gives false.
  return first == std::string::npos || lower.find("select", first + 1) == std::string::npos;
}

void TMysqlDBHelper::AdjustFieldTypes(TStringList& nameTypes) const {
  long long sum = 0;
  // Only positive varchar lengths are summed. A malformed varchar length makes VarcharLength
  // throw. For example, three varchar(6000) columns sum to 18000, which is over 15000, so all
  // three become text, while a varchar(200) would stay.
  for (std::size_t i = 0; i < nameTypes.Count(); ++i) {
    const long long length = VarcharLength(AsciiLower(nameTypes.ValueFromIndex(i)));
    if (length > 0) sum += length;
  }
  // Created tables are utf8mb4 (4 bytes a character) and a row holds at most
  // 65,535 bytes: 15,000 characters leave room for the other columns.
  if (sum <= kMaxVarcharCharsInRow) return;
  for (std::size_t i = 0; i < nameTypes.Count(); ++i) {
    if (VarcharLength(AsciiLower(nameTypes.ValueFromIndex(i))) > 250) {
      nameTypes.SetValue(nameTypes.Name(i), "text");
    }
  }
}

void TMysqlDBHelper::ReadTransactionSettings(data::TConnection& connection) {
  data::TQuery query(connection);
  query.SetSQL("select @@innodb_rollback_on_timeout");
  query.Open();
  // No row or a NULL value counts as off.
  rollbackOnTimeout_ = !query.Eof() && !query.Field(0).IsNull() && query.Field(0).AsLargeInt() != 0;
  query.Close();
}

bool TMysqlDBHelper::TransactionRolledBack(data::TConnection& connection,
                                           const data::EDatabaseError& error) {
  (void)connection;
  constexpr int kLockWaitTimeout = 1205;  // ER_LOCK_WAIT_TIMEOUT
  constexpr int kDeadlock = 1213;         // ER_LOCK_DEADLOCK
  return error.NativeError == kDeadlock ||
         (error.NativeError == kLockWaitTimeout && rollbackOnTimeout_);
}

}  // namespace larkspan
