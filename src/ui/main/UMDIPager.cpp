/*
 * Keeps a QTabBar in step with the subwindows of a QMdiArea. Each subwindow gets a unique number
 * stored as a property, and its tab holds the same number as tab data. Tabs and windows find each
 * other by searching for that number rather than by position, which stays right as tabs close.
 * Choosing a tab activates its window, activating a window selects its tab, and destroying a
 * window removes its tab.
 */
#include "ui/main/UMDIPager.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QSignalBlocker>
#include <QVariant>
#include <QTabBar>
#include <exception>
#include <stdexcept>

#include "log/ULog.h"
#include "ui/main/UMainFormSettings.h"
#include "ui/main/UTabRenameDlg.h"
#include "ui/services/UExceptionGuard.h"
#include "ui/services/UUIServices.h"

namespace larkspan {
namespace {

constexpr const char* kTagProperty = "larkspanTabTag";

// A window without the property yields 0, which is never issued because nextTag_ starts at 1.
quintptr TagOf(const QMdiSubWindow* window) { return window->property(kTagProperty).value<quintptr>(); }

}  // namespace

// tabsAlive_ tracks the same tab bar, so FormClosed can tell when it is already gone.
TMDIPager::TMDIPager(QMdiArea& area, QTabBar& tabs, QObject* parent) : QObject(parent), area_(area), tabs_(tabs), tabsAlive_(&tabs) {
  popup_ = new QMenu(&tabs_);
  mniClose_ = popup_->addAction("Close");
  mniRename_ = popup_->addAction("Rename");
  connect(mniClose_, &QAction::triggered, this, [this] {
    // Closes the subwindow that holds the form. The window is deleted on close, and its tab is
    // removed through FormClosed.
    if (QWidget* form = Form(clickedTab_)) form->parentWidget()->close();
  });
  connect(mniRename_, &QAction::triggered, this, [this] { RenameTab(clickedTab_); });
  tabs_.setContextMenuPolicy(Qt::CustomContextMenu);
  connect(&tabs_, &QWidget::customContextMenuRequested, this, &TMDIPager::TabContextMenu);
  connect(&tabs_, &QTabBar::currentChanged, this, &TMDIPager::SyncActiveForm);
  connect(&area_, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* window) {
    if (!window) return;
    const int tab = TabOfTag(TagOf(window));
    // The index check avoids setting the current tab again, and with it a redundant
    // SyncActiveForm.
    if (tab >= 0 && tab != tabs_.currentIndex()) tabs_.setCurrentIndex(tab);
  });
  // The strip stays hidden until the first form is added, and is hidden again when the last tab
  // goes.
  tabs_.setVisible(false);
}

QWidget* TMDIPager::AddForm(const TFormFactory& create, const QString& tabCaption) {
  QWidget* form = nullptr;
  try {
    // The factory gets no parent; addSubWindow below gives the form its subwindow.
    form = create(nullptr);
    if (!form) throw std::runtime_error("no window was created");
  } catch (const std::exception& e) {
    const std::string message = std::string("Form create error: ") + e.what();
    TLog::GetGlobalLogger().Error(message);
    TUIServices::Messages().ShowError(message + "\nPlease write to " + kSupportEmail + " about it.");
    return nullptr;
  }
  // Tags only increase, so a closed window's tag is never reused by a later one.
  const quintptr tag = nextTag_++;
  form->setWindowTitle(tabCaption);
  QMdiSubWindow* window = area_.addSubWindow(form);
  // Closing deletes the window, and its destroyed signal then removes the tab.
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->setProperty(kTagProperty, QVariant::fromValue(tag));
  // The tag is captured rather than the tab index, because indexes shift as other tabs close.
  connect(window, &QObject::destroyed, this, [this, tag] { FormClosed(tag); });
  const int tab = tabs_.addTab(tabCaption);
  tabs_.setTabData(tab, QVariant::fromValue(tag));
  window->showMaximized();
  // Making the tab current fires currentChanged, which brings the new window to the front through
  // SyncActiveForm.
  tabs_.setCurrentIndex(tab);
  tabs_.setVisible(true);
  return form;
}

