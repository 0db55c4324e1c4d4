#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QTimer>
#include <functional>
#include <string>

#include "common/TempFolder.h"
#include "common/TestSourceSide.h"
#include "common/TestTargetSide.h"
#include "db/UDBObjectFactory.h"
#include "platform/StringList.h"
#include "schema/mssql/UMsSqlSchemaClassInit.h"
#include "schema/mysql/UMysqlSchemaClassInit.h"

namespace larkspan::test {

// Both sides as the application publishes them, with the DDL builders of
// both kinds: the stand-in's test database as the source and the test
// MariaDB as the target.
struct TCreateTableSides {
  TCreateTableSides() {
    RegisterMsSqlSchemaClasses();
    RegisterMysqlSchemaClasses();
  }

  TDBObjectFactory& Side(bool source) { return source ? Source.Factory() : Target.Factory(); }

  // The tables of the side's default schema.
  TStringList Tables(bool source) {
    TDBDictionary& dictionary = Side(source).GetDBDictionary();
    return dictionary.GetTableNames(dictionary.GetDefaultSchema());
  }
  bool HasTable(bool source, const std::string& table) { return Tables(source).IndexOf(table) >= 0; }
  void DropTable(bool source, const std::string& table) {
    if (!HasTable(source, table)) return;
    TDBDictionary& dictionary = Side(source).GetDBDictionary();
    Side(source).GetConnection().ExecSQL(dictionary.GetDropTableSql(dictionary.GetDefaultSchema(), table));
  }

  IsolatedUserFolders Folders;
  TestSourceSide Source;
  TestTargetSide Target;
};

// What went wrong inside a modal window's script; empty when nothing did.
inline std::string& ModalError() {
  static std::string error;
  return error;
}

// Runs `act` on the modal window that the caller opens next, once its
// event loop runs. `act` closes the window when it is done; when it fails,
// the window is closed for it and the failure kept in ModalError, so that a
// failed step ends the test instead of hanging it.
inline void OnNextModal(std::function<void(QWidget&)> act) {
  QTimer::singleShot(0, qApp, [act = std::move(act)] {
    QWidget* window = QApplication::activeModalWidget();
    if (!window) {
      ModalError() = "no modal window";
      return;
    }
    try {
      act(*window);
    } catch (const std::exception& e) {
      ModalError() = e.what();
      window->close();
    }
  });
}

template <typename T>
T& Child(QWidget& window, const char* name) {
  T* child = window.findChild<T*>(name);
  if (!child) throw std::runtime_error(std::string("no child ") + name);
  return *child;
}

}  // namespace larkspan::test
