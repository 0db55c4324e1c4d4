#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "common/FileBytes.h"
#include "common/StandInDatabase.h"
#include "common/TempFolder.h"
#include "common/TestConnections.h"
#include "convert/session/UConvertGlobalStore.h"
#include "convert/session/UConvertSession.h"
#include "convert/session/UConvertSessionObjectFactory.h"
#include "db/UDBGlobalStore.h"
#include "db/UDBObjectFactory.h"
#include "e2e/SessionKeys.h"

namespace larkspan::test {

// The stand-in database of the run tests, loaded straight into the
// stand-in's files (fast, also for the big table): "run_items" with five
// rows and "run_big" with 200,000 narrow rows.
inline constexpr const char* kRunDatabase = "larkspan_run_pages";
inline constexpr int kBigRows = 200000;

inline std::string LoadRunDatabase(const TempFolder& folder) {
  return LoadStandInDatabase(
      folder, kRunDatabase,
      "CREATE TABLE dbo.run_items (id int NOT NULL PRIMARY KEY, name varchar(20) NOT NULL, "
      "note varchar(20) NULL);\nGO\n"
      "CREATE TABLE dbo.run_big (id int NOT NULL PRIMARY KEY, name varchar(20) NOT NULL);\nGO\n",
      "def tables():\n"
      "    yield ('dbo.run_items', ['id', 'name', 'note'],\n"
      "           [(1, 'one', 'x'), (2, 'two', None), (3, 'three', 'z'), (4, 'four', 'w'), (5, 'five', 'v')])\n"
      "    yield ('dbo.run_big', ['id', 'name'], ((n, 'row %d' % n) for n in range(1, " +
          std::to_string(kBigRows) + " + 1)))\n");
}

// Logs on the application's two sides: the run database of the stand-in
// and the test MariaDB.
inline bool LogOnRunSides() {
  const auto& server = testsupport::TestMsSqlStandIn::Shared();
  const auto& db = testsupport::TestMariaDb::Shared();
  return TDBGlobalStore::SourceDBObjectFactory()->GetDBLogon().LogonByParams(
             {"mssql_server=" + server.Host(), "mssql_port=" + std::to_string(server.Port()),
              "mssql_username=" + server.User(), "mssql_password=" + server.Password(),
              std::string("mssql_database=") + kRunDatabase, "mssql_auth=server"}) &&
         TDBGlobalStore::TargetDBObjectFactory()->GetDBLogon().LogonByParams(
             {"mysql_server=" + db.Host(), "mysql_port=" + std::to_string(db.Port()), "mysql_username=" + db.User(),
              "password=" + db.Password(), "database=" + db.Database()});
}

// A Table To Table session file from dbo.<table> into <destTable> of the
// test MariaDB (load type Replace), loaded into a session.
inline std::unique_ptr<TConvertSession> TableSession(const TempFolder& folder, const std::string& table,
                                                     const std::string& destTable, const std::string& file) {
  const std::string path =
      e2e::SessionKeys::TableToTable("dbo", table, testsupport::TestMariaDb::Shared().Database(), destTable)
          .Set("LogFile", folder.File(file + ".log"))
          .Write(folder.File(file + ".uld"));
  return TConvertGlobalStore::SessionObjectFactory()->LoadSession(path);
}

// Runs `act` with the modal dialog of class T as soon as it is shown.
template <typename T>
void WhenModal(std::function<void(T&)> act) {
  auto* poll = new QTimer;
  poll->setInterval(5);
  QObject::connect(poll, &QTimer::timeout, poll, [poll, act] {
    auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
    if (!dialog) return;
    poll->stop();
    poll->deleteLater();
    act(*dialog);
  });
  poll->start();
}

}  // namespace larkspan::test
