/*
 * Helpers for the MySQL driver tests. Server() reaches the shared test MariaDB once and raises its
 * packet limit, and Settings and Connect open fresh connections to it. The remaining helpers run
 * SQL, turn results into rows of optional strings, and build TParamValue objects of each kind.
 * Exec and Query each create a new statement on the connection they are given. ScratchTable ties a
 * table's life to one scope.
 */
#pragma once

// Connections to the shared test MariaDB server and small helpers for the
// MySQL driver tests.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/data/Driver.h"
#include "platform/data/mysql/MysqlDriver.h"
#include "support/TestServers.h"

namespace larkspan::data::mysqltest {

// The server's packet limit for these tests: values up to it must pass.
constexpr long kMaxAllowedPacket = 32L * 1024 * 1024;

inline testsupport::TestMariaDb& Server() {
  // As a function-local static, this runs once per process on first use. The root connection is
  // destroyed when the lambda returns.
  static testsupport::TestMariaDb& server = []() -> testsupport::TestMariaDb& {
    testsupport::TestMariaDb& shared = testsupport::TestMariaDb::Shared();
    // Raised by root once, so that new connections of every test see it.
    TConnectionSettings root;
    root.Server = shared.Host();
    root.Port = shared.Port();
    root.Username = shared.RootUser();
    root.Password = shared.RootPassword();
    std::unique_ptr<TDriverConnection> connection = NewMysqlDriverConnection();
    connection->Open(root);
    // The limit must stay above the sizes the tests send: 16 MiB and 20 MiB values pass, while
    // kMaxAllowedPacket + 1 bytes fails.
    connection->NewStatement()->Execute(
        "SET GLOBAL max_allowed_packet = " + std::to_string(kMaxAllowedPacket), {});
    return shared;
  }();
  return server;
}

// "localhost" on purpose: the driver must still go over TCP to the port.
inline TConnectionSettings Settings(std::optional<std::string> useUnicode = "True") {
  testsupport::TestMariaDb& server = Server();
  TConnectionSettings settings;
  settings.ProviderName = "MySQL";
  settings.Server = "localhost";
  settings.Port = server.Port();
  settings.Database = server.Database();
  settings.Username = server.User();
  settings.Password = server.Password();
  // Passing nullopt leaves UseUnicode out of SpecificOptions entirely.
  if (useUnicode) settings.SpecificOptions["UseUnicode"] = *useUnicode;
  return settings;
}

inline std::unique_ptr<TDriverConnection> Connect(std::optional<std::string> useUnicode = "True") {
  std::unique_ptr<TDriverConnection> connection = NewMysqlDriverConnection();
  connection->Open(Settings(std::move(useUnicode)));
  return connection;
}

inline void Exec(TDriverConnection& connection, const std::string& sql) {
  connection.NewStatement()->Execute(sql, {});
}

using TRow = std::vector<std::optional<std::string>>;

// The rest of the current result set, NULL as nullopt.
inline std::vector<TRow> ReadRows(TDriverResult& result) {
  std::vector<TRow> rows;
  // Fetch returning false ends the set. Rows the caller already fetched are not included.
  while (result.Fetch()) {
    TRow row;
    for (std::size_t i = 0; i < result.Columns().size(); ++i) {
      // IsNull is checked first so that NULL stays distinct from an empty string.
      row.push_back(result.IsNull(i) ? std::nullopt
                                     : std::optional<std::string>(std::string(result.Text(i))));
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

inline std::vector<TRow> Query(TDriverConnection& connection, const std::string& sql,
                               const std::vector<TParamValue>& params = {}) {
  std::unique_ptr<TDriverStatement> statement = connection.NewStatement();
  statement->Execute(sql, params);
  // Records a failure but continues with no rows, so one bad query does not abort the test.
  if (statement->Result() == nullptr) ADD_FAILURE() << "no result set from: " << sql;
  return statement->Result() != nullptr ? ReadRows(*statement->Result()) : std::vector<TRow>{};
}

inline std::string QueryValue(TDriverConnection& connection, const std::string& sql) {
  const std::vector<TRow> rows = Query(connection, sql);
  // Only exactly one row holding one non-NULL value is accepted; anything else fails the test and
  // returns an empty string.
  if (rows.size() != 1 || rows[0].size() != 1 || !rows[0][0]) {
    ADD_FAILURE() << "expected one non-NULL value from: " << sql;
    return {};
  }
  return *rows[0][0];
}

// With ftUnknown the value binds as text in the connection character set. ftBlob or ftVarBytes
// make it binary, as the CHARSET check in the statement tests shows.
inline TParamValue Text(std::string text, TFieldType type = TFieldType::ftUnknown) {
  TParamValue value;
  value.Kind = TParamValue::TKind::String;
  value.DataType = type;
  value.Text = std::move(text);
  return value;
}

inline TParamValue Bytes(std::string bytes) {
  TParamValue value;
  value.Kind = TParamValue::TKind::Bytes;
  value.Text = std::move(bytes);
  return value;
}

inline TParamValue Integer(std::int64_t number) {
  TParamValue value;
  value.Kind = TParamValue::TKind::Integer;
  value.Integer = number;
  return value;
}

inline TParamValue Float(double number) {
  TParamValue value;
  value.Kind = TParamValue::TKind::Float;
  value.Float = number;
  return value;
}

inline TParamValue Boolean(bool flag) {
  TParamValue value;
  value.Kind = TParamValue::TKind::Boolean;
  value.Boolean = flag;
  return value;
}

// A default TParamValue, which the tests see bound as SQL NULL.
inline TParamValue Null() { return TParamValue{}; }

// A table created fresh for one test and dropped afterwards.
class ScratchTable {
public:
  ScratchTable(TDriverConnection& connection, std::string name, const std::string& definition)
      : connection_(connection), name_(std::move(name)) {
    // Dropping first clears a table that an aborted test left behind.
    Exec(connection_, "DROP TABLE IF EXISTS " + name_);
    Exec(connection_, "CREATE TABLE " + name_ + " (" + definition + ")");
  }
  ~ScratchTable() {
    try {
      // Skips the drop once the connection is closed, and swallows any error because a destructor
      // must not throw.
      if (connection_.Connected()) Exec(connection_, "DROP TABLE IF EXISTS " + name_);
    } catch (...) {
    }
  }
  // Copies are deleted so two objects cannot drop the same table.
  ScratchTable(const ScratchTable&) = delete;
  ScratchTable& operator=(const ScratchTable&) = delete;
  const std::string& Name() const { return name_; }

private:
  TDriverConnection& connection_;
  std::string name_;
};

}  // namespace larkspan::data::mysqltest
