#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data/Connection.h"
#include "platform/data/DataError.h"

namespace larkspan::data {

class TQuery;

// SQL Server scripts are batches separated by lines that hold only GO
// (outside literals and comments); a batch may hold several statements
// (DECLARE included) and goes to the server whole.
std::vector<std::string> SplitSqlServerScript(std::string_view script);

// MySQL scripts are statements ended by ';' outside literals, quoted names
// and comments; a "DELIMITER x" line changes the terminator (for procedure
// bodies).
std::vector<std::string> SplitMysqlScript(std::string_view script);

// The splitter of the provider ("SQL Server" or "MySQL").
std::vector<std::string> SplitScript(const std::string& providerName, std::string_view script);

// The first failing statement of a script: the server's message unchanged,
// and the statement that failed.
class EScriptError : public EDatabaseError {
public:
  EScriptError(const EDatabaseError& cause, std::string statement)
      : EDatabaseError(cause.what(), cause.NativeError, cause.SqlState),
        Statement(std::move(statement)) {}
  const std::string Statement;
};

// Runs a multi-statement script statement by statement and stops at the
// first failure; statements before it stay executed.
class TScript {
public:
  explicit TScript(TConnection& connection) : connection_(connection) {}

  void SetSQL(std::string sql) { sql_ = std::move(sql); }
  const std::string& SQL() const { return sql_; }
  std::vector<std::string> Statements() const;

  // Told about the failing statement before the failure leaves Execute.
  std::function<void(const std::string& statement, const EDatabaseError& error)> OnError;
  // Told about each statement before it runs.
  std::function<void(const std::string& statement)> BeforeStatement;

  // Fails with EScriptError.
  void Execute();
  // Runs every statement but the last, then opens the last in `query`, so a
  // script can prepare what its final query reads.
  void Open(TQuery& query);

private:
  void Run(const std::string& statement, TQuery& query, bool open);

  TConnection& connection_;
  std::string sql_;
};

}  // namespace larkspan::data
