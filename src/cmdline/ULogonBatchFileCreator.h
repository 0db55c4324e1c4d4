#pragma once

#include <functional>
#include <memory>
#include <string>

#include "cmdline/UBatchFileCreator.h"
#include "cmdline/ULogonBatchOptions.h"

namespace larkspan {

class TDBLogonOption;

// The application's batch file creator: it carries the current logons of
// both sides into every batch file dialog. The window, which owns the
// dialog class, installs the factory that makes the dialog.
class TLogonBatchFileCreator : public TBatchFileCreator {
public:
  using TDialogFactory = std::function<std::unique_ptr<TBatchDialog>(std::unique_ptr<TLogonBatchOptions>)>;

  // Not owned; set by the application from the two logons.
  TDBLogonOption* SourceLogonOption = nullptr;
  TDBLogonOption* TargetLogonOption = nullptr;
  // "task" (any letter case) makes batch files of kind "task"; anything
  // else keeps "session".
  std::string BatchType;

  void SetDialogFactory(TDialogFactory factory) { dialogFactory_ = std::move(factory); }

  // Options holding both logons and the batch type, for one dialog.
  std::unique_ptr<TLogonBatchOptions> NewBatchOptions() const;
  // Raises std::logic_error when no dialog factory was installed.
  std::unique_ptr<TBatchDialog> CreateDialog() override;

private:
  TDialogFactory dialogFactory_;
};

}  // namespace larkspan
