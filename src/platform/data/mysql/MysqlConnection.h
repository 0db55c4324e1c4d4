/*
 * Declares the MySQL connection driver. Each open connection lives in one TMysqlSession held by a
 * shared pointer, and statements made by NewStatement share that pointer. Closing here therefore
 * leaves those statements a closed session, not a freed handle. Handle throws when no session
 * exists.
 */
#pragma once

#include <memory>
#include <string>

#include "platform/data/Driver.h"
#include "platform/data/mysql/MysqlSession.h"

namespace larkspan::data {

class TMysqlConnection final : public TDriverConnection {
public:
  TMysqlConnection() = default;
  ~TMysqlConnection() override;
  TMysqlConnection(const TMysqlConnection&) = delete;
  TMysqlConnection& operator=(const TMysqlConnection&) = delete;

  void Open(const TConnectionSettings& settings) override;
  void Close() override;
  bool Connected() const override { return session_ && session_->IsOpen(); }
  std::string ServerVersion() override;
  std::unique_ptr<TDriverStatement> NewStatement() override;
  void StartTransaction() override;
  void Commit() override;
  void Rollback() override;
  void AppendEscaped(std::string& out, std::string_view text) override;
  TMetaTable GetMetaData(const std::string& kind, const TMetaRestrictions& restrictions) override;
  bool ClosesBeforeStatements() const override { return true; }
  TLocalDataOutcome ExecuteWithLocalData(const std::string& sql, TLocalDataSource& source) override;

private:
  MYSQL* Handle() const;

  // Close closes the session before dropping this reference, and Open closes any earlier session
  // before making a new one.
  std::shared_ptr<TMysqlSession> session_;
};

}  // namespace larkspan::data
