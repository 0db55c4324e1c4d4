#pragma once

#include <mysql.h>

#include <string>

namespace larkspan::data {

// Errors of the client library, passed on with its text, number and SQL
// state unchanged; a lost connection as EConnectionLost.
[[noreturn]] void ThrowMysqlError(MYSQL* connection);
[[noreturn]] void ThrowMysqlStatementError(MYSQL_STMT* statement);
// A failure detected by the driver itself rather than the client library.
[[noreturn]] void ThrowMysqlDriverError(const std::string& message);

}  // namespace larkspan::data
