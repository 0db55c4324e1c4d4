/*
 * Builds the options of one batch file dialog from the creator's two logons and batch type, and
 * hands them to the installed factory.
 */
#include "cmdline/ULogonBatchFileCreator.h"

#include <stdexcept>

#include "platform/Utf8.h"

namespace larkspan {

std::unique_ptr<TLogonBatchOptions> TLogonBatchFileCreator::NewBatchOptions() const {
  auto options = std::make_unique<TLogonBatchOptions>();
  options->SourceLogonOption = SourceLogonOption;
  options->TargetLogonOption = TargetLogonOption;
  // Any other value leaves the options' own default batch type untouched.
  if (SameTextAscii(BatchType, "task")) options->BatchType = "task";
  return options;
}

std::unique_ptr<TBatchDialog> TLogonBatchFileCreator::CreateDialog() {
  if (!dialogFactory_) throw std::logic_error("TLogonBatchFileCreator.CreateDialog: no batch file dialog");
  return dialogFactory_(NewBatchOptions());
}

}  // namespace larkspan
