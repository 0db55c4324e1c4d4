/*
 * Builds two database object factories, one for the "MsSql" kind as the source and one for the
 * "Mysql" kind as the target, and publishes both through TDBGlobalStore while the object lives.
 * The destructor clears that store again. CreateObjects is static and opens its own connections,
 * so it works before or without any logon, and it rebuilds the same table and view on both
 * servers. LogOnSource and LogOnTarget log each factory on with parameters taken from the shared
 * test servers. LogOn, Side and the public members are how tests reach the two sides.
 */
#pragma once

#include <memory>
#include <string>

#include "common/TempFolder.h"
#include "common/TestConnections.h"
#include "db/UDBGlobalStore.h"
#include "db/UDBObjectFactory.h"
#include "db/mssql/UMsSqlDBClassInit.h"
#include "db/mysql/UMysqlDBClassInit.h"

namespace larkspan::test {

// The two sides of the workbench as the application publishes them: the
// stand-in's test database as the source and the test MariaDB as the
// target, each with a table "browse_items" of three rows and a view
// "browse_items_v" over it.
class TWorkbenchSides {
public:
  // Each kind's classes are registered before the factories are built from the kind names, and
  // only then are the two factories published as source and target.
  TWorkbenchSides() {
    RegisterMsSqlDBClasses();
    RegisterMysqlDBClasses();
    Source = std::make_unique<TDBObjectFactory>("MsSql");
    Target = std::make_unique<TDBObjectFactory>("Mysql");
    TDBGlobalStore::Set(Source.get(), Target.get());
  }
  // Clearing the store here means it holds no pointers to factories that are about to be
  // destroyed.
  ~TWorkbenchSides() { TDBGlobalStore::Set(nullptr, nullptr); }
  TWorkbenchSides(const TWorkbenchSides&) = delete;
  TWorkbenchSides& operator=(const TWorkbenchSides&) = delete;

  // On each server the view is dropped before the table it selects from, then the table, its rows
  // and the view are created again. The same three statements run on both kinds, so any rows left
  // by earlier runs are replaced.
  static void CreateObjects() {
    auto mssql = OpenMsSqlTestDatabase();
    mssql->ExecSQL("if object_id('browse_items_v') is not null drop view browse_items_v");
    mssql->ExecSQL("if object_id('browse_items') is not null drop table browse_items");
    mssql->ExecSQL(kCreateTable);
    mssql->ExecSQL(kFillTable);
    mssql->ExecSQL(kCreateView);
    auto mysql = OpenMysql();
    mysql->ExecSQL("drop view if exists browse_items_v");
    mysql->ExecSQL("drop table if exists browse_items");
    mysql->ExecSQL(kCreateTable);
    mysql->ExecSQL(kFillTable);
    mysql->ExecSQL(kCreateView);
  }

  // The server, port and credentials come from the shared SQL Server test server, and the database
  // from MsSqlTestDatabase(). The port number is turned into text with std::to_string because
  // every parameter is a "key=value" string.
  bool LogOnSource() {
    const auto& server = testsupport::TestMsSqlStandIn::Shared();
    return Source->GetDBLogon().LogonByParams(
        {"mssql_server=" + server.Host(), "mssql_port=" + std::to_string(server.Port()),
         "mssql_username=" + server.User(), "mssql_password=" + server.Password(),
         "mssql_database=" + MsSqlTestDatabase(), "mssql_auth=server"});
  }
  // The target's keys are not built like the source's: only server, port and username carry the
  // "mysql_" prefix, while password and database do not.
  bool LogOnTarget() {
    const auto& db = testsupport::TestMariaDb::Shared();
    return Target->GetDBLogon().LogonByParams({"mysql_server=" + db.Host(), "mysql_port=" + std::to_string(db.Port()),
                                               "mysql_username=" + db.User(), "password=" + db.Password(),
                                               "database=" + db.Database()});
  }
  // && stops at the first failure, so the target is not logged on when the source logon fails.
  bool LogOn() { return LogOnSource() && LogOnTarget(); }

  // true selects the source and false the target; the pointers are set in the constructor, so the
  // dereference is valid for the object's whole life.
  TDBObjectFactory& Side(bool source) { return source ? *Source : *Target; }

  // Declared before the factories, so it is constructed before them and destroyed after them.
  IsolatedUserFolders Folders;
  std::unique_ptr<TDBObjectFactory> Source;
  std::unique_ptr<TDBObjectFactory> Target;

private:
  // "note" is the only nullable column, and row 2 leaves it null. The view exposes only id and
  // name.
  static constexpr const char* kCreateTable =
      "create table browse_items (id int not null primary key, name varchar(20) not null, note varchar(20) null)";
  static constexpr const char* kFillTable =
      "insert into browse_items (id, name, note) values (1, 'a', 'x'), (2, 'b', null), (3, 'c', 'z')";
  static constexpr const char* kCreateView = "create view browse_items_v as select id, name from browse_items";
};

}  // namespace larkspan::test
