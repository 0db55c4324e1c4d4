#pragma once

#include <atomic>
#include <cstdint>
#include <exception>
#include <mutex>
#include <string>
#include <vector>

#include "convert/run/UConvertItem.h"
#include "convert/run/UGridDataConverter.h"
#include "convert/run/USessionExecutor.h"

namespace larkspan {

class TBatchOutputer;

// Runs the items of a session one after the other through one row loop,
// and tells the outputer (and the batch outputer, when set) about each.
//
// Before each item both connections are checked (and made again when they
// dropped), so that no item starts against a server that went away; an
// item with failed rows is checked after it too, and fails when a server
// is gone. A writer shared by several items is closed in every case, so
// what the earlier items wrote is committed.
//
// A many-to-many session with ParallelItems above 1 runs up to that many
// items at once, each on a worker of its own (see ConvertItemsInParallel);
// every other session runs its items one after the other.
class TConvertSessionExecutor : public TSessionExecutor {
 public:
  LARKSPAN_CLASS_NAME(TConvertSessionExecutor)

  TConvertSessionExecutor();
  ~TConvertSessionExecutor() override;

  // The window's run page writes the session's template copy first.
  bool SaveTemplateCopy = false;

  void SetSession(TConvertSession* session) override;
  // Not owned; null for none.
  void SetBatchOutputer(TBatchOutputer* outputer) { batchOutputer_ = outputer; }

  bool Execute() override;
  void Stop() override;
  TRunOutcome Outcome() const override { return outcome_; }

  // Rows converted over the items of the last run ("Total Convert
  // Records"), and every row's fate.
  std::int64_t TotalConvertedRows() const { return total_; }
  const TRunRowCounts& RowCounts() const { return rowCounts_; }
  TGridDataConverter& Converter() { return converter_; }
  TConvertItem& ConvertItem() { return item_; }

 protected:
  virtual void ConvertItems();

 private:
  struct TParallelRun;
  class TItemWorker;

  bool StopRequested() const { return stopRequested_.load(std::memory_order_relaxed); }
  void OutputLine(const std::string& text);
  void ReportFailure(const std::string& message, const std::string& step);
  void ReportItemStatus(const std::string& status);
  // Runs the current item; false when it failed.
  bool ConvertCurrentItem(int index, const std::string& name);
  // The session's step after item `index`, also after a failed item (it
  // builds the indexes of a table created for it); its error is reported
  // in the output, since an index left out is part of the result.
  void FinishItem(int index);
  // The session's notes (indexes a created table could not take) into the
  // output.
  void OutputSessionNotes();
  // Sets the item's writer flags from the destination's run flags.
  void SetWriterFlags(int index);
  // A resumed item that writes no rows (Struct Only) fails here, as one
  // that writes rows fails in its Prepare; false when it failed.
  bool RefuseResumeWithoutRows(int index, const std::string& name);
  // Checks (and remakes) both connections; false with the reason when one
  // is gone.
  bool CheckConnections(std::string& error) const;
  void ReportStoppedOnce();
  void CloseSharedWriter();
  TRunOutcome DecideOutcome(bool completed) const;
  // With Verify on, reads back what the finished item wrote and reports
  // the comparison; true when it found a difference or could not verify.
  // A source whose writer stays open for the next one is put off until
  // the writer is closed.
  bool VerifyCurrentItem(int index, const std::string& name);
  bool VerifyItem(const std::string& name, std::int64_t rejected);
  // The sources put off, once the shared writer is closed (not after Stop).
  void VerifyDeferredItems();

  // Checks the connections, makes item `index` current and runs it.
  void ConvertItemAt(int index);

  // Parallel items (UConvertSessionExecutorParallel.cpp).
  bool RunsItemsInParallel() const;
  // Hands the items out in order to the workers, each on a thread of its
  // own with its own connections and session copy; an item's output is
  // written in one piece when it ends. Takes over the workers' counts and
  // failed items; returns how many items started.
  int ConvertItemsInParallel();
  // A worker's item started or progressed: the outputer's status shows it.
  void ShowLiveStatus(const TConvertStatus& status, bool start);

  TConvertItem item_;
  TGridDataConverter converter_;
  TBatchOutputer* batchOutputer_ = nullptr;
  std::atomic<bool> stopRequested_{false};
  int itemCount_ = 0;
  std::int64_t total_ = 0;
  TRunRowCounts rowCounts_;
  std::vector<std::string> failedNames_;
  bool stoppedReported_ = false;
  bool stopped_ = false;
  bool anyItemFailed_ = false;
  bool anyErrorLimit_ = false;
  bool anyVerifyFailed_ = false;
  struct TDeferredVerify {
    int Index;
    std::string Name;
    std::int64_t Rejected;
  };
  std::vector<TDeferredVerify> deferredVerifies_;
  TRunOutcome outcome_ = TRunOutcome::Success;

  // A worker's: set once some worker of the run said "Stopped".
  std::atomic<bool>* runStoppedLine_ = nullptr;
  // The run's: its workers' executors while they work (Stop reaches them),
  // and what their items did.
  std::mutex workersLock_;
  std::vector<TConvertSessionExecutor*> workers_;
  TRunRowCounts workerRowCounts_;
  bool workerBadFileFailed_ = false;
};

}  // namespace larkspan
