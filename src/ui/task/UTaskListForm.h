#pragma once

#include <QDialog>
#include <string>

class QPushButton;
class QTreeWidget;

namespace larkspan {

// The program's own scheduled tasks in the user's crontab: shows them and
// enables, disables or removes the chosen one. Every other crontab line
// stays as it is.
class TTaskListForm : public QDialog {
  Q_OBJECT
public:
  static constexpr const char* Caption = "Scheduled Tasks";

  explicit TTaskListForm(QWidget* parent = nullptr);

  // Reads the crontab afresh.
  void Refresh();
  // Act on the task of that name, then refresh.
  void SetTaskEnabled(const std::string& name, bool enabled);
  void RemoveTask(const std::string& name);

  QTreeWidget& List() const { return *lvTasks_; }

private:
  std::string SelectedTask() const;
  void SelectionChanged();

  QTreeWidget* lvTasks_;
  QPushButton* btnEnable_;
  QPushButton* btnDisable_;
  QPushButton* btnRemove_;
};

}  // namespace larkspan
