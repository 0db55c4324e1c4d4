#include "platform/data/mysql/MysqlError.h"

#include "platform/data/DataError.h"

namespace larkspan::data {

void ThrowMysqlError(MYSQL* connection) {
  throw EDatabaseError(mysql_error(connection), static_cast<int>(mysql_errno(connection)),
                       mysql_sqlstate(connection));
}

void ThrowMysqlStatementError(MYSQL_STMT* statement) {
  throw EDatabaseError(mysql_stmt_error(statement), static_cast<int>(mysql_stmt_errno(statement)),
                       mysql_stmt_sqlstate(statement));
}

void ThrowMysqlDriverError(const std::string& message) { throw EDatabaseError(message); }

}  // namespace larkspan::data
