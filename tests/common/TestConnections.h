#pragma once

#include <memory>
#include <string>

#include "platform/data/Connection.h"
#include "support/TestServers.h"

namespace larkspan::test {

// An open connection to the shared MariaDB of the test binary.
inline std::unique_ptr<data::TConnection> OpenMysql(bool useUnicode = true) {
  auto& server = testsupport::TestMariaDb::Shared();
  auto connection = std::make_unique<data::TConnection>("MySQL");
  connection->Server = server.Host();
  connection->Port = server.Port();
  connection->Database = server.Database();
  connection->Username = server.User();
  connection->Password = server.Password();
  connection->SpecificOptions["UseUnicode"] = useUnicode ? "True" : "False";
  connection->Open();
  return connection;
}

// An open connection to the shared SQL Server stand-in, through unixODBC and
// the FreeTDS driver, on the given database.
inline std::unique_ptr<data::TConnection> OpenMsSql(
    const std::string& database = "master",
    testsupport::TestMsSqlStandIn& server = testsupport::TestMsSqlStandIn::Shared()) {
  auto connection = std::make_unique<data::TConnection>("SQL Server");
  connection->Server = server.Host();
  connection->Port = server.Port();
  connection->Database = database;
  connection->Username = server.User();
  connection->Password = server.Password();
  connection->SpecificOptions["Authentication"] = "auServer";
  connection->Open();
  return connection;
}

// A database of the stand-in made for this test binary (created once).
inline std::unique_ptr<data::TConnection> OpenMsSqlTestDatabase() {
  static bool created = false;
  if (!created) {
    auto master = OpenMsSql();
    master->ExecSQL("IF DB_ID('larkspan_test') IS NULL CREATE DATABASE larkspan_test");
    created = true;
  }
  return OpenMsSql("larkspan_test");
}

}  // namespace larkspan::test
