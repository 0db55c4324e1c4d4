/*
 * Connects the task dialogs to the workbench. Batch file creators receive the global store's
 * source and target logon options and a factory that makes the logon batch dialog. The form
 * registry learns to build the task dialogs from their class names.
 */
#include "ui/task/UTaskClassInit.h"

#include "cmdline/ULogonBatchFileCreator.h"
#include "db/UDBGlobalStore.h"
#include "db/UDBLogon.h"
#include "db/UDBObjectFactory.h"
#include "ui/framework/UFormClassRegistry.h"
#include "ui/task/UBatchFileCreateDlg.h"
#include "ui/task/UStartTaskDlg.h"
#include "ui/task/UTaskListForm.h"

namespace larkspan {
namespace {

// A null factory gives a null logon option.
TDBLogonOption* LogonOptionOf(TDBObjectFactory* side) {
  return side ? &side->GetDBLogon().GetLogonOption() : nullptr;
}

}  // namespace

std::unique_ptr<TLogonBatchFileCreator> NewWorkbenchBatchFileCreator(QWidget* owner) {
  auto creator = std::make_unique<TLogonBatchFileCreator>();
  creator->SourceLogonOption = LogonOptionOf(TDBGlobalStore::SourceDBObjectFactory());
  creator->TargetLogonOption = LogonOptionOf(TDBGlobalStore::TargetDBObjectFactory());
  // owner is copied into the factory, so every dialog it makes gets the same parent.
  creator->SetDialogFactory([owner](std::unique_ptr<TLogonBatchOptions> options) -> std::unique_ptr<TBatchDialog> {
    return std::make_unique<TLogonBatchFileCreateDlg>(std::move(options), owner);
  });
  return creator;
}

std::unique_ptr<TBatchDialog> TWorkbenchBatchFileCreator::CreateDialog() {
  // Each call builds a new creator, keeps it in current_ in place of the one from the previous
  // call, and lets it make the dialog.
  current_ = NewWorkbenchBatchFileCreator(owner_);
  return current_->CreateDialog();
}

bool ShowLogonBatchDialogFor(const std::string& sessionFile, QWidget* owner) {
  return NewWorkbenchBatchFileCreator(owner)->ShowBatchDialogFor(sessionFile);
}

void RegisterTaskDialogs() {
  const auto batchDialog = []() -> std::unique_ptr<QDialog> {
    // Both batch names build the logon dialog with no parent; the temporary creator only supplies
    // the options.
    return std::make_unique<TLogonBatchFileCreateDlg>(NewWorkbenchBatchFileCreator(nullptr)->NewBatchOptions());
  };
  TFormClassRegistry::Register("UBatchFileCreateDlg.TBatchFileCreateDlg", batchDialog);
  TFormClassRegistry::Register("ULogonBatchFileCreateDlg.TLogonBatchFileCreateDlg", batchDialog);
  TFormClassRegistry::Register("UTaskListForm.TTaskListForm",
                               []() -> std::unique_ptr<QDialog> { return std::make_unique<TTaskListForm>(); });
  TFormClassRegistry::Register("UStartTaskDlg.TStartTaskDlg",
                               []() -> std::unique_ptr<QDialog> { return std::make_unique<TStartTaskDlg>(); });
}

}  // namespace larkspan
