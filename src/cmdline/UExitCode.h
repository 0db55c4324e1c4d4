#pragma once

#include "convert/run/USessionExecutor.h"

namespace larkspan {

// The exit codes of an unattended run, so that a scheduled job can tell
// success from failure.
enum class TExitCode : int {
  // Every item succeeded, help was shown, or there was nothing to do.
  Success = 0,
  // The program could not start, or failed where nothing caught the error.
  InternalError = 1,
  // An unknown parameter, a missing or unreadable file, a bad workspace line.
  ParameterError = 2,
  LogonFailed = 3,
  // The conversion ran but not wholly: rows rejected, the error limit, an
  // item failed, verify found differences, or stopped.
  NotWhole = 4,
};

// The exit code of a run in which several things may go wrong: the lowest
// non-zero code noted, since a wrong parameter or a failed logon says more
// about what to mend than the partial runs that follow from it.
class TExitCodeTracker {
public:
  void Note(TExitCode code);
  TExitCode Code() const { return code_; }

private:
  TExitCode code_ = TExitCode::Success;
};

TExitCode ExitCodeOf(TRunOutcome outcome);

}  // namespace larkspan
