/*
 * Turns a failed client-library call into an exception. A lost connection whose socket read timed
 * out becomes EReadTimeout, naming host, port and seconds. The other lost-connection codes become
 * EConnectionLost, and everything else becomes EDatabaseError with the library's text, number and
 * SQL state.
 */
#include "platform/data/mysql/MysqlError.h"

#include <errmsg.h>

#include <cerrno>

#include "platform/data/DataError.h"

namespace larkspan::data {
namespace {

// The client library gives up on a read after the connection's read
// timeout with "Lost connection", leaving ETIMEDOUT in errno.
void ThrowIfReadTimedOut(MYSQL* connection, unsigned error, int osError) {
  const bool lost = error == CR_SERVER_LOST || error == CR_SERVER_GONE_ERROR;
  // Anything but a lost connection with ETIMEDOUT on a known handle falls through to the ordinary
  // error.
  if (connection == nullptr || osError != ETIMEDOUT || !lost) return;
  unsigned seconds = 0;
  const char* host = nullptr;
  unsigned port = 0;
  // Without a configured read timeout or a known host, the error is not reported as a timeout.
  if (mysql_get_optionv(connection, MYSQL_OPT_READ_TIMEOUT, &seconds) != 0 || seconds == 0 ||
      mariadb_get_infov(connection, MARIADB_CONNECTION_HOST, &host) != 0 || host == nullptr) {
    return;
  }
  mariadb_get_infov(connection, MARIADB_CONNECTION_PORT, &port);
  throw EReadTimeout(std::string(host) + ":" + std::to_string(port), static_cast<int>(seconds));
}

[[noreturn]] void Throw(const char* message, unsigned error, const char* sqlState) {
  switch (error) {
    case CR_SERVER_GONE_ERROR:
    case CR_SERVER_LOST:
    case CR_SERVER_LOST_EXTENDED:
      throw EConnectionLost(message, static_cast<int>(error), sqlState);
    default:
      throw EDatabaseError(message, static_cast<int>(error), sqlState);
  }
}

}  // namespace

void ThrowMysqlError(MYSQL* connection) {
  // errno is read first, before any other library call can overwrite it.
  const int osError = errno;
  ThrowIfReadTimedOut(connection, mysql_errno(connection), osError);
  Throw(mysql_error(connection), mysql_errno(connection), mysql_sqlstate(connection));
}

void ThrowMysqlStatementError(MYSQL_STMT* statement) {
  const int osError = errno;
  // A statement's errors are checked against the connection it belongs to.
  ThrowIfReadTimedOut(statement->mysql, mysql_stmt_errno(statement), osError);
  Throw(mysql_stmt_error(statement), mysql_stmt_errno(statement), mysql_stmt_sqlstate(statement));
}

void ThrowMysqlDriverError(const std::string& message) { throw EDatabaseError(message); }

}  // namespace larkspan::data
