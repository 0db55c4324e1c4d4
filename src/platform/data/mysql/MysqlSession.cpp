/*
 * Holds one MySQL connection handle shared by a connection object and its statements, and decides
 * which attached user owns what the connection carries next. Claim refuses while another user's
 * result is pending and disowns the previous owner. Statement closes asked for during a pending
 * result wait in waitingCloses_ until CloseWaitingHandles finds the connection idle. Close keeps a
 * fixed order: results are released while the handle lives, then the handle is closed, then
 * statement handles are freed and the queue is flushed.
 */
#include "platform/data/mysql/MysqlSession.h"

#include <errmsg.h>
#include <sys/socket.h>

#include "platform/data/DataError.h"
#include "platform/data/mysql/MysqlError.h"

namespace larkspan::data {

MYSQL* TMysqlSession::Handle() const {
  if (handle_ == nullptr) ThrowMysqlDriverError("Not connected to the MySQL server");
  return handle_;
}

void TMysqlSession::Detach(TMysqlSessionUser* user) {
  std::erase(users_, user);
  if (owner_ == user) owner_ = nullptr;
}

void TMysqlSession::Claim(TMysqlSessionUser* requester) {
  // Called only for its throw, so a closed session fails before ownership changes.
  Handle();
  if (ResultPending(requester)) {
    throw EDatabaseError("Commands out of sync; you can't run this command now", CR_COMMANDS_OUT_OF_SYNC,
                         "HY000");
  }
  if (owner_ != nullptr && owner_ != requester) owner_->Disown();
  owner_ = requester;
}

void TMysqlSession::CloseStatementHandle(MYSQL_STMT* statement) noexcept {
  if (handle_ != nullptr && ResultPending()) {
    waitingCloses_.push_back(statement);
  } else {
    mysql_stmt_close(statement);
  }
}

void TMysqlSession::CloseWaitingHandles() noexcept {
  if (waitingCloses_.empty() || (handle_ != nullptr && ResultPending())) return;
  for (MYSQL_STMT* statement : waitingCloses_) mysql_stmt_close(statement);
  waitingCloses_.clear();
}

void TMysqlSession::Close() noexcept {
  if (handle_ == nullptr) return;
  if (ResultPending()) {
    // Reads of the unread rows then fail at once instead of draining them.
    const my_socket socket = mysql_get_socket(handle_);
    if (socket != MARIADB_INVALID_SOCKET) ::shutdown(socket, SHUT_RDWR);
  }
  for (TMysqlSessionUser* user : users_) user->ReleaseResults();
  mysql_close(handle_);
  handle_ = nullptr;
  owner_ = nullptr;
  for (TMysqlSessionUser* user : users_) user->ReleaseStatementHandles();
  CloseWaitingHandles();
}

}  // namespace larkspan::data
