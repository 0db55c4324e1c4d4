#pragma once

#include <memory>
#include <string>

#include "platform/data/Connection.h"
#include "support/TestServers.h"

namespace larkspan::test {

// Points a connection at the shared MariaDB of the test binary and opens it.
inline void ConnectMysql(data::TConnection& connection, bool useUnicode = true) {
  auto& server = testsupport::TestMariaDb::Shared();
  connection.Server = server.Host();
  connection.Port = server.Port();
  connection.Database = server.Database();
  connection.Username = server.User();
  connection.Password = server.Password();
  connection.SpecificOptions["UseUnicode"] = useUnicode ? "True" : "False";
  connection.Open();
}

// An open connection to the shared MariaDB of the test binary.
inline std::unique_ptr<data::TConnection> OpenMysql(bool useUnicode = true) {
  auto connection = std::make_unique<data::TConnection>("MySQL");
  ConnectMysql(*connection, useUnicode);
  return connection;
}

// Points a connection at the shared SQL Server stand-in (through unixODBC
// and the FreeTDS driver) on the given database and opens it.
inline void ConnectMsSql(data::TConnection& connection, const std::string& database = "master",
                         testsupport::TestMsSqlStandIn& server = testsupport::TestMsSqlStandIn::Shared()) {
  connection.Server = server.Host();
  connection.Port = server.Port();
  connection.Database = database;
  connection.Username = server.User();
  connection.Password = server.Password();
  connection.SpecificOptions["Authentication"] = "auServer";
  connection.Open();
}

// An open connection to the shared SQL Server stand-in on the given database.
inline std::unique_ptr<data::TConnection> OpenMsSql(
    const std::string& database = "master",
    testsupport::TestMsSqlStandIn& server = testsupport::TestMsSqlStandIn::Shared()) {
  auto connection = std::make_unique<data::TConnection>("SQL Server");
  ConnectMsSql(*connection, database, server);
  return connection;
}

// The stand-in database made for this test binary (created once).
inline const std::string& MsSqlTestDatabase() {
  static const std::string name = [] {
    auto master = OpenMsSql();
    master->ExecSQL("IF DB_ID('larkspan_test') IS NULL CREATE DATABASE larkspan_test");
    return std::string("larkspan_test");
  }();
  return name;
}

// A connection to the stand-in database of this test binary.
inline std::unique_ptr<data::TConnection> OpenMsSqlTestDatabase() { return OpenMsSql(MsSqlTestDatabase()); }

}  // namespace larkspan::test
