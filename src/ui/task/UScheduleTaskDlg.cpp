/*
 * Lets the user pick a task name and a daily, weekly or every-N-minutes schedule for one script,
 * then adds a matching line to the user's crontab. The controls are read into a TTaskSchedule only
 * when OK is pressed. KindChanged keeps only the controls of the chosen kind enabled.
 */
#include "ui/task/UScheduleTaskDlg.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimeEdit>
#include <QVBoxLayout>
#include <stdexcept>

#include "ui/services/UExceptionGuard.h"
#include "ui/services/UUIServices.h"

namespace larkspan {

TScheduleTaskDlg::TScheduleTaskDlg(const std::string& scriptPath, QWidget* parent)
    : QDialog(parent), scriptPath_(scriptPath) {
  setObjectName("ScheduleTaskDlg");
  setWindowTitle(Caption);
  // The suggested name comes from the script's file name, for example "nightly" for
  // "/x/nightly.sh".
  edtTaskName_ = new QLineEdit(QString::fromStdString(TCrontabTable::TaskNameFor(scriptPath)), this);
  edtTaskName_->setObjectName("edtTaskName");
  auto* script = new QLabel(QString::fromStdString(scriptPath), this);
  script->setObjectName("lblScript");
  script->setTextInteractionFlags(Qt::TextSelectableByMouse);

  rbDaily_ = new QRadioButton("Daily", this);
  rbDaily_->setObjectName("rbDaily");
  rbWeekly_ = new QRadioButton("Weekly", this);
  rbWeekly_->setObjectName("rbWeekly");
  rbMinutes_ = new QRadioButton("Every", this);
  rbMinutes_->setObjectName("rbMinutes");
  rbDaily_->setChecked(true);
  edtTime_ = new QTimeEdit(QTime(2, 0), this);
  edtTime_->setObjectName("edtTime");
  edtTime_->setDisplayFormat("HH:mm");
  auto* days = new QHBoxLayout;
  for (int day = 0; day < 7; ++day) {
    chkDays_[day] = new QCheckBox(DayNames[day], this);
    chkDays_[day]->setObjectName(QString("chk") + DayNames[day]);
    days->addWidget(chkDays_[day]);
  }
  seMinutes_ = new QSpinBox(this);
  seMinutes_->setObjectName("seMinutes");
  // This range matches the 1 to 59 that CronTimes accepts.
  seMinutes_->setRange(1, 59);
  seMinutes_->setValue(15);
  auto* every = new QHBoxLayout;
  every->addWidget(rbMinutes_);
  every->addWidget(seMinutes_);
  every->addWidget(new QLabel("minutes", this));
  every->addStretch(1);

  auto* form = new QFormLayout;
  form->addRow("Task name", edtTaskName_);
  form->addRow("Batch file", script);
  form->addRow(rbDaily_);
  form->addRow(rbWeekly_, days);
  form->addRow(every);
  form->addRow("At", edtTime_);

  auto* ok = new QPushButton("OK", this);
  ok->setObjectName("btnOK");
  ok->setDefault(true);
  auto* cancel = new QPushButton("Cancel", this);
  cancel->setObjectName("btnCancel");
  connect(ok, &QPushButton::clicked, this, Guarded([this] { OkClicked(); }));
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  // toggled fires for the button turned off as well as the one turned on, so KindChanged runs
  // twice per switch; it only reads the checked states.
  for (QRadioButton* kind : {rbDaily_, rbWeekly_, rbMinutes_}) connect(kind, &QRadioButton::toggled, this, [this] { KindChanged(); });
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addLayout(buttons);
  // Called once here so the initial Daily choice starts with the day boxes and the minutes box
  // disabled.
  KindChanged();
}

void TScheduleTaskDlg::KindChanged() {
  for (QCheckBox* day : chkDays_) day->setEnabled(rbWeekly_->isChecked());
  seMinutes_->setEnabled(rbMinutes_->isChecked());
  // The time applies to Daily and Weekly only.
  edtTime_->setEnabled(!rbMinutes_->isChecked());
}

// Every field is filled whatever the kind, and CronTimes uses only those of the chosen kind. Day
// indices follow DayNames, with 0 for Sunday.
TTaskSchedule TScheduleTaskDlg::Schedule() const {
  TTaskSchedule schedule;
  schedule.Kind = rbWeekly_->isChecked()    ? TTaskSchedule::TKind::Weekly
                  : rbMinutes_->isChecked() ? TTaskSchedule::TKind::EveryMinutes
                                            : TTaskSchedule::TKind::Daily;
  schedule.Hour = edtTime_->time().hour();
  schedule.Minute = edtTime_->time().minute();
  for (int day = 0; day < 7; ++day) {
    if (chkDays_[day]->isChecked()) schedule.Days.push_back(day);
  }
  schedule.Minutes = seMinutes_->value();
  return schedule;
}

// Trimmed, so spaces typed around the name do not make Add reject it.
std::string TScheduleTaskDlg::TaskName() const { return edtTaskName_->text().trimmed().toStdString(); }

void TScheduleTaskDlg::OkClicked() {
  // The crontab is read fresh, so the duplicate check and the written text include lines added
  // elsewhere. Only std::invalid_argument is caught here; errors from reading or writing leave
  // this method before accept.
  TCrontabTable table(TCrontab::Read());
  try {
    table.Add(TaskName(), Schedule(), scriptPath_);
  } catch (const std::invalid_argument& e) {
    TUIServices::Messages().ShowMessage(e.what());
    return;
  }
  // Nothing is written unless Add succeeded, and the dialog closes only after a successful write.
  TCrontab::Write(table.Text());
  accept();
}

}  // namespace larkspan
