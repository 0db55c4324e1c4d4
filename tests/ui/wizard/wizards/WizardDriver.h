/*
 * Shared helpers for the wizard UI tests: they load the source database, log both wizard sides on,
 * count rows on the MariaDB side, find named controls on a page and set or press them, and run a
 * wizard with a driving callback. LoadWizardDatabase and LogOnWizardSides come first, before any
 * wizard is created. RunWizard queues `drive` with a zero-delay timer, so it runs only once the
 * wizard's own loop (Execute or the caller's `open`) is handling events. Helpers signal an unmet
 * expectation by throwing std::runtime_error, which RunWizard turns into the caller's failure
 * string.
 */
#pragma once

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>

#include "common/StandInDatabase.h"
#include "common/TempFolder.h"
#include "common/TestConnections.h"
#include "convert/session/UConvertGlobalStore.h"
#include "db/UDBGlobalStore.h"
#include "db/UDBObjectFactory.h"
#include "platform/data/Connection.h"
#include "platform/data/Query.h"
#include "ui/framework/UConvertSessionUIObjectFactory.h"
#include "ui/widgets/TWizardStepList.h"
#include "ui/wizard/UWizardDlg.h"
#include "ui/wizard/run/UConvertDlg.h"
#include "ui/wizard/wizards/UConvertWizard.h"

