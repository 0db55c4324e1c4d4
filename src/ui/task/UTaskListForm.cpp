/*
 * Builds the scheduled-task dialog and keeps it in step with the user's crontab. Every action
 * reads the crontab with TCrontab::Read, parses it into a TCrontabTable, changes one task by name,
 * writes the table's text back and then calls Refresh, which rebuilds the list from the file. The
 * list keeps nothing but the rows it shows. The name in column 0 is the key every action uses, and
 * SelectionChanged reads the Status text in column 1 to decide which buttons are enabled.
 */
#include "ui/task/UTaskListForm.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "ui/services/UExceptionGuard.h"
#include "ui/services/UUIServices.h"
#include "ui/task/UCrontab.h"

namespace larkspan {

TTaskListForm::TTaskListForm(QWidget* parent) : QDialog(parent) {
  setObjectName("TaskListForm");
  setWindowTitle(Caption);
  lvTasks_ = new QTreeWidget(this);
  lvTasks_->setObjectName("lvTasks");
  lvTasks_->setRootIsDecorated(false);
  lvTasks_->setHeaderLabels({"Name", "Status", "Schedule", "Command"});
  lvTasks_->header()->setStretchLastSection(true);
  const auto button = [this](const char* name, const char* caption) {
    auto* b = new QPushButton(caption, this);
    b->setObjectName(name);
    return b;
  };
  btnEnable_ = button("btnEnable", "Enable");
  btnDisable_ = button("btnDisable", "Disable");
  btnRemove_ = button("btnRemove", "Remove");
  auto* refresh = button("btnRefresh", "Refresh");
  auto* close = button("btnClose", "Close");
  // Each action takes the name of the current row at the moment of the click and is wrapped in
  // Guarded. When no row is current the name is empty, and SetTaskEnabled and RemoveTask then
  // return without touching the crontab.
  connect(btnEnable_, &QPushButton::clicked, this, Guarded([this] { SetTaskEnabled(SelectedTask(), true); }));
  connect(btnDisable_, &QPushButton::clicked, this, Guarded([this] { SetTaskEnabled(SelectedTask(), false); }));
  connect(btnRemove_, &QPushButton::clicked, this, Guarded([this] {
            const std::string name = SelectedTask();
            // The task is removed only after the user confirms; declining leaves the crontab as it
            // was.
            if (TUIServices::Messages().Confirm("Remove the scheduled task " + name + "?")) RemoveTask(name);
          }));
  connect(refresh, &QPushButton::clicked, this, Guarded([this] { Refresh(); }));
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  connect(lvTasks_, &QTreeWidget::itemSelectionChanged, this, [this] { SelectionChanged(); });
  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {btnEnable_, btnDisable_, btnRemove_, refresh}) buttons->addWidget(b);
  buttons->addStretch(1);
  buttons->addWidget(close);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(lvTasks_, 1);
  layout->addLayout(buttons);
  resize(760, 320);
  // The list is filled as soon as the dialog is built, so the buttons start in a state that
  // matches the first read.
  Refresh();
}

void TTaskListForm::Refresh() {
  // The current name is taken before clear so the same task can be made current again after the
  // rebuild. If that task is no longer in the crontab, no row becomes current.
  const std::string selected = SelectedTask();
  lvTasks_->clear();
  // clear leaves no row current, so this resets the buttons to the no-row state before the rows
  // are added back.
  SelectionChanged();
  for (const TCrontabTask& task : TCrontabTable(TCrontab::Read()).Tasks()) {
    auto* item = new QTreeWidgetItem(lvTasks_, {QString::fromStdString(task.Name), task.Enabled ? "Enabled" : "Disabled",
                                                QString::fromStdString(task.Times),
                                                QString::fromStdString(task.Command)});
    if (task.Name == selected) lvTasks_->setCurrentItem(item);
  }
  // Only Name, Status and Schedule are fitted to their contents; Command is the stretched last
  // section and takes the remaining width.
  for (int column = 0; column < 3; ++column) lvTasks_->resizeColumnToContents(column);
}

std::string TTaskListForm::SelectedTask() const {
  const QTreeWidgetItem* item = lvTasks_->currentItem();
  return item ? item->text(0).toStdString() : std::string();
}

void TTaskListForm::SelectionChanged() {
  const QTreeWidgetItem* item = lvTasks_->currentItem();
  // The Status text decides the buttons: Enable only for a disabled row, Disable only for an
  // enabled row, and Remove for any row.
  const bool enabled = item && item->text(1) == "Enabled";
  btnEnable_->setEnabled(item && !enabled);
  btnDisable_->setEnabled(enabled);
  btnRemove_->setEnabled(item != nullptr);
}

void TTaskListForm::SetTaskEnabled(const std::string& name, bool enabled) {
  if (name.empty()) return;
  // The crontab is read afresh rather than taken from the rows shown, so edits made to it since
  // the last refresh survive when the table is written back.
  TCrontabTable table(TCrontab::Read());
  table.SetEnabled(name, enabled);
  TCrontab::Write(table.Text());
  Refresh();
}

void TTaskListForm::RemoveTask(const std::string& name) {
  if (name.empty()) return;
  TCrontabTable table(TCrontab::Read());
  table.Remove(name);
  TCrontab::Write(table.Text());
  Refresh();
}

}  // namespace larkspan
