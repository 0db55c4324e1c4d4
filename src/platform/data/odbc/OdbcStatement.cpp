/*
 * Runs SQL on one ODBC statement handle, either directly or as a prepared statement with bound
 * parameters, and hands any result set to an OdbcResult. Execute closes the last cursor, prepares
 * again when the SQL text differs, binds the parameters and executes, then TakeCurrentResult keeps
 * either a result or a row count; NextResult does the same for each later result. The C and SQL
 * types bound at each position are remembered in preparedBindings_, and a change in them drops the
 * handle and prepares again. The result is released before the cursor is closed or the handle is
 * freed.
 */
#include "platform/data/odbc/OdbcStatement.h"

#include <utility>

#include "platform/Utf8.h"
#include "platform/data/odbc/OdbcHandles.h"
#include "platform/data/odbc/OdbcResult.h"

namespace larkspan::data::odbc {
namespace {

// nvarchar(4000) and varbinary(8000) are the largest bounded parameters;
// longer values go as the MAX types.
constexpr SQLULEN kMaxBoundChars = 4000;
constexpr SQLULEN kMaxBoundBytes = 8000;

// The declared size of a MAX parameter; a fixed value keeps the prepared
// plan when the next value has another length.
constexpr SQLULEN kMaxTypeSize = 1073741823;

// Field types whose String and Null values are bound as binary rather than as national text.
bool IsBinaryType(TFieldType type) {
  return type == TFieldType::ftBlob || type == TFieldType::ftBytes ||
         type == TFieldType::ftVarBytes || type == TFieldType::ftGraphic;
}

}  // namespace

OdbcHandle NewOdbcStatementHandle(SQLHDBC connection, const OdbcServer& server) {
  OdbcHandle stmt(SQL_HANDLE_STMT, SQL_HANDLE_DBC, connection);
  // Forward-only, read-only: FreeTDS answers anything else with server cursors.
  SQLSetStmtAttr(stmt.Get(), SQL_ATTR_CURSOR_TYPE,
                 reinterpret_cast<SQLPOINTER>(SQL_CURSOR_FORWARD_ONLY), 0);
  SQLSetStmtAttr(stmt.Get(), SQL_ATTR_CONCURRENCY,
                 reinterpret_cast<SQLPOINTER>(SQL_CONCUR_READ_ONLY), 0);
  // A zero or negative ReadTimeout leaves the driver's own query timeout in place.
  if (server.ReadTimeout > 0) {
    const auto seconds = static_cast<SQLULEN>(server.ReadTimeout);
    CheckOdbc(SQLSetStmtAttr(stmt.Get(), SQL_ATTR_QUERY_TIMEOUT,
                             reinterpret_cast<SQLPOINTER>(seconds), 0),
              SQL_HANDLE_STMT, stmt.Get(), "SQL_ATTR_QUERY_TIMEOUT");
  }
  return stmt;
}

OdbcStatement::OdbcStatement(SQLHDBC connection, OdbcServer server)
    : connection_(connection), server_(std::move(server)) {
  AllocateHandle();
}

OdbcStatement::~OdbcStatement() { FreeHandle(); }

void OdbcStatement::AllocateHandle() {
  stmt_ = NewOdbcStatementHandle(connection_, server_);
}

void OdbcStatement::FreeHandle() {
  result_.reset();  // unbinds from the handle first
  stmt_.Reset();
  // The new handle holds no plan, so the next Execute with parameters prepares again.
  prepared_ = false;
  preparedSql_.clear();
  preparedBindings_.clear();
}

void OdbcStatement::Prepare(const std::string& sql, std::size_t /*paramCount*/) {
  CloseCursor();
  CheckOdbc(SQLPrepare(stmt_.Get(), reinterpret_cast<SQLCHAR*>(const_cast<char*>(sql.c_str())),
                       static_cast<SQLINTEGER>(sql.size())),
            SQL_HANDLE_STMT, stmt_.Get(), "SQLPrepare", &server_);
  prepared_ = true;
  preparedSql_ = sql;
  // An empty list lets the next BindParams record its types without counting them as a change that
  // forces another prepare.
  preparedBindings_.clear();
}

void OdbcStatement::Unprepare() {
  if (!prepared_) return;
  // A fresh handle is the portable way to drop a prepared plan.
  FreeHandle();
  AllocateHandle();
}

// Example: a 5000-character ASCII string has 5000 UTF-16 units and goes as SQL_WLONGVARCHAR with
// kMaxTypeSize, while 6000 bytes of three-byte UTF-8 characters are 2000 units and stay
// SQL_WVARCHAR(4000). Checking the byte length first skips counting units, since UTF-8 never has
// more UTF-16 units than bytes.
OdbcStatement::ParamBinding OdbcStatement::BindingFor(const TParamValue& param) const {
  using TKind = TParamValue::TKind;
  switch (param.Kind) {
    case TKind::Integer: return {SQL_C_SBIGINT, SQL_BIGINT, 0};
    case TKind::Float: return {SQL_C_DOUBLE, SQL_DOUBLE, 15};
    case TKind::Boolean: return {SQL_C_BIT, SQL_BIT, 1};
    case TKind::Bytes:
      return param.Text.size() > kMaxBoundBytes ? ParamBinding{SQL_C_BINARY, SQL_LONGVARBINARY, kMaxTypeSize}
                                                : ParamBinding{SQL_C_BINARY, SQL_VARBINARY, kMaxBoundBytes};
    case TKind::Null:
      if (IsBinaryType(param.DataType)) return {SQL_C_BINARY, SQL_VARBINARY, kMaxBoundBytes};
      return {SQL_C_CHAR, SQL_WVARCHAR, kMaxBoundChars};
    case TKind::String:
      if (IsBinaryType(param.DataType)) {
        return param.Text.size() > kMaxBoundBytes
                   ? ParamBinding{SQL_C_BINARY, SQL_LONGVARBINARY, kMaxTypeSize}
                   : ParamBinding{SQL_C_BINARY, SQL_VARBINARY, kMaxBoundBytes};
      }
      // Always national text, so that no character is lost to the
      // server's code page; its size counts UTF-16 units.
      if (param.Text.size() > kMaxBoundChars && Utf16Length(param.Text) > kMaxBoundChars) {
        return {SQL_C_CHAR, SQL_WLONGVARCHAR, kMaxTypeSize};
      }
      return {SQL_C_CHAR, SQL_WVARCHAR, kMaxBoundChars};
  }
  // Reached only for a Kind value outside the listed cases.
  return {SQL_C_CHAR, SQL_WVARCHAR, kMaxBoundChars};
}

void OdbcStatement::BindParams(const std::vector<TParamValue>& params) {
  indicators_.resize(params.size());
  booleans_.resize(params.size());
  std::vector<ParamBinding>& bindings = bindings_;  // reused: this runs once per row
  bindings.clear();
  for (std::size_t i = 0; i < params.size(); ++i) {
    // A NULL takes the type its position had, so that a column switching
    // between NULL and values does not re-prepare the statement every row.
    const bool keep = params[i].Kind == TParamValue::TKind::Null && i < preparedBindings_.size() &&
                      params[i].DataType == TFieldType::ftUnknown;
    bindings.push_back(keep ? preparedBindings_[i] : BindingFor(params[i]));
  }
  // Parameter types are part of a prepared plan: re-prepare when they change.
  if (prepared_ && !preparedBindings_.empty() && bindings != preparedBindings_) {
    // A copy, because Unprepare frees the handle and clears preparedSql_.
    const std::string sql = preparedSql_;
    Unprepare();
    Prepare(sql, params.size());
  }
  // preparedBindings_ now holds this run's types; bindings_ keeps the old vector as scratch space.
  preparedBindings_.swap(bindings);
  // Drops the previous run's bindings, so a call with fewer parameters leaves none stale.
  SQLFreeStmt(stmt_.Get(), SQL_RESET_PARAMS);
  for (std::size_t i = 0; i < params.size(); ++i) {
    const TParamValue& param = params[i];
    const ParamBinding& binding = preparedBindings_[i];
    SQLPOINTER data = nullptr;
    SQLLEN bufferLength = 0;
    using TKind = TParamValue::TKind;
    switch (param.Kind) {
      // Text and binary NULLs are bound with a null data pointer and a length of 0.
      case TKind::Null:
        indicators_[i] = SQL_NULL_DATA;
        // Integer-typed positions still need a buffer of their C type.
        if (binding.cType == SQL_C_SBIGINT || binding.cType == SQL_C_DOUBLE) {
          data = const_cast<std::int64_t*>(&param.Integer);
        } else if (binding.cType == SQL_C_BIT) {
          data = &booleans_[i];
        }
        break;
      case TKind::Integer:
        data = const_cast<std::int64_t*>(&param.Integer);
        indicators_[i] = 0;
        break;
      case TKind::Float:
        data = const_cast<double*>(&param.Float);
        indicators_[i] = 0;
        break;
      case TKind::Boolean:
        // SQL_C_BIT reads one byte, so the value is kept in a byte owned by the statement.
        booleans_[i] = param.Boolean ? 1 : 0;
        data = &booleans_[i];
        indicators_[i] = 0;
        break;
      case TKind::String:
      case TKind::Bytes:
        // The bound pointers go into the caller's params, which stay valid until the SQLExecute
        // that Execute runs in the same call.
        data = const_cast<char*>(param.Text.data());
        bufferLength = static_cast<SQLLEN>(param.Text.size());
        // The indicator gives the byte length, so the text needs no terminating NUL and may hold
        // zero bytes.
        indicators_[i] = static_cast<SQLLEN>(param.Text.size());
        break;
    }
    CheckOdbc(SQLBindParameter(stmt_.Get(), static_cast<SQLUSMALLINT>(i + 1), SQL_PARAM_INPUT,
                               binding.cType, binding.sqlType, binding.columnSize, 0, data,
                               bufferLength, &indicators_[i]),
              SQL_HANDLE_STMT, stmt_.Get(), "SQLBindParameter");
  }
}

void OdbcStatement::Execute(const std::string& sql, const std::vector<TParamValue>& params) {
  CloseCursor();
  rowsAffected_ = -1;
  SQLRETURN rc;
  // Once a statement is prepared, even a call without parameters goes through SQLExecute, which
  // keeps or replaces the prepared plan.
  if (!params.empty() || prepared_) {
    if (!prepared_ || preparedSql_ != sql) {
      Unprepare();
      Prepare(sql, params.size());
    }
    BindParams(params);
    rc = SQLExecute(stmt_.Get());
  } else {
    rc = SQLExecDirect(stmt_.Get(), reinterpret_cast<SQLCHAR*>(const_cast<char*>(sql.c_str())),
                       static_cast<SQLINTEGER>(sql.size()));
  }
  // SQL_NO_DATA is not treated as an error; TakeCurrentResult still records the outcome.
  if (rc != SQL_NO_DATA) CheckOdbcStrict(rc, SQL_HANDLE_STMT, stmt_.Get(), "SQLExecute", &server_);
  TakeCurrentResult();
}

void OdbcStatement::TakeCurrentResult() {
  // The old result is released before a new one is made on the same handle.
  result_.reset();
  SQLSMALLINT columns = 0;
  SQLNumResultCols(stmt_.Get(), &columns);
  if (columns > 0) {
    result_ = std::make_unique<OdbcResult>(stmt_.Get(), fetchRows_, &server_, readAhead_);
    return;
  }
  SQLLEN count = -1;
  // rowsAffected_ stays -1 when SQLRowCount fails or reports no count.
  if (OdbcSucceeded(SQLRowCount(stmt_.Get(), &count)) && count >= 0) rowsAffected_ = count;
}

TDriverResult* OdbcStatement::Result() { return result_.get(); }

bool OdbcStatement::NextResult() {
  // Released before SQLMoreResults moves the handle on to the next result.
  result_.reset();
  const SQLRETURN rc = SQLMoreResults(stmt_.Get());
  if (rc == SQL_NO_DATA) return false;
  CheckOdbcStrict(rc, SQL_HANDLE_STMT, stmt_.Get(), "SQLMoreResults", &server_);
  TakeCurrentResult();
  return true;
}

void OdbcStatement::CloseCursor() {
  result_.reset();
  // SQL_CLOSE discards pending results but keeps the prepared plan and the parameter bindings.
  SQLFreeStmt(stmt_.Get(), SQL_CLOSE);
}

}  // namespace larkspan::data::odbc
