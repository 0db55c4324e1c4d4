/*
 * Runs commands on a shared MySQL session: plain queries go through the text protocol, and
 * commands with parameters go through a prepared statement handle. Every command closes the
 * previous cursor, then claims the session and flushes its queued closes, so the session knows
 * this statement owns the connection's next state. pending_ records which protocol the outstanding
 * results belong to. The Open*Result methods skip batch parts without columns, and CloseCursor
 * drains everything still unread.
 */
#include "platform/data/mysql/MysqlStatement.h"

#include <utility>

#include "platform/data/DataError.h"
#include "platform/data/mysql/MysqlError.h"

namespace larkspan::data {

TMysqlStatement::TMysqlStatement(std::shared_ptr<TMysqlSession> session) : session_(std::move(session)) {
  session_->Attach(this);
}

// Closing the cursor reads from the connection, so it is tried only while the session is open.
// Results and handles are released either way, and detaching comes last so the session never calls
// back into a destroyed object.
TMysqlStatement::~TMysqlStatement() {
  if (session_->IsOpen()) {
    try {
      CloseCursor();
    } catch (...) {
      // Nothing useful to do about a failure while discarding.
    }
  }
  ReleaseResults();
  ReleaseStatementHandles();
  session_->Detach(this);
}

void TMysqlStatement::Prepare(const std::string& sql, std::size_t /*paramCount*/) {
  // The server counts the markers (it knows which '?' sit inside literals);
  // Execute checks the values against its count.
  MYSQL* connection = session_->Handle();
  // A fresh handle each time: re-preparing a used one makes the client
  // library drain the connection, which may be streaming another result.
  Unprepare();
  // The claim comes after the old cursor is closed, so this statement's own results no longer
  // count. Once it owns the connection, closes queued behind a pending result can run, including
  // the handle just released.
  session_->Claim(this);
  session_->CloseWaitingHandles();
  statement_ = mysql_stmt_init(connection);
  if (statement_ == nullptr) ThrowMysqlError(connection);
  if (mysql_stmt_prepare(statement_, sql.data(), static_cast<unsigned long>(sql.size())) != 0) {
    // Copied out before Unprepare closes the handle that holds the error text.
    const EDatabaseError error(mysql_stmt_error(statement_), static_cast<int>(mysql_stmt_errno(statement_)),
                               mysql_stmt_sqlstate(statement_));
    Unprepare();
    throw error;
  }
  preparedSql_ = sql;
}

void TMysqlStatement::Unprepare() {
  CloseCursor();
  ReleaseStatementHandles();
}

void TMysqlStatement::Execute(const std::string& sql, const std::vector<TParamValue>& params) {
  session_->Handle();  // fails on a closed connection before anything else
  CloseCursor();
  session_->Claim(this);
  session_->CloseWaitingHandles();
  rowsAffected_ = -1;
  // Example: after Prepare("SELECT ?"), both Execute("", {1}) and Execute("SELECT ?", {1}) reuse
  // the handle. Execute("SELECT 1", {}) runs as plain text and leaves the prepared handle in
  // place.
  if (statement_ != nullptr && (sql.empty() || sql == preparedSql_)) {
    ExecutePrepared(params);
  } else if (!params.empty()) {
    Prepare(sql, params.size());
    ExecutePrepared(params);
  } else {
    ExecutePlain(sql);
  }
}

void TMysqlStatement::ExecutePlain(const std::string& sql) {
  MYSQL* connection = session_->Handle();
  if (mysql_real_query(connection, sql.data(), static_cast<unsigned long>(sql.size())) != 0) {
    ThrowMysqlError(connection);
  }
  pending_ = TPending::Plain;
  OpenPlainResult(connection);
}

void TMysqlStatement::ExecutePrepared(const std::vector<TParamValue>& params) {
  const unsigned long expected = mysql_stmt_param_count(statement_);
  if (params.size() != expected) {
    ThrowMysqlDriverError("The statement has " + std::to_string(expected) + " parameters but " +
                          std::to_string(params.size()) + " values were given");
  }
  binder_.Bind(statement_, params);
  if (mysql_stmt_execute(statement_) != 0) ThrowMysqlStatementError(statement_);
  pending_ = TPending::Prepared;
  OpenPreparedResult();
}

bool TMysqlStatement::OpenPlainResult(MYSQL* connection) {
  for (;;) {
    // A null result means either a part without columns or a failure; a nonzero field count marks
    // the failure.
    if (MYSQL_RES* result = mysql_use_result(connection)) {
      plainResult_ = std::make_unique<TMysqlTextResult>(connection, result, session_->UseUnicode());
      current_ = plainResult_.get();
      return true;
    }
    if (mysql_field_count(connection) != 0) {
      pending_ = TPending::None;
      ThrowMysqlError(connection);
    }
    rowsAffected_ = static_cast<std::int64_t>(mysql_affected_rows(connection));
    // -1 stands for the end of the batch, and a positive status for an error in a later part.
    const int status = mysql_more_results(connection) ? mysql_next_result(connection) : -1;
    if (status != 0) {
      // An error ends the batch, like its last part does.
      pending_ = TPending::None;
      if (status > 0) ThrowMysqlError(connection);
      return false;
    }
  }
}

bool TMysqlStatement::OpenPreparedResult() {
  for (;;) {
    // Prepared parts are told apart by column count; a part without columns only contributes its
    // affected rows.
    if (mysql_stmt_field_count(statement_) > 0) {
      preparedResult_.Open(statement_, session_->UseUnicode());
      current_ = &preparedResult_;
      return true;
    }
    rowsAffected_ = static_cast<std::int64_t>(mysql_stmt_affected_rows(statement_));
    const int status = mysql_stmt_next_result(statement_);
    if (status != 0) {
      pending_ = TPending::None;
      if (status > 0) ThrowMysqlStatementError(statement_);
      return false;
    }
  }
}

bool TMysqlStatement::NextResult() {
  current_ = nullptr;
  if (pending_ == TPending::None) return false;
  MYSQL* connection = session_->Handle();
  int status;
  if (pending_ == TPending::Plain) {
    plainResult_.reset();
    status = mysql_more_results(connection) ? mysql_next_result(connection) : -1;
  } else {
    preparedResult_.Close();
    status = mysql_stmt_next_result(statement_);
  }
  if (status != 0) {
    // Cleared before throwing, so a failed batch leaves nothing for CloseCursor to drain.
    const TPending pending = std::exchange(pending_, TPending::None);
    if (status > 0) {
      if (pending == TPending::Plain) ThrowMysqlError(connection);
      ThrowMysqlStatementError(statement_);
    }
    return false;
  }
  return pending_ == TPending::Plain ? OpenPlainResult(connection) : OpenPreparedResult();
}

void TMysqlStatement::CloseCursor() {
  current_ = nullptr;
  const TPending pending = std::exchange(pending_, TPending::None);
  if (pending == TPending::None || !session_->IsOpen()) return;
  // Errors of the discarded parts are of no interest to anyone any more.
  if (pending == TPending::Plain) {
    MYSQL* connection = session_->Handle();
    plainResult_.reset();
    // Steps to each remaining part and frees its rows. The loop ends at the batch's end or at the
    // first error, which is dropped.
    while (mysql_more_results(connection) && mysql_next_result(connection) == 0) {
      if (MYSQL_RES* result = mysql_use_result(connection)) mysql_free_result(result);
    }
  } else {
    preparedResult_.Close();
    // Discards the rest of the current set's rows before the next part is asked for.
    mysql_stmt_free_result(statement_);
    while (mysql_stmt_more_results(statement_) && mysql_stmt_next_result(statement_) == 0) {
      mysql_stmt_free_result(statement_);
    }
  }
  session_->CloseWaitingHandles();
}

bool TMysqlStatement::HasPendingResult() const {
  switch (pending_) {
    case TPending::None:
      return false;
    case TPending::Plain:
      // Pending means rows still unread in the open result, or further parts announced on the
      // connection.
      return (plainResult_ && !plainResult_->Finished()) ||
             (session_->IsOpen() && mysql_more_results(session_->Handle()));
    case TPending::Prepared:
      return !preparedResult_.Finished() || mysql_stmt_more_results(statement_);
  }
  return false;
}

void TMysqlStatement::ReleaseResults() noexcept {
  current_ = nullptr;
  pending_ = TPending::None;
  plainResult_.reset();
  preparedResult_.Close();
}

void TMysqlStatement::ReleaseStatementHandles() noexcept {
  if (statement_ != nullptr) {
    session_->CloseStatementHandle(std::exchange(statement_, nullptr));
  }
  preparedSql_.clear();
}

}  // namespace larkspan::data
