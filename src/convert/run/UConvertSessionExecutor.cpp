/*
 * Runs a conversion session. Execute resets the run's state, binds the outputer to the converter's
 * status and calls ConvertItems. ConvertItems runs the items in order or in parallel, closes any
 * shared writer, verifies the items that were put off and prints the totals. Each item passes
 * through ConvertItemAt (connection check and ConfigOne) and then ConvertCurrentItem (writer
 * flags, resume refusal, converter run, FinishItem, connection recheck and verify). Failures are
 * recorded in failedNames_ and in flags that DecideOutcome turns into one outcome. One item object
 * and one converter are reused for every item.
 */
#include "convert/run/UConvertSessionExecutor.h"

#include <algorithm>
#include <stdexcept>

#include "convert/options/UConvertMiscOptions.h"
#include "convert/options/UDestOptions.h"
#include "convert/options/UDestSetOptions.h"
#include "convert/options/USourceOptions.h"
#include "convert/options/USourceSetOptions.h"
#include "convert/run/UBatchOutputer.h"
#include "convert/run/UConvertOutputer.h"
#include "convert/session/UConvertSession.h"
#include "convert/session/UDataConvertModel.h"
#include "convert/verify/UItemVerifier.h"
#include "db/UDBGlobalStore.h"
#include "db/UDBObjectFactory.h"
#include "log/ULog.h"
#include "platform/Utf8.h"