namespace larkspan::test {

// The stand-in database of the wizard tests: dbo.wiz_orders (25 rows of
// every common kind), in the schema "parts" two similar tables of 3 and 4
// rows, and in the schema "many" four different tables of 3, 5, 7 and 2
// rows.
inline constexpr const char* kWizardDatabase = "larkspan_wizards";
// Matches range(1, 26) in the row script below; kPartRows is the 3 rows of parts.wiz_part1 plus
// the 4 of parts.wiz_part2, loaded together into one table.
inline constexpr int kOrderRows = 25;
inline constexpr int kPartRows = 7;

// Returns an error text, empty on success. The first argument is DDL in batches split by GO; the
// second is a Python generator yielding (table, columns, rows) per table. In wiz_orders the amount
// is None when n % 5 is 0, so 5 of the 25 rows have no amount.
inline std::string LoadWizardDatabase(const TempFolder& folder) {
  return LoadStandInDatabase(
      folder, kWizardDatabase,
      "CREATE TABLE dbo.wiz_orders (id int NOT NULL PRIMARY KEY, name nvarchar(40) NOT NULL, "
      "amount decimal(10,2) NULL, made datetime NULL);\nGO\n"
      "CREATE SCHEMA parts;\nGO\n"
      "CREATE TABLE parts.wiz_part1 (id int NOT NULL PRIMARY KEY, name varchar(20) NOT NULL);\nGO\n"
      "CREATE TABLE parts.wiz_part2 (id int NOT NULL PRIMARY KEY, name varchar(20) NOT NULL);\nGO\n"
      "CREATE SCHEMA many;\nGO\n"
      "CREATE TABLE many.m_a (id int NOT NULL PRIMARY KEY, name varchar(20) NOT NULL);\nGO\n"
      "CREATE TABLE many.m_b (id int NOT NULL PRIMARY KEY, note nvarchar(30) NULL);\nGO\n"
      "CREATE TABLE many.m_c (id int NOT NULL PRIMARY KEY, amount decimal(8,2) NULL);\nGO\n"
      "CREATE TABLE many.m_d (code varchar(10) NOT NULL PRIMARY KEY, made datetime NULL);\nGO\n",
      "import datetime\n"
      "def tables():\n"
      "    yield ('dbo.wiz_orders', ['id', 'name', 'amount', 'made'],\n"
      "           [(n, 'order %d \\u00e9\\u4e2d' % n, n * 1.25 if n % 5 else None,\n"
      "             datetime.datetime(2026, 1, 1 + n % 28, 12, n % 60, 0)) for n in range(1, 26)])\n"
      "    yield ('parts.wiz_part1', ['id', 'name'], [(1, 'a'), (2, 'b'), (3, 'c')])\n"
      "    yield ('parts.wiz_part2', ['id', 'name'], [(11, 'd'), (12, 'e'), (13, 'f'), (14, 'g')])\n"
      "    yield ('many.m_a', ['id', 'name'], [(n, 'a%d' % n) for n in range(1, 4)])\n"
      "    yield ('many.m_b', ['id', 'note'], [(n, None if n == 2 else 'b\u00e9%d' % n) for n in range(1, 6)])\n"
      "    yield ('many.m_c', ['id', 'amount'], [(n, n * 0.5) for n in range(1, 8)])\n"
      "    yield ('many.m_d', ['code', 'made'], [('d%d' % n, datetime.datetime(2025, 5, n)) for n in range(1, 3)])\n");
}

// The source factory logs on to SQL Server and the wizard database, the target factory to the
// shared MariaDB database; with && the target logon is skipped when the source one fails. The two
// sides take different key names, e.g. "mssql_password=" against "password=".
inline bool LogOnWizardSides() {
  const auto& server = testsupport::TestMsSqlStandIn::Shared();
  const auto& db = testsupport::TestMariaDb::Shared();
  return TDBGlobalStore::SourceDBObjectFactory()->GetDBLogon().LogonByParams(
             {"mssql_server=" + server.Host(), "mssql_port=" + std::to_string(server.Port()),
              "mssql_username=" + server.User(), "mssql_password=" + server.Password(),
              std::string("mssql_database=") + kWizardDatabase, "mssql_auth=server"}) &&
         TDBGlobalStore::TargetDBObjectFactory()->GetDBLogon().LogonByParams(
             {"mysql_server=" + db.Host(), "mysql_port=" + std::to_string(db.Port()), "mysql_username=" + db.User(),
              "password=" + db.Password(), "database=" + db.Database()});
}

// `table` is pasted into the SQL, so callers may add a where clause or a database prefix, e.g.
// "wiz_typed_orders where id = 999" or "db_many.m_a". The count is read as a string and converted
// with std::stoi.
inline int CountRows(const std::string& table) {
  auto mysql = OpenMysql();
  data::TQuery query(*mysql);
  query.SetSQL("select count(*) from " + table);
  query.Open();
  return std::stoi(query.Field(0).AsString());
}

// The documents folder's own folder for saved sessions.
inline std::string SavedSessionsFolder() { return QDir::homePath().toStdString() + "/Documents/Larkspan/"; }

template <typename T>
T& Control(QWidget& page, const char* name) {
  // findChild searches all descendants by objectName, so a control nested in layouts or frames is
  // still found.
  auto* control = page.findChild<T*>(name);
  if (!control) throw std::runtime_error(std::string("no control ") + name + " on " + page.metaObject()->className());
  return *control;
}

inline void Choose(QWidget& page, const char* combo, const QString& text) {
  auto& box = Control<QComboBox>(page, combo);
  const int index = box.findText(text);
  // An editable box takes a name not in its list as typed text, as for a destination table; a
  // fixed list has no such fallback and throws.
  if (index < 0) {
    if (!box.isEditable()) throw std::runtime_error(("no item " + text + " in ").toStdString() + combo);
    box.setEditText(text);
    return;
  }
  box.setCurrentIndex(index);
}

// click() sends no mouse events and does nothing while the button is disabled.
inline void Press(QWidget& page, const char* button) { Control<QPushButton>(page, button).click(); }

// Split into lines so that callers can match a whole line such as "Rows written: 25, rejected: 0,
// skipped: 0" with contains().
inline QStringList OutputLines(QWidget& runPage) {
  return Control<QPlainTextEdit>(runPage, "memOutput").toPlainText().split('\n');
}

// Runs `drive` inside the wizard's own loop, then Execute (or the loaded
// session's summary) until the wizard closes. A failure inside `drive`
// closes the wizard so that the test can report it.
inline void RunWizard(TConvertWizard& wizard, const std::function<void()>& drive, std::string& failure,
                      const std::function<void()>& open = {}) {
  // If a page is still current after `drive`, the wizard would never return from its loop; closing
  // the page ends it, and the failure records this unless `drive` already failed.
  QTimer::singleShot(0, [&wizard, drive, &failure] {
    try {
      drive();
    } catch (const std::exception& e) {
      failure = e.what();
    }
    if (TWizardDlg* page = wizard.CurrentPage()) {
      if (failure.empty()) failure = "the wizard is still open";
      page->close();
    }
  });
  // `open` replaces Execute when a session is loaded. An exception escaping the loop overwrites
  // any failure set by `drive`.
  try {
    if (open) {
      open();
    } else {
      wizard.Execute();
    }
  } catch (const std::exception& e) {
    failure = e.what();
  }
}

}  // namespace larkspan::test
