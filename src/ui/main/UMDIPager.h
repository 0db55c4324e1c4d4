#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QAction;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QTabBar;
class QWidget;

namespace larkspan {

// The tab strip over the MDI children: one tab per child, tied to it by a
// shared tag; closing a child removes its tab, choosing a tab brings its
// child to the front, and the tab's popup closes or renames it.
class TMDIPager : public QObject {
  Q_OBJECT
public:
  using TFormFactory = std::function<QWidget*(QWidget* parent)>;

  TMDIPager(QMdiArea& area, QTabBar& tabs, QObject* parent = nullptr);

  // Creates a child with the factory and shows it maximised under a new tab.
  // A child that cannot be created is reported ("Form create error") and
  // nothing is added; the result is then nullptr.
  QWidget* AddForm(const TFormFactory& create, const QString& tabCaption);

  int FormCount() const;
  QWidget* Form(int index) const;
  QWidget* ActiveForm() const;
  void SelectTab(int index);
  // Closes every child, the last first; false when a child refused.
  bool CloseAll();
  // Asks for the new name of a tab in the rename dialog.
  void RenameTab(int index);
  // The name a tab and its child take after the rename dialog's OK: blank
  // names change nothing, others are kept as typed.
  void ApplyRename(int index, const QString& newName);
  QMenu& TabPopup() const { return *popup_; }

private:
  int TabOfTag(quintptr tag) const;
  QMdiSubWindow* WindowOfTag(quintptr tag) const;
  void FormClosed(quintptr tag);
  void SyncActiveForm();
  void TabContextMenu(const QPoint& at);

  QMdiArea& area_;
  QTabBar& tabs_;
  // Children outlive the strip while the main window is destroyed.
  QPointer<QTabBar> tabsAlive_;
  QMenu* popup_;
  QAction* mniRename_;
  QAction* mniClose_;
  int clickedTab_ = -1;
  quintptr nextTag_ = 1;
};

}  // namespace larkspan
