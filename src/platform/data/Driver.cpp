/*
 * Chooses a driver implementation by comparing the provider name case-insensitively in ASCII
 * against the two known names, returning nullptr for any other name so that TConnection can report
 * it.
 */
#include "platform/data/Driver.h"

#include "platform/Utf8.h"
#include "platform/data/DataError.h"
#include "platform/data/mysql/MysqlDriver.h"
#include "platform/data/odbc/OdbcDriver.h"

namespace larkspan::data {

bool IsMysqlProvider(std::string_view providerName) { return SameTextAscii(providerName, "mysql"); }

std::unique_ptr<TDriverConnection> NewDriverConnection(const std::string& providerName) {
  if (SameTextAscii(providerName, "sql server")) return odbc::NewOdbcDriverConnection();
  if (IsMysqlProvider(providerName)) return NewMysqlDriverConnection();
  return nullptr;
}

}  // namespace larkspan::data
