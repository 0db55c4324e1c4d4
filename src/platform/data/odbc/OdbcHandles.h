#pragma once

#include <sql.h>
#include <sqlext.h>
#include <string>

#include "platform/data/DataError.h"

namespace larkspan::data::odbc {

// The process's ODBC environment (ODBC 3 behaviour), created on first use.
SQLHENV OdbcEnvironment();

// Throws EDatabaseError with the diagnostics of the handle when rc failed.
// The message is the server's text, without the "[vendor][driver]" prefixes
// that ODBC puts in front of it.
void CheckOdbc(SQLRETURN rc, SQLSMALLINT handleType, SQLHANDLE handle, const char* context);

inline bool OdbcSucceeded(SQLRETURN rc) { return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO; }

// Also fails on SQL_SUCCESS_WITH_INFO when a diagnostic record is an error
// rather than a warning: FreeTDS reports an error raised in the middle of a
// result (a division by zero on row 8001) that way, and the rows after it
// would otherwise vanish without a word.
void CheckOdbcStrict(SQLRETURN rc, SQLSMALLINT handleType, SQLHANDLE handle, const char* context);

[[noreturn]] void ThrowOdbcError(SQLSMALLINT handleType, SQLHANDLE handle, const char* context);

}  // namespace larkspan::data::odbc
