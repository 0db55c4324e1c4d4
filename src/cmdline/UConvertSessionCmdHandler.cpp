#include "cmdline/UConvertSessionCmdHandler.h"

#include <stdexcept>

#include "cmdline/URunStopper.h"
#include "convert/run/ULogConvertOutputer.h"
#include "convert/run/UTerminalProgressMonitor.h"
#include "convert/session/UConvertGlobalStore.h"
#include "convert/session/UConvertSession.h"
#include "convert/session/USessionObjectFactory.h"
#include "core/URttiUtil.h"

namespace larkspan {
namespace {

// Publishes the kind of the running session for as long as it runs.
class TRunningKind {
public:
  explicit TRunningKind(const TConvertTypeOptions& options) {
    TConvertGlobalStore::SetRunningConvertTypeOptions(&options);
  }
  ~TRunningKind() { TConvertGlobalStore::SetRunningConvertTypeOptions(nullptr); }
  TRunningKind(const TRunningKind&) = delete;
  TRunningKind& operator=(const TRunningKind&) = delete;
};

// Lets the stopper reach the executor while it runs.
class TStopperAttachment {
public:
  TStopperAttachment(TRunStopper* stopper, TSessionExecutor& executor)
      : stopper_(stopper), attached_(!stopper || stopper->Attach(&executor)) {}
  ~TStopperAttachment() {
    if (stopper_ && attached_) stopper_->Detach();
  }
  TStopperAttachment(const TStopperAttachment&) = delete;
  TStopperAttachment& operator=(const TStopperAttachment&) = delete;

  // False when a stop came before the run could start.
  bool Attached() const { return attached_; }

private:
  TRunStopper* stopper_;
  bool attached_;
};

}  // namespace

TConvertSessionCmdHandler::TConvertSessionCmdHandler(TSessionObjectFactory& registry, TRunStopper* stopper)
    : registry_(registry), stopper_(stopper) {}

std::unique_ptr<TSessionExecutor> TConvertSessionCmdHandler::NewSessionExecutor() {
  if (!TRttiUtil::IsRegistered(kSessionExecutorClassName)) {
    throw std::runtime_error("no session executor is registered");
  }
  return TRttiUtil::CreateObjectOf<TSessionExecutor>(kSessionExecutorClassName, "TSessionExecutor");
}

TRunOutcome TConvertSessionCmdHandler::RunSession(const std::string& sessionFile, const std::string& logFile) {
  // Declared before the executor, so that the executor goes first.
  std::unique_ptr<TConvertSession> session;
  TLogConvertOutputer outputer;
  TTerminalProgressMonitor progress = TTerminalProgressMonitor::ForStandardError();
  // Before the session loads (which reads the source's columns): a build
  // that cannot run it says so at once.
  std::unique_ptr<TSessionExecutor> executor = NewSessionExecutor();
  session = registry_.LoadSession(sessionFile);
  overrides_.ApplyTo(*session);
  outputer.SetFileName(logFile);
  outputer.SetProgressMonitor(&progress);

  const TRunningKind runningKind(session->ConvertTypeOptions());
  executor->SetSession(session.get());
  executor->SetOutputer(&outputer);
  bool ended = false;
  {
    const TStopperAttachment attachment(stopper_, *executor);
    if (!attachment.Attached()) return TRunOutcome::Stopped;
    ended = executor->Execute();
  }
  if (stopper_ && stopper_->StopRequested()) return TRunOutcome::Stopped;
  const TRunOutcome outcome = executor->Outcome();
  return !ended && outcome == TRunOutcome::Success ? TRunOutcome::ItemFailed : outcome;
}

}  // namespace larkspan
