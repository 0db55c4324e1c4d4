#pragma once

#include "platform/Object.h"

namespace larkspan {

class TConvertOutputer;
class TConvertSession;

// How a session's run ended, for the exit code of an unattended run.
enum class TRunOutcome {
  // Every item converted every row.
  Success,
  // Rows failed (read, value or write errors) but the run went on.
  RowsRejected,
  // An item stopped early because more rows failed than it allows.
  ErrorLimit,
  // An item failed as a whole, or the run ended on an error.
  ItemFailed,
  // Stop was called.
  Stopped,
  // Every row went through, but verifying the copy found a difference or
  // could not be done.
  VerifyFailed,
};

// Runs every item of a session and tells an outputer about it. The runners
// create the concrete class by name (kSessionExecutorClassName), so that
// the command line does not depend on the row loop.
class TSessionExecutor : public TObject {
public:
  // Neither is owned; both must outlive Execute. Overrides call these.
  virtual void SetSession(TConvertSession* session) { session_ = session; }
  virtual void SetOutputer(TConvertOutputer* outputer) { outputer_ = outputer; }

  // True when the run ended without an error escaping the item loop.
  virtual bool Execute() = 0;
  // Ends the run before its next row and starts no further item. Called
  // while Execute runs, also from another thread (the unattended run's
  // signal watcher): it must only set flags that Execute's thread reads,
  // and leave every output to that thread.
  virtual void Stop() = 0;
  // The outcome of the last Execute.
  virtual TRunOutcome Outcome() const = 0;

protected:
  TConvertSession* Session() const { return session_; }
  TConvertOutputer* Outputer() const { return outputer_; }

private:
  TConvertSession* session_ = nullptr;
  TConvertOutputer* outputer_ = nullptr;
};

// The class the runners create: registered with TRttiUtil under this name
// (TRttiUtil::Register<TConvertSessionExecutor>("TConvertSessionExecutor"))
// by the unit that implements it.
inline constexpr const char* kSessionExecutorClassName = "UConvertSessionExecutor.TConvertSessionExecutor";

}  // namespace larkspan