namespace larkspan {

// The converter always works on this executor's item, and its notes are sent through OutputLine.
TConvertSessionExecutor::TConvertSessionExecutor() {
  converter_.SetConvertItem(&item_);
  converter_.OnNote = [this](const std::string& text) { OutputLine(text); };
}

TConvertSessionExecutor::~TConvertSessionExecutor() = default;

void TConvertSessionExecutor::SetSession(TConvertSession* session) {
  TSessionExecutor::SetSession(session);
  converter_.SetConvertItem(&item_);
}

// Only the atomic flag and the converter's stop are touched here, and the worker list is read
// under workersLock_. ConvertItems clears both stop flags at its end.
void TConvertSessionExecutor::Stop() {
  // Another thread may call this: flags only, the run's thread says
  // "Stopped".
  stopRequested_.store(true, std::memory_order_relaxed);
  converter_.Stop();
  std::lock_guard lock(workersLock_);
  for (TConvertSessionExecutor* worker : workers_) worker->Stop();
}

void TConvertSessionExecutor::OutputLine(const std::string& text) {
  if (Outputer()) Outputer()->Output(text);
  TLog::GetGlobalLogger().Debug(text);
}

// Every run counter and flag is reset before anything can throw, so a later Execute on the same
// executor starts from zero. The result is true only when ConvertItems returned normally; any
// exception is output, logged and counted as a failed item.
bool TConvertSessionExecutor::Execute() {
  TConvertSession* session = Session();
  if (!session) throw std::logic_error("TConvertSessionExecutor.Execute: no session set");
  if (SaveTemplateCopy) session->SaveTemplateCopy();
  total_ = 0;
  rowCounts_ = {};
  failedNames_.clear();
  stoppedReported_ = false;
  stopped_ = false;
  anyItemFailed_ = false;
  anyErrorLimit_ = false;
  anyVerifyFailed_ = false;
  workerRowCounts_ = {};
  workerBadFileFailed_ = false;
  converter_.ResetRunCounts();
  bool result = false;
  try {
    itemCount_ = session->GetItemCount();
    if (batchOutputer_) {
      batchOutputer_->Start();
      batchOutputer_->SetItemCount(itemCount_);
    }
    if (Outputer()) {
      Outputer()->SetStatus(&converter_.Status());
      Outputer()->AttachStatus();
    }
    ConvertItems();
    result = true;
  } catch (const std::exception& error) {
    OutputLine(error.what());
    TLog::GetGlobalLogger().Error("In TConvertSessionExecutor.Execute, " + std::string(error.what()));
    anyItemFailed_ = true;
  }
  // Detaching runs on both paths, so no handler that points at the outputer survives the run.
  converter_.Status().DetachHandlers();
  outcome_ = DecideOutcome(result);
  return result;
}

// The checks go in priority order. For example, a stopped run that also had failed items reports
// Stopped. A completed run with 3 rejected rows and a verify failure reports RowsRejected.
TRunOutcome TConvertSessionExecutor::DecideOutcome(bool completed) const {
  if (stopped_) return TRunOutcome::Stopped;
  if (!completed || anyItemFailed_) return TRunOutcome::ItemFailed;
  if (anyErrorLimit_) return TRunOutcome::ErrorLimit;
  if (rowCounts_.Rejected > 0 || converter_.BadFileFailed() || workerBadFileFailed_) {
    return TRunOutcome::RowsRejected;
  }
  if (anyVerifyFailed_) return TRunOutcome::VerifyFailed;
  return TRunOutcome::Success;
}

// A stop is seen only between items here; the item in progress is stopped through the converter.
// The shared writer is closed before the deferred verifies, because those read back what it wrote.
void TConvertSessionExecutor::ConvertItems() {
  TConvertSession& session = *Session();
  // The word from the source type appears only in the multi-item summary lines.
  const std::string word = GetSetItemsWord(session.ConvertTypeOptions().SourceType);
  total_ = 0;
  failedNames_.clear();
  OutputLine("Start Convert");
  int started = 0;
  if (RunsItemsInParallel()) {
    started = ConvertItemsInParallel();
  } else {
    for (int i = 0; i < itemCount_ && !StopRequested(); ++i) {
      ++started;
      ConvertItemAt(i);
    }
  }
  CloseSharedWriter();
  VerifyDeferredItems();
  if (StopRequested()) ReportStoppedOnce();
  stopRequested_.store(false, std::memory_order_relaxed);
  converter_.ClearStop();

  // The sequential converter's counts come first, and the parallel workers' counts are added on
  // top.
  rowCounts_ = converter_.RunCounts();
  rowCounts_ += workerRowCounts_;
  OutputLine("Total Convert Records: " + std::to_string(total_));
  OutputLine("Rows written: " + std::to_string(rowCounts_.Written) + ", rejected: " +
             std::to_string(rowCounts_.Rejected) + ", skipped: " + std::to_string(rowCounts_.Skipped));
  OutputLine("End Convert");
  // failedNames_ holds both failed and partly failed items. For example, 5 items with 4 started
  // and 1 name listed print Converted 4, Succeeded 3 and Failed (partly) 1.
  if (itemCount_ > 1) {
    const int failed = static_cast<int>(failedNames_.size());
    OutputLine("Total " + std::to_string(itemCount_) + " " + word);
    OutputLine("Converted " + std::to_string(started) + " " + word);
    OutputLine("Succeeded " + std::to_string(started - failed) + " " + word);
    OutputLine("Failed (partly) " + std::to_string(failed) + " " + word);
    if (failed > 0) {
      OutputLine("Failed (partly) " + word + ":");
      for (const std::string& failedName : failedNames_) OutputLine(failedName);
    }
  }
  if (batchOutputer_) batchOutputer_->EndItems(total_);
}

// The name stays "Item on index: i" unless the configured source reports a non-empty name. A
// failed ConfigOne still prints the session's notes before the failure.
void TConvertSessionExecutor::ConvertItemAt(int i) {
  TConvertSession& session = *Session();
  std::string name = "Item on index: " + std::to_string(i);
  std::string connectionError;
  if (!CheckConnections(connectionError)) {
    ReportFailure(connectionError, "CheckConnection");
    failedNames_.push_back(name);
    anyItemFailed_ = true;
    return;
  }
  try {
    session.ConfigOne(i);
    std::string sourceName;
    session.SourceSetOptions().SourceOptions().GetSourceName(sourceName);
    if (!sourceName.empty()) name = sourceName;
  } catch (const std::exception& error) {
    OutputSessionNotes();
    ReportFailure(error.what(), "ConvertSession.ConfigOne(" + std::to_string(i) + ")");
    failedNames_.push_back(name);
    anyItemFailed_ = true;
    return;
  }
  OutputSessionNotes();
  ConvertCurrentItem(i, name);
}

// An error from AfterConvertOne does not change the item's result; it is only logged and output.
void TConvertSessionExecutor::FinishItem(int index) {
  try {
    Session()->AfterConvertOne(index);
  } catch (const std::exception& error) {
    const std::string text =
        "ConvertSession.AfterConvertOne(" + std::to_string(index) + "): " + error.what();
    TLog::GetGlobalLogger().Debug(text);
    OutputLine(text);
  }
  OutputSessionNotes();
}

void TConvertSessionExecutor::OutputSessionNotes() {
  for (const std::string& note : Session()->TakeNotes()) OutputLine(note);
}

// Items that write no rows skip the converter, count 0 rows and go straight to FinishItem. Returns
// false only for a refused resume, a converter exception or a lost connection.
bool TConvertSessionExecutor::ConvertCurrentItem(int index, const std::string& name) {
  TConvertSession& session = *Session();
  item_.Configure(session);
  SetWriterFlags(index);
  std::int64_t converted = 0;
  bool hadErrors = false;
  if (!RefuseResumeWithoutRows(index, name)) return false;
  if (item_.DestOptions->NeedWrite()) {
    try {
      converter_.Execute();
    } catch (const std::exception& error) {
      const char* step = converter_.StepName();
      // The converter's step name is logged when it is non-empty; otherwise the exception text is
      // logged.
      TLog::GetGlobalLogger().Debug("MaybeExceptReason: " + std::string(*step ? step : error.what()) +
                                    " , DataIndex: " + std::to_string(converter_.DataIndex()) + ". ");
      if (converter_.StopRequested()) ReportStoppedOnce();
      ReportFailure(error.what(), "GridDataConverter.Execute");
      failedNames_.push_back(name);
      anyItemFailed_ = true;
      // The error may be a server that went away, which its message need
      // not name: the check names it in the log (and connects again when
      // it can, for the item's last step).
      std::string connectionError;
      CheckConnections(connectionError);
      FinishItem(index);
      return false;
    }
    converted = converter_.Status().ConvertedRows;
    hadErrors = converter_.Status().ErrorCount > 0;
  }
  FinishItem(index);
  total_ += converted;
  // An item counts as stopped only when it actually ran the converter.
  const bool stopped = item_.DestOptions->NeedWrite() && converter_.StopRequested();
  if (stopped) ReportStoppedOnce();
  if (converter_.StoppedByErrorLimit()) anyErrorLimit_ = true;
  // Rows that failed may mean a server went away: then the item failed.
  std::string connectionError;
  // Connections are rechecked only when some rows failed.
  if (hadErrors && !CheckConnections(connectionError)) {
    ReportFailure(connectionError, "CheckConnection");
    failedNames_.push_back(name);
    anyItemFailed_ = true;
    return false;
  }
  // Verify is skipped after a stop or the error limit. For example, 2 rejected rows with a clean
  // verify still make the item "Partly".
  const bool verifyFailed = !stopped && !converter_.StoppedByErrorLimit() && VerifyCurrentItem(index, name);
  const bool partly = stopped || hadErrors || verifyFailed;
  if (partly) failedNames_.push_back(name);
  ReportItemStatus(partly ? "Partly" : "Success");
  return true;
}

// Returns false, meaning no failure, when Verify is off, there are no misc options, or nothing was
// written. A deferred entry keeps the error count as it stood at this point.
bool TConvertSessionExecutor::VerifyCurrentItem(int index, const std::string& name) {
  if (!item_.MiscOptions || !item_.MiscOptions->Verify || !item_.DestOptions->NeedWrite()) return false;
  if (!item_.FinishesWriter) {
    // Its rows may still wait in the writer, which the next source goes on
    // filling: it is read back once the writer is closed.
    deferredVerifies_.push_back({index, name, converter_.Status().ErrorCount});
    OutputLine("Verify: this source is read back when the table's writer is closed");
    return false;
  }
  return VerifyItem(name, converter_.Status().ErrorCount);
}

// The destination counts as shared when the run flags say many-to-one, or when the session is
// N-to-1 with more than one item. A failed report with an empty Failure text means a difference
// was written to the verifier's file.
bool TConvertSessionExecutor::VerifyItem(const std::string& name, std::int64_t rejected) {
  TVerifyItem verified;
  verified.Source = item_.SourceOptions;
  verified.Dest = item_.DestOptions;
  verified.RowsSelect = item_.RowsSelectOptions;
  verified.Writer = item_.DataWriter();
  verified.Rejected = rejected;
  verified.SharedDestination =
      item_.DestOptions->RunFlags.ManyToOne || (Session()->ConvertTypeOptions().IsNTo1() && itemCount_ > 1);
  TItemVerifier verifier(verified);
  const TVerifyReport report = verifier.Run();
  for (const std::string& line : report.Lines()) OutputLine(line);
  if (!report.Failed()) return false;
  anyVerifyFailed_ = true;
  if (report.Failure.empty()) OutputLine("Please see the verification file: " + verifier.FileName() + ".");
  TLog::GetGlobalLogger().Error("Verify of " + name + ": " + report.Lines().front());
  return true;
}

// The swap empties the member first, so a second call finds nothing to do. No deferred item is
// verified after a stop.
void TConvertSessionExecutor::VerifyDeferredItems() {
  std::vector<TDeferredVerify> deferred;
  deferred.swap(deferredVerifies_);
  if (deferred.empty() || StopRequested()) return;
  TConvertSession& session = *Session();
  for (const TDeferredVerify& one : deferred) {
    OutputLine("Verify of " + one.Name + ":");
    // failed starts true so that an exception while reconfiguring counts as a failure. A name is
    // added to failedNames_ only once.
    bool failed = true;
    try {
      session.ConfigOne(one.Index);
      // Points the item at this source, its structure read again; the
      // writer is still the one all sources shared.
      item_.Configure(session);
      item_.SourceOptions->PrepareConvert();
      failed = VerifyItem(one.Name, one.Rejected);
    } catch (const std::exception& error) {
      OutputLine(std::string("Verify failed: ") + error.what());
      anyVerifyFailed_ = true;
    }
    if (failed && std::find(failedNames_.begin(), failedNames_.end(), one.Name) == failedNames_.end())
      failedNames_.push_back(one.Name);
  }
}

// Returns true to let the item go on.
bool TConvertSessionExecutor::RefuseResumeWithoutRows(int index, const std::string& name) {
  // An item that writes rows is refused in its Prepare; one that writes
  // none never gets there.
  if (item_.DestOptions->NeedWrite()) return true;
  const std::string refusal = item_.ResumeRefusal();
  if (refusal.empty()) return true;
  ReportFailure(refusal, "ConvertItem.Resume");
  failedNames_.push_back(name);
  anyItemFailed_ = true;
  FinishItem(index);
  return false;
}

// For example, with 3 items, no item map and an N-to-1 kind, item 0 opens the shared writer. Items
// 1 and 2 continue it while it is open, and item 2, the last index, closes it. If item 0 fails
// before opening the writer, item 1 opens it.
void TConvertSessionExecutor::SetWriterFlags(int index) {
  TDestRunFlags flags = item_.DestOptions->RunFlags;
  if (!flags.ItemConfigured) {
    // No item map told the destination: many sources into one table when
    // the kind says so.
    flags.ManyToOne = Session()->ConvertTypeOptions().IsNTo1() && itemCount_ > 1;
    flags.FirstItem = index == 0;
    flags.LastItem = index == itemCount_ - 1;
  }
  // A shared writer is opened by the first item that gets that far (an
  // earlier one may have failed before), and closed by the last item or,
  // when that one fails before, at the end of the run.
  item_.ContinuesWriter = flags.ManyToOne && converter_.OpenWriter() != nullptr;
  item_.FinishesWriter = !flags.ManyToOne || flags.LastItem || index == itemCount_ - 1;
  item_.SharesWriter = flags.ManyToOne;
}

// An error while closing makes the run's outcome ItemFailed.
void TConvertSessionExecutor::CloseSharedWriter() {
  if (!converter_.OpenWriter()) return;
  try {
    converter_.CloseOpenWriter();
  } catch (const std::exception& error) {
    ReportFailure(error.what(), "GridDataConverter.CloseOpenWriter");
    anyItemFailed_ = true;
  }
}

// The source side is checked before the target side, and a side without a factory is skipped. The
// first lost connection ends the check, and its reason is also logged to "cmdline".
bool TConvertSessionExecutor::CheckConnections(std::string& error) const {
  struct TSide {
    const char* Word;
    TDBObjectFactory* Factory;
  };
  const TSide sides[] = {{"source", TDBGlobalStore::SourceDBObjectFactory()},
                         {"target", TDBGlobalStore::TargetDBObjectFactory()}};
  for (const TSide& side : sides) {
    if (!side.Factory) continue;
    TDBLogon& logon = side.Factory->GetDBLogon();
    if (logon.CheckConnection()) continue;
    error = std::string("The connection to the ") + side.Word + " database " + logon.GetConnectionName() +
            " is lost, and connecting again failed";
    TLog::GetLogger("cmdline").Error(error);
    return false;
  }
  return true;
}

// stopped_ is set on every call, but this executor prints "Stopped" at most once. When a shared
// flag is given, its exchange lets only the first worker print it.
void TConvertSessionExecutor::ReportStoppedOnce() {
  stopped_ = true;
  if (stoppedReported_) return;
  stoppedReported_ = true;
  // Once for the whole run, whichever worker's item stopped first.
  if (runStoppedLine_ && runStoppedLine_->exchange(true)) return;
  OutputLine("Stopped");
}

// The hint is added only when the message, trimmed of blanks, matches that text exactly.
void TConvertSessionExecutor::ReportFailure(const std::string& message, const std::string& step) {
  OutputLine("Convert Failed");
  OutputLine("ConvertSessionExecutor.Convert " + step + " Exception");
  OutputLine(message);
  if (TrimBlanks(message) == "I/O error 32") {
    OutputLine("Please close data file if it is opened in other application.");
  }
  ReportItemStatus("Failed");
  TLog::GetGlobalLogger().Error("In " + step + ", " + message);
}

// Nothing is reported without a batch outputer, and a failed item reports no row count.
void TConvertSessionExecutor::ReportItemStatus(const std::string& status) {
  if (!batchOutputer_) return;
  TConvertSession& session = *Session();
  batchOutputer_->BeginItem(session.GetCurrentItemName());
  batchOutputer_->SetItemStatus(status);
  if (status != "Failed") batchOutputer_->SetItemRows(converter_.Status().ConvertedRows);
  batchOutputer_->SetItemDest(session.GetCurrentDestName());
}

}  // namespace larkspan
