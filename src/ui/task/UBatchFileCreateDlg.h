#pragma once

#include <QDialog>
#include <functional>
#include <memory>
#include <string>

#include "cmdline/UBatchFileCreator.h"
#include "cmdline/ULogonBatchOptions.h"

class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QWidget;

namespace larkspan {

// The dialog that writes a batch file (a shell script) running a saved
// session, and optionally schedules it in the user's crontab. Rejected
// options are shown with their text and the dialog stays open.
class TBatchFileCreateDlg : public QDialog, public TBatchDialog {
  Q_OBJECT
public:
  static constexpr const char* Caption = "Create Batch File";
  static constexpr const char* BatchFilter = "Shell scripts (*.sh)|*.sh";
  static constexpr const char* BatchExt = "sh";
  using TFileOpener = std::function<void(const std::string& fileName)>;

  explicit TBatchFileCreateDlg(std::unique_ptr<TBatchOptions> options, QWidget* parent = nullptr);
  ~TBatchFileCreateDlg() override;

  void SetSessionFile(const std::string& fileName) override;
  bool Execute() override;

  // How a created file is opened; by default the desktop's handler.
  // nullptr restores the default.
  static void SetFileOpener(TFileOpener opener);

  // What the buttons run.
  // Writes the file from the three edits; false (after showing the
  // options' error text) when they are rejected.
  bool CreateBatchFile();
  void OkClicked();
  void ScheduleClicked();

  TBatchOptions& Options() const { return *options_; }
  bool Created() const { return created_; }

protected:
  QLabel* lblSessionFile_;
  QLineEdit* edtSessionFile_;
  QLineEdit* edtLogFile_;
  QLineEdit* edtBatchFile_;
  QWidget* pnlSourceDB_;
  QWidget* pnlDestDB_;
  QLabel* lblSourceDBType_;
  QLabel* lblSourceDBOptionString_;
  QLabel* lblDestDBType_;
  QLabel* lblDestDBOptionString_;
  QPushButton* btnOK_;
  QPushButton* btnCancel_;
  QPushButton* btnScheduleTask_;

private:
  QLineEdit* AddFileRow(QGridLayout& grid, int row, const char* name, const char* caption, bool save,
                        const char* filter, const char* defaultExt, QLabel** label = nullptr);

  std::unique_ptr<TBatchOptions> options_;
  bool created_ = false;
};

// The batch file dialog that also stores both current logons in the
// session file, and shows which logon parameters the run will use.
class TLogonBatchFileCreateDlg : public TBatchFileCreateDlg {
  Q_OBJECT
public:
  explicit TLogonBatchFileCreateDlg(std::unique_ptr<TLogonBatchOptions> options, QWidget* parent = nullptr);

  bool Execute() override;
  // Fills the database labels from the options.
  void ShowLogons();
  TLogonBatchOptions& LogonOptions() const;
};

}  // namespace larkspan
