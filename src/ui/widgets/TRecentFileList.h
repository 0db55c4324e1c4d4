#pragma once

#include <QObject>
#include <QStringList>

#include "platform/MruList.h"

class QMenu;

namespace larkspan::ui {

// A recently-used file list kept in the per-user settings store under a
// subkey of the program's key, newest first, at most TMruList::MaxItems
// names. Every instance reads the store afresh, so lists shown in two
// windows agree.
class TRecentFileList : public QObject {
  Q_OBJECT
public:
  // subKey: below "Software\Tavorin\Larkspan", e.g. "SqlFileList".
  explicit TRecentFileList(const QString& subKey, QObject* parent = nullptr);

  QString Key() const;
  QStringList Files() const;
  // Puts the file at the top; a listed file moves up.
  void AddFile(const QString& fileName);
  void RemoveFile(const QString& fileName);
  // Drops the names whose files no longer exist; returns them.
  QStringList RemoveMissing();

  // Replaces the menu's actions by one per file, newest first, captioned
  // with exactly the file name; choosing one fires fileChosen.
  void FillMenu(QMenu* menu);

signals:
  void fileChosen(const QString& fileName);

private:
  TMruList list_;
};

// The SQL window's file history.
class TSqlMruList : public TRecentFileList {
  Q_OBJECT
public:
  static constexpr const char* SubKey = "SqlFileList";
  explicit TSqlMruList(QObject* parent = nullptr) : TRecentFileList(SubKey, parent) {}
};

}  // namespace larkspan::ui
