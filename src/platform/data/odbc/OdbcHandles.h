#pragma once

#include <sql.h>
#include <sqlext.h>

#include <string>
#include <utility>

#include "platform/data/DataError.h"

namespace larkspan::data::odbc {

// The process's ODBC environment (ODBC 3 behaviour), created on first use
// and kept until the process ends.
SQLHENV OdbcEnvironment();

// One connection or statement handle with one owner, freed with it.
class OdbcHandle {
public:
  OdbcHandle() = default;
  // Allocates a handle of `type` under `parent` (of `parentType`); fails
  // with the parent's diagnostics.
  OdbcHandle(SQLSMALLINT type, SQLSMALLINT parentType, SQLHANDLE parent);
  ~OdbcHandle() { Reset(); }
  OdbcHandle(OdbcHandle&& other) noexcept
      : type_(other.type_), handle_(std::exchange(other.handle_, nullptr)) {}
  OdbcHandle& operator=(OdbcHandle&& other) noexcept {
    if (this != &other) {
      Reset();
      type_ = other.type_;
      handle_ = std::exchange(other.handle_, nullptr);
    }
    return *this;
  }
  OdbcHandle(const OdbcHandle&) = delete;
  OdbcHandle& operator=(const OdbcHandle&) = delete;

  SQLHANDLE Get() const { return handle_; }
  explicit operator bool() const { return handle_ != nullptr; }
  void Reset() noexcept;

private:
  SQLSMALLINT type_ = 0;
  SQLHANDLE handle_ = nullptr;
};

// What an error of a connection's handles names: the server as the
// connection reaches it, and the read timeout set on its statements.
struct OdbcServer {
  std::string Name;
  int ReadTimeout = 0;
};

inline bool OdbcSucceeded(SQLRETURN rc) { return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO; }

// Throws EDatabaseError with the diagnostics of the handle. The message is
// the server's text, without the "[vendor][driver]" prefixes that ODBC puts
// in front of it. A query timeout (HYT00) of a server's statement becomes
// EReadTimeout naming that server.
[[noreturn]] void ThrowOdbcError(SQLSMALLINT handleType, SQLHANDLE handle, const char* context,
                                 const OdbcServer* server = nullptr);

// Throws as ThrowOdbcError when rc failed.
void CheckOdbc(SQLRETURN rc, SQLSMALLINT handleType, SQLHANDLE handle, const char* context,
               const OdbcServer* server = nullptr);

// Also fails on SQL_SUCCESS_WITH_INFO when a diagnostic record is an error
// rather than a warning: FreeTDS reports an error raised in the middle of a
// result (a division by zero on row 8001) that way, and the rows after it
// would otherwise vanish without a word.
void CheckOdbcStrict(SQLRETURN rc, SQLSMALLINT handleType, SQLHANDLE handle, const char* context,
                     const OdbcServer* server = nullptr);

}  // namespace larkspan::data::odbc
