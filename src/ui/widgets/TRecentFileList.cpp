/*
 * Wraps a TMruList kept under the program's settings key in Qt types. Each call converts names
 * between QString and std::string, and FillMenu turns the current list into menu actions whose
 * triggers re-emit the chosen name through fileChosen.
 */
#include "ui/widgets/TRecentFileList.h"

#include <QFileInfo>
#include <QMenu>

#include "core/UAppUtils.h"

namespace larkspan::ui {

TRecentFileList::TRecentFileList(const QString& subKey, QObject* parent) : QObject(parent) {
  // The store path is kAppRegistryKey, a backslash, then the given subkey; TSqlMruList passes
  // "SqlFileList".
  list_.SetSubKey(std::string(kAppRegistryKey) + "\\" + subKey.toStdString());
}

QString TRecentFileList::Key() const { return QString::fromStdString(list_.SubKey()); }

QStringList TRecentFileList::Files() const {
  QStringList files;
  for (const std::string& name : list_.Items()) files << QString::fromStdString(name);
  return files;
}

void TRecentFileList::AddFile(const QString& fileName) { list_.Add(fileName.toStdString()); }

void TRecentFileList::RemoveFile(const QString& fileName) { list_.Remove(fileName.toStdString()); }

QStringList TRecentFileList::RemoveMissing() {
  QStringList missing;
  // Files() returns a copy, so removing names from list_ inside this loop does not disturb the
  // iteration.
  for (const QString& name : Files()) {
    if (QFileInfo::exists(name)) continue;
    list_.Remove(name.toStdString());
    missing << name;
  }
  return missing;
}

void TRecentFileList::FillMenu(QMenu* menu) {
  menu->clear();
  for (const QString& name : Files()) {
    // An ampersand in a caption marks a shortcut letter; doubled it shows.
    QAction* action = menu->addAction(QString(name).replace('&', "&&"));
    action->setData(name);
    // The name is captured by value, so each action reports its own file however the list changes
    // later.
    connect(action, &QAction::triggered, this, [this, name] { emit fileChosen(name); });
  }
}

}  // namespace larkspan::ui
