/*
 * Makes a new dialog on each call through the CreateDialog override and shows it modally, either
 * empty or filled with a session file.
 */
#include "cmdline/UBatchFileCreator.h"

namespace larkspan {

// The temporary dialog is freed after Execute returns.
bool TBatchFileCreator::ShowBatchDialog() { return CreateDialog()->Execute(); }

bool TBatchFileCreator::ShowBatchDialogFor(const std::string& sessionFile) {
  const std::unique_ptr<TBatchDialog> dialog = CreateDialog();
  dialog->SetSessionFile(sessionFile);
  return dialog->Execute();
}

}  // namespace larkspan
