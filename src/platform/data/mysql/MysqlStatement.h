#pragma once

#include <mysql.h>

#include <memory>
#include <string>

#include "platform/data/Driver.h"
#include "platform/data/mysql/MysqlParamBinder.h"
#include "platform/data/mysql/MysqlSession.h"
#include "platform/data/mysql/MysqlStatementResult.h"
#include "platform/data/mysql/MysqlTextResult.h"

namespace larkspan::data {

// A statement on a MySQL connection: plain queries through the text
// protocol, statements with parameters through a server-side prepared
// statement kept until Unprepare or a different text is prepared.
class TMysqlStatement final : public TDriverStatement, private TMysqlSessionUser {
public:
  explicit TMysqlStatement(std::shared_ptr<TMysqlSession> session);
  ~TMysqlStatement() override;
  TMysqlStatement(const TMysqlStatement&) = delete;
  TMysqlStatement& operator=(const TMysqlStatement&) = delete;

  void Prepare(const std::string& sql, std::size_t paramCount) override;
  void Unprepare() override;
  bool Prepared() const override { return statement_ != nullptr; }
  // Uses the prepared statement when sql is its text (or empty), prepares
  // sql when there are parameters, and runs it as a plain query otherwise.
  void Execute(const std::string& sql, const std::vector<TParamValue>& params) override;
  TDriverResult* Result() override { return current_; }
  bool NextResult() override;
  // Of the last statement without a result set; -1 when there was none.
  std::int64_t RowsAffected() const override { return rowsAffected_; }
  void SetFetchRows(int) override {}
  void CloseCursor() override;

private:
  // Which protocol the pending results (if any) belong to.
  enum class TPending { None, Plain, Prepared };

  void ExecutePlain(const std::string& sql);
  void ExecutePrepared(const std::vector<TParamValue>& params);
  // From the current part of a batch on, skips parts without a result set
  // (noting their row counts) and opens the first result set found.
  bool OpenPlainResult(MYSQL* connection);
  bool OpenPreparedResult();

  bool HasPendingResult() const override;
  void Disown() noexcept override { ReleaseResults(); }
  void ReleaseResults() noexcept override;
  void ReleaseStatementHandles() noexcept override;

  std::shared_ptr<TMysqlSession> session_;
  MYSQL_STMT* statement_ = nullptr;
  std::string preparedSql_;
  TMysqlParamBinder binder_;
  std::unique_ptr<TMysqlTextResult> plainResult_;
  TMysqlStatementResult preparedResult_;
  TDriverResult* current_ = nullptr;
  TPending pending_ = TPending::None;
  std::int64_t rowsAffected_ = -1;
};

}  // namespace larkspan::data
