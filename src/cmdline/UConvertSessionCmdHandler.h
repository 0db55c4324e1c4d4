#pragma once

#include <memory>
#include <string>

#include "cmdline/USessionRunOverrides.h"
#include "convert/run/USessionExecutor.h"

namespace larkspan {

class TRunStopper;
class TSessionObjectFactory;

// Runs one session file unattended: loads it through the session kind
// registry and hands it to the session executor, whose report goes into
// the run's log file (and, on a terminal, a live progress line).
class TConvertSessionCmdHandler {
public:
  // Neither is owned; stopper may be null.
  TConvertSessionCmdHandler(TSessionObjectFactory& registry, TRunStopper* stopper);

  // Settings of the command line in place of the session's own.
  void SetOverrides(TSessionRunOverrides overrides) { overrides_ = std::move(overrides); }

  // Errors before the run (the file does not load, no executor) are
  // raised; errors of the run are the executor's to report.
  TRunOutcome RunSession(const std::string& sessionFile, const std::string& logFile);

  // The executor registered under kSessionExecutorClassName; "no session
  // executor is registered" when there is none.
  static std::unique_ptr<TSessionExecutor> NewSessionExecutor();

private:
  TSessionObjectFactory& registry_;
  TRunStopper* stopper_;
  TSessionRunOverrides overrides_;
};

}  // namespace larkspan
