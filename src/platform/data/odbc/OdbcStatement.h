#pragma once

#include <sql.h>
#include <sqlext.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/data/Driver.h"
#include "platform/data/odbc/OdbcHandles.h"

namespace larkspan::data::odbc {

class OdbcResult;

// A statement handle for plain forward-only reads, with the server's read
// timeout as its query timeout.
OdbcHandle NewOdbcStatementHandle(SQLHDBC connection, const OdbcServer& server);

// One ODBC statement handle: direct batches, or prepared statements with
// parameters (FreeTDS sends those as sp_prepexec / sp_execute).
class OdbcStatement : public TDriverStatement {
public:
  // The connection handle must outlive the statement.
  OdbcStatement(SQLHDBC connection, OdbcServer server);
  ~OdbcStatement() override;

  void Prepare(const std::string& sql, std::size_t paramCount) override;
  void Unprepare() override;
  bool Prepared() const override { return prepared_; }
  void Execute(const std::string& sql, const std::vector<TParamValue>& params) override;
  TDriverResult* Result() override;
  bool NextResult() override;
  std::int64_t RowsAffected() const override { return rowsAffected_; }
  void SetFetchRows(int rows) override { fetchRows_ = rows < 1 ? 1 : rows; }
  void SetReadAhead(bool readAhead) override { readAhead_ = readAhead; }
  void CloseCursor() override;

private:
  struct ParamBinding {
    SQLSMALLINT cType;
    SQLSMALLINT sqlType;
    SQLULEN columnSize;
    bool operator==(const ParamBinding&) const = default;
  };

  void AllocateHandle();
  void FreeHandle();
  void BindParams(const std::vector<TParamValue>& params);
  ParamBinding BindingFor(const TParamValue& param) const;
  // Looks at what the last execute / SQLMoreResults left: a result set or
  // a row count.
  void TakeCurrentResult();

  SQLHDBC connection_;
  OdbcServer server_;
  OdbcHandle stmt_;
  bool prepared_ = false;
  std::string preparedSql_;
  std::vector<ParamBinding> preparedBindings_;
  std::vector<ParamBinding> bindings_;  // scratch of the next execution
  std::vector<SQLLEN> indicators_;
  std::vector<unsigned char> booleans_;
  std::unique_ptr<OdbcResult> result_;
  std::int64_t rowsAffected_ = -1;
  int fetchRows_ = 50;
  bool readAhead_ = false;
};

}  // namespace larkspan::data::odbc