int TMDIPager::TabOfTag(quintptr tag) const {
  for (int i = 0; i < tabs_.count(); ++i) {
    if (tabs_.tabData(i).value<quintptr>() == tag) return i;
  }
  return -1;
}

QMdiSubWindow* TMDIPager::WindowOfTag(quintptr tag) const {
  for (QMdiSubWindow* window : area_.subWindowList()) {
    if (TagOf(window) == tag) return window;
  }
  return nullptr;
}

int TMDIPager::FormCount() const { return tabs_.count(); }

QWidget* TMDIPager::Form(int index) const {
  if (index < 0 || index >= tabs_.count()) return nullptr;
  QMdiSubWindow* window = WindowOfTag(tabs_.tabData(index).value<quintptr>());
  return window ? window->widget() : nullptr;
}

QWidget* TMDIPager::ActiveForm() const { return Form(tabs_.currentIndex()); }

void TMDIPager::FormClosed(quintptr tag) {
  // Windows can be destroyed after the tab bar while the main window is torn down; then there is
  // nothing to update.
  if (!tabsAlive_) return;
  const int tab = TabOfTag(tag);
  if (tab < 0) return;
  {
    // The strip's own choice while removing is replaced below.
    const QSignalBlocker quiet(tabs_);
    tabs_.removeTab(tab);
  }
  if (tabs_.count() == 0) {
    tabs_.setVisible(false);
    return;
  }
  // The tab to the left is selected, or the last tab when the first one closed. For example,
  // closing tab 2 of four selects tab 1, and closing tab 0 selects tab 2 of the three left.
  SelectTab(tab == 0 ? tabs_.count() - 1 : tab - 1);
}

void TMDIPager::SyncActiveForm() {
  const int tab = tabs_.currentIndex();
  if (tab < 0) return;
  if (QMdiSubWindow* window = WindowOfTag(tabs_.tabData(tab).value<quintptr>())) {
    // The check avoids re-activating the active window, whose subWindowActivated handler would
    // select the tab again.
    if (area_.activeSubWindow() != window) area_.setActiveSubWindow(window);
    window->raise();
  }
}

void TMDIPager::SelectTab(int index) {
  {
    const QSignalBlocker quiet(tabs_);
    // Signals are blocked so SyncActiveForm runs exactly once below, even when the index does not
    // change.
    tabs_.setCurrentIndex(index);
  }
  SyncActiveForm();
}

bool TMDIPager::CloseAll() {
  // Runs from the last tab. Deletion on close is deferred, so tabs stay in place during the loop.
  // The first refusal stops it, leaving the earlier windows open.
  for (int i = tabs_.count() - 1; i >= 0; --i) {
    QMdiSubWindow* window = WindowOfTag(tabs_.tabData(i).value<quintptr>());
    if (window && !window->close()) return false;
  }
  return true;
}

void TMDIPager::TabContextMenu(const QPoint& at) {
  clickedTab_ = tabs_.tabAt(at);
  // tabAt gives -1 for a point off every tab; no menu is shown then.
  if (clickedTab_ < 0) return;
  // The clicked tab is selected first, so Close and Rename act on the tab the user sees.
  SelectTab(clickedTab_);
  popup_->popup(tabs_.mapToGlobal(at));
}

void TMDIPager::RenameTab(int index) {
  if (index < 0 || index >= tabs_.count()) return;
  TTabRenameDlg dialog(tabs_.window());
  dialog.SetCurrentName(tabs_.tabText(index));
  if (dialog.exec() == QDialog::Accepted) ApplyRename(index, dialog.NewName());
}

void TMDIPager::ApplyRename(int index, const QString& newName) {
  // A blank or whitespace-only name changes nothing; any other name is applied untrimmed to both
  // the tab and the form's title.
  if (index < 0 || index >= tabs_.count() || newName.trimmed().isEmpty()) return;
  tabs_.setTabText(index, newName);
  if (QWidget* form = Form(index)) form->setWindowTitle(newName);
}

}  // namespace larkspan
