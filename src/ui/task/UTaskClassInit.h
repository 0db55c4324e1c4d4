#pragma once

#include <memory>
#include <string>

#include "cmdline/ULogonBatchFileCreator.h"

class QWidget;

namespace larkspan {

class TLogonBatchFileCreator;

// Registers the batch file, task list and start-task dialogs under the
// names the main window and the session dialogs create them by:
// "UBatchFileCreateDlg.TBatchFileCreateDlg",
// "ULogonBatchFileCreateDlg.TLogonBatchFileCreateDlg",
// "UTaskListForm.TTaskListForm" and "UStartTaskDlg.TStartTaskDlg".
void RegisterTaskDialogs();

// A batch file creator with the logons of both published sides, whose
// dialogs are TLogonBatchFileCreateDlg over owner.
std::unique_ptr<TLogonBatchFileCreator> NewWorkbenchBatchFileCreator(QWidget* owner);

// The save dialog's "Save && Make Batch File": a fresh creator for each
// dialog, so that it carries the logons of the sides as they are then.
class TWorkbenchBatchFileCreator : public TBatchFileCreator {
public:
  explicit TWorkbenchBatchFileCreator(QWidget* owner) : owner_(owner) {}
  std::unique_ptr<TBatchDialog> CreateDialog() override;

private:
  QWidget* owner_;
  std::unique_ptr<TLogonBatchFileCreator> current_;
};

// The batch file dialog for a session file just saved; true when a batch
// file was written.
bool ShowLogonBatchDialogFor(const std::string& sessionFile, QWidget* owner);

}  // namespace larkspan
