/*
 * Keeps the lowest non-zero exit code noted and maps run outcomes to exit codes.
 */
#include "cmdline/UExitCode.h"

namespace larkspan {

void TExitCodeTracker::Note(TExitCode code) {
  if (code == TExitCode::Success) return;
  // Example: LogonFailed (3) then NotWhole (4) keeps 3.
  if (code_ == TExitCode::Success || static_cast<int>(code) < static_cast<int>(code_)) code_ = code;
}

TExitCode ExitCodeOf(TRunOutcome outcome) {
  return outcome == TRunOutcome::Success ? TExitCode::Success : TExitCode::NotWhole;
}

}  // namespace larkspan
