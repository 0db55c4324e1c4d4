#pragma once

#include <memory>
#include <string>

namespace larkspan {

// The dialog in which the user chooses the files of a batch file; the
// window implements it.
class TBatchDialog {
public:
  virtual ~TBatchDialog() = default;

  // Fills the session file and proposes the log and batch file after it.
  virtual void SetSessionFile(const std::string& fileName) = 0;
  // Shows the dialog modally; true when a batch file was written.
  virtual bool Execute() = 0;
};

// Shows the batch file dialog, for any session file or for one just saved.
class TBatchFileCreator {
public:
  virtual ~TBatchFileCreator() = default;

  virtual std::unique_ptr<TBatchDialog> CreateDialog() = 0;

  bool ShowBatchDialog();
  bool ShowBatchDialogFor(const std::string& sessionFile);
};

}  // namespace larkspan
