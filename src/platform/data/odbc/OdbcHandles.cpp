/*
 * Owns ODBC handles and turns a handle's diagnostic records into exceptions. OdbcHandle allocates
 * a handle under a parent and reports a failed allocation through the parent's diagnostics.
 * OdbcEnvironment creates the one process-wide environment lazily. CheckOdbc and CheckOdbcStrict
 * decide from a return code whether to fail. ThrowOdbcError gathers the diagnostic records, drops
 * warnings when there are errors, and throws either EReadTimeout or EDatabaseError.
 */
#include "platform/data/odbc/OdbcHandles.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace larkspan::data::odbc {
namespace {

// Skips each leading bracketed tag in turn. A '[' with no closing ']' stops the skip, and the rest
// is kept from there.
std::string StripDriverPrefixes(std::string message) {
  // "[FreeTDS][SQL Server]Invalid object name 'x'." -> "Invalid object name 'x'."
  std::size_t pos = 0;
  while (pos < message.size() && message[pos] == '[') {
    const auto close = message.find(']', pos);
    if (close == std::string::npos) break;
    pos = close + 1;
  }
  return message.substr(pos);
}

}  // namespace

OdbcHandle::OdbcHandle(SQLSMALLINT type, SQLSMALLINT parentType, SQLHANDLE parent) : type_(type) {
  SQLHANDLE handle = nullptr;
  // handle_ is set only after the check, so a failed allocation leaves it null. The error then
  // carries the parent's diagnostics.
  CheckOdbc(SQLAllocHandle(type, parent, &handle), parentType, parent, "SQLAllocHandle");
  handle_ = handle;
}

void OdbcHandle::Reset() noexcept {
  if (handle_ != nullptr) SQLFreeHandle(type_, std::exchange(handle_, nullptr));
}

SQLHENV OdbcEnvironment() {
  // A function-local static is initialised once and thread-safely. If the allocation throws, the
  // next call tries again.
  static SQLHENV env = [] {
    SQLHENV handle = SQL_NULL_HENV;
    if (!OdbcSucceeded(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &handle))) {
      throw EDatabaseError("Cannot allocate the ODBC environment");
    }
    // ODBC requires the version attribute to be set before any connection handle is allocated
    // under this environment.
    SQLSetEnvAttr(handle, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    return handle;
  }();
  return env;
}

void ThrowOdbcError(SQLSMALLINT handleType, SQLHANDLE handle, const char* context,
                    const OdbcServer* server) {
  struct Record {
    std::string state;
    int native;
    std::string text;
  };
  std::vector<Record> records;
  SQLCHAR state[6];
  SQLINTEGER native = 0;
  SQLCHAR text[4096];
  SQLSMALLINT length = 0;
  // Reads records numbered from 1 until SQLGetDiagRec stops succeeding, which happens after the
  // last record.
  for (SQLSMALLINT number = 1;
       OdbcSucceeded(SQLGetDiagRec(handleType, handle, number, state, &native, text, sizeof text,
                                   &length));
       ++number) {
    // The state is always five characters. The text is cut to the buffer, and the returned length
    // is not used.
    records.push_back({std::string(reinterpret_cast<char*>(state), 5), static_cast<int>(native),
                       StripDriverPrefixes(reinterpret_cast<char*>(text))});
  }
  // Informational records ("Changed database context") only when there is
  // nothing else to say.
  const bool hasErrors = std::any_of(records.begin(), records.end(),
                                     [](const Record& r) { return !r.state.starts_with("01"); });
  const auto timedOut = [](const Record& r) { return r.state == "HYT00"; };
  // HYT00 becomes EReadTimeout only when a server with a positive read timeout is given. Otherwise
  // it falls through as an ordinary EDatabaseError.
  if (server != nullptr && server->ReadTimeout > 0 &&
      std::any_of(records.begin(), records.end(), timedOut)) {
    throw EReadTimeout(server->Name, server->ReadTimeout);
  }
  std::string message;
  const Record* first = nullptr;
  for (const auto& record : records) {
    if (hasErrors && record.state.starts_with("01")) continue;
    // Skips empty texts and repeated ones. The find is a substring test, so a text contained in an
    // earlier one is dropped as well.
    if (record.text.empty() || message.find(record.text) != std::string::npos) continue;
    if (!first) first = &record;
    if (!message.empty()) message += "\r\n";
    message += record.text;
  }
  if (message.empty()) message = std::string(context) + " failed";
  // The native code and state come from the first record that made it into the message. When none
  // did, they are zero and empty.
  throw EDatabaseError(message, first ? first->native : 0, first ? first->state : std::string());
}

void CheckOdbc(SQLRETURN rc, SQLSMALLINT handleType, SQLHANDLE handle, const char* context,
               const OdbcServer* server) {
  // SQL_NO_DATA passes here as well, so callers that must tell it apart compare rc themselves.
  if (!OdbcSucceeded(rc) && rc != SQL_NO_DATA) ThrowOdbcError(handleType, handle, context, server);
}

void CheckOdbcStrict(SQLRETURN rc, SQLSMALLINT handleType, SQLHANDLE handle, const char* context,
                     const OdbcServer* server) {
  if (rc == SQL_SUCCESS_WITH_INFO) {
    SQLCHAR state[6];
    SQLINTEGER native = 0;
    SQLSMALLINT length = 0;
    // Only the states are read, with a null text buffer. Class 01 is a warning; any other state
    // counts as an error, and ThrowOdbcError then rereads every record.
    for (SQLSMALLINT number = 1;
         OdbcSucceeded(SQLGetDiagRec(handleType, handle, number, state, &native, nullptr, 0, &length));
         ++number) {
      if (state[0] != '0' || state[1] != '1') ThrowOdbcError(handleType, handle, context, server);
    }
    return;
  }
  CheckOdbc(rc, handleType, handle, context, server);
}

}  // namespace larkspan::data::odbc
