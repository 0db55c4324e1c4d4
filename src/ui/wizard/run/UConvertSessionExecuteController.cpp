/*
 * Runs the wizard's session on a worker thread while the run page keeps handling events.
 * BindOutput connects the outputer to the page's widgets through queued wrappers, so calls from
 * the worker reach the widgets in order on the window's thread. Run starts the worker and waits in
 * a nested event loop. The loop ends only when the worker's end message, queued behind all earlier
 * output, arrives. The set-kind variant adds a batch bar for the item count, fed by its own
 * outputer.
 */
#include "ui/wizard/run/UConvertSessionExecuteController.h"

#include <QApplication>
#include <QEventLoop>
#include <QLabel>
#include <QMetaObject>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <exception>
#include <thread>

#include "convert/options/UConvertMiscOptions.h"
#include "convert/session/UConvertSession.h"
#include "convert/session/UDataConvertModel.h"
#include "db/UDBGlobalStore.h"
#include "db/UDBObjectFactory.h"
#include "log/ULog.h"
#include "ui/framework/UQueuedRunOutput.h"
#include "ui/wizard/run/URunOutputWidgets.h"
#include "ui/wizard/run/URunUIPackages.h"

namespace larkspan {

TConvertSessionExecuteController::TConvertSessionExecuteController() {
  // The executor reports through the queued outputer that BindOutput sets up.
  executor_.SetOutputer(&outputer_);
  // The window's run leaves the session's template copy.
  executor_.SaveTemplateCopy = true;
}

TConvertSessionExecuteController::~TConvertSessionExecuteController() = default;

void TConvertSessionExecuteController::SetSession(TConvertSession* session) {
  TConvertExecuteController::SetSession(session);
  // The executor keeps its own session pointer, so both must be set together.
  executor_.SetSession(session);
}

void TConvertSessionExecuteController::InitUI() {
  // The output must be bound before the base InitUI runs.
  BindOutput();
  TConvertExecuteController::InitUI();
}

void TConvertSessionExecuteController::BindOutput() {
  auto& package = PackageAs<TConvertExecuteUIPackage>("TConvertExecuteUIPackage");
  TOutputUIPackage& output = package.OutputPackage();
  // The display and memo write straight to the widgets. The outputer gets only the queued wrappers
  // around them, which are safe to call from the worker. All four are owned here and replaced on a
  // second bind.
  display_ = std::make_unique<TWidgetProgressDisplay>(*output.pbConvert, *output.lblMessage, *output.lblPercent,
                                                      *output.lblNotify);
  memo_ = std::make_unique<TMemoOutput>(*output.memOutput);
  queuedDisplay_ = std::make_unique<TQueuedProgressDisplay>(*output.memOutput, *display_);
  queuedMemo_ = std::make_unique<TQueuedOutputMemo>(*output.memOutput, *memo_);
  outputer_.Bind(queuedDisplay_.get(), queuedMemo_.get());
}

bool TConvertSessionExecuteController::CheckConnections() {
  // Source first; the target only when the source is usable. A side the
  // program has no registry for counts as checked.
  for (TDBObjectFactory* side : {TDBGlobalStore::SourceDBObjectFactory(), TDBGlobalStore::TargetDBObjectFactory()}) {
    if (side && !side->GetDBLogon().CheckConnection()) return false;
  }
  return true;
}

bool TConvertSessionExecuteController::Run() {
  // Returns false without running when a run is already going, when there is no session, or when a
  // connection check fails.
  if (running_ || !Session()) return false;
  if (!CheckConnections()) return false;
  // The log file is taken from the session's misc options at the start of each run.
  outputer_.SetFileName(Session()->MiscOptions().LogFile);
  outputer_.Clear();
  outputer_.Monitor().SetStatusText("Converting...");

  running_ = true;
  bool result = false;
  // The nested loop keeps the page painting and the Stop click working while the worker runs.
  QEventLoop loop;
  // The end is queued behind every output of the run, so the page shows
  // all of it before Run returns.
  QObject endReceiver;
  // result, loop and endReceiver are captured by reference; they live until worker.join below.
  std::thread worker([this, &result, &loop, &endReceiver] {
    bool executed = false;
    try {
      executed = executor_.Execute();
    } catch (const std::exception& error) {
      // A thrown std::exception is logged and counts as a failed run.
      TLog::GetGlobalLogger().Error(std::string("TConvertSessionExecuteController.Run, ") + error.what());
    }
    QMetaObject::invokeMethod(
        &endReceiver,
        [&result, &loop, executed] {
          result = executed;
          loop.quit();
        },
        Qt::QueuedConnection);
  });
  loop.exec();
  // The worker has posted its end message by now, so the join only waits for the thread to finish.
  worker.join();
  running_ = false;
  return result;
}

void TConvertSessionExecuteController::Stop() {
  executor_.Stop();
  // Qt shows the application display name in window titles, so the stop request becomes visible
  // there.
  QApplication::setApplicationDisplayName("LarkspanConvert Stop");
}

TNItemConvertSessionExecuteController::TNItemConvertSessionExecuteController() = default;

TNItemConvertSessionExecuteController::~TNItemConvertSessionExecuteController() = default;

void TNItemConvertSessionExecuteController::InitUI() {
  auto& package = PackageAs<TNItemConvertExecuteUIPackage>("TNItemConvertExecuteUIPackage");
  TProgressBatchOutputUIPackage& progress = package.ProgressPackage();
  // These display objects belong to this class and are separate from the base's, so the batch bar
  // and the main bar each keep their own.
  display_ = std::make_unique<TWidgetProgressDisplay>(*progress.pbBatch, *progress.lblBatchMessage,
                                                      *progress.lblBatchPercent, *progress.lblBatchNotify);
  queuedDisplay_ = std::make_unique<TQueuedProgressDisplay>(*progress.pbBatch, *display_);
  // The set's item word comes from the source type; "files" is used when no session is set.
  const std::string word = Session() ? GetSetItemsWord(Session()->ConvertTypeOptions().SourceType) : "files";
  batchOutputer_.Bind(queuedDisplay_.get(), word);
  Executor().SetBatchOutputer(&batchOutputer_);
  // The base then binds the main output bar and memo.
  TConvertSessionExecuteController::InitUI();
}

}  // namespace larkspan
