#pragma once

#include <QDialog>
#include <string>

#include "ui/task/UCrontab.h"

class QCheckBox;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class QTimeEdit;

namespace larkspan {

// Chooses when a batch script runs (daily at a time, weekly on chosen days
// at a time, or every N minutes) and adds it to the user's crontab on OK.
class TScheduleTaskDlg : public QDialog {
  Q_OBJECT
public:
  static constexpr const char* Caption = "Schedule Task";
  static constexpr const char* DayNames[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

  explicit TScheduleTaskDlg(const std::string& scriptPath, QWidget* parent = nullptr);

  // The schedule the controls describe.
  TTaskSchedule Schedule() const;
  std::string TaskName() const;
  // OK: adds the task; a rejected schedule or name is shown and the
  // dialog stays open.
  void OkClicked();

private:
  void KindChanged();

  std::string scriptPath_;
  QLineEdit* edtTaskName_;
  QRadioButton* rbDaily_;
  QRadioButton* rbWeekly_;
  QRadioButton* rbMinutes_;
  QTimeEdit* edtTime_;
  QCheckBox* chkDays_[7];
  QSpinBox* seMinutes_;
};

}  // namespace larkspan
