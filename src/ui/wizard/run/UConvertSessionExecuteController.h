#pragma once

#include <memory>

#include "convert/run/UConvertSessionExecutor.h"
#include "convert/run/UProgressBatchOutputer.h"
#include "convert/run/UProgressConvertOutputer.h"
#include "ui/framework/UControllerFamilies.h"

namespace larkspan {

class TMemoOutput;
class TQueuedOutputMemo;
class TQueuedProgressDisplay;
class TWidgetProgressDisplay;

// Runs the wizard's session from the run page. The executor works on a
// thread of its own, so the page stays responsive and Stop is taken at once;
// the outputer's calls reach the page's controls queued, in order, on the
// window's thread. Run returns when the run has ended; the page's buttons
// follow its caller (BeginConvert / EndConvert).
class TConvertSessionExecuteController : public TConvertExecuteController {
public:
  LARKSPAN_CLASS_NAME(TConvertSessionExecuteController)
  TConvertSessionExecuteController();
  ~TConvertSessionExecuteController() override;

  void SetSession(TConvertSession* session) override;
  void InitUI() override;

  // Checks the source connection, then the target's (each shows its own
  // error); runs only when both are usable. The result is the executor's.
  bool Run() override;
  // Asks the executor to stop before its next row and says so in the
  // application's title.
  void Stop() override;
  bool Running() const { return running_; }

  TConvertSessionExecutor& Executor() { return executor_; }

protected:
  // Binds the outputer to the page's controls (the package is a
  // TConvertExecuteUIPackage).
  void BindOutput();

private:
  static bool CheckConnections();

  TProgressConvertOutputer outputer_;
  TConvertSessionExecutor executor_;
  std::unique_ptr<TWidgetProgressDisplay> display_;
  std::unique_ptr<TMemoOutput> memo_;
  std::unique_ptr<TQueuedProgressDisplay> queuedDisplay_;
  std::unique_ptr<TQueuedOutputMemo> queuedMemo_;
  bool running_ = false;
};

// The run page of the set kinds: a second progress bar counts the items.
class TNItemConvertSessionExecuteController : public TConvertSessionExecuteController {
public:
  LARKSPAN_CLASS_NAME(TNItemConvertSessionExecuteController)
  TNItemConvertSessionExecuteController();
  ~TNItemConvertSessionExecuteController() override;

  void InitUI() override;

  const TProgressBatchOutputer& BatchOutputer() const { return batchOutputer_; }

private:
  TProgressBatchOutputer batchOutputer_;
  std::unique_ptr<TWidgetProgressDisplay> display_;
  std::unique_ptr<TQueuedProgressDisplay> queuedDisplay_;
};

}  // namespace larkspan
