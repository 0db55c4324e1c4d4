#include "platform/data/Driver.h"

#include "platform/Utf8.h"
#include "platform/data/mysql/MysqlDriver.h"
#include "platform/data/odbc/OdbcDriver.h"

namespace larkspan::data {

std::unique_ptr<TDriverConnection> NewDriverConnection(const std::string& providerName) {
  const std::string name = AsciiLower(providerName);
  if (name == "sql server") return odbc::NewOdbcDriverConnection();
  if (name == "mysql") return NewMysqlDriverConnection();
  return nullptr;
}

}  // namespace larkspan::data
