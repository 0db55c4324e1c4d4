// The parallel items of TConvertSessionExecutor: a many-to-many run whose
// items go to up to ParallelItems workers at once.

#include <algorithm>
#include <exception>
#include <memory>
#include <thread>
#include <utility>

#include "convert/options/UConvertMiscOptions.h"
#include "convert/run/UConvertSessionExecutor.h"
#include "convert/run/UItemOutputRecorder.h"
#include "convert/session/UConvertSession.h"
#include "convert/session/UDBConvertGlobalStore.h"
#include "convert/session/UDBConvertObjectFactory.h"
#include "db/UDBGlobalStore.h"
#include "db/UDBObjectFactory.h"

namespace larkspan {

// What the workers of one run share. Everything but the atomics is touched
// under OutputLock only, between items.
struct TConvertSessionExecutor::TParallelRun {
  std::mutex OutputLock;
  std::atomic<int> NextItem{0};
  std::atomic<int> Started{0};
  std::atomic<bool> StoppedLine{false};
  // An error escaped a worker: no further item starts.
  std::atomic<bool> Aborted{false};
  std::exception_ptr Error;
  // The failed (partly) items with their index, in the order they ended.
  std::vector<std::pair<int, std::string>> Failed;
};

namespace {

// A logon beside the run's own on the same side, or none when the run has
// no such side.
std::unique_ptr<TDBObjectFactory> NewSideBeside(TDBObjectFactory* main) {
  if (!main) return nullptr;
  auto side = std::make_unique<TDBObjectFactory>(main->GetDBType());
  side->GetDBLogon().OpenBeside(main->GetDBLogon());
  return side;
}

}  // namespace

// One lane of a parallel run: connections of its own beside the run's (its
// thread sees them as the published sides), a copy of the session made on
// them, and an executor of its own whose output is recorded per item and
// written to the run's outputers when the item ends.
class TConvertSessionExecutor::TItemWorker {
 public:
  // On the run's thread, before any worker starts: logs on and copies the
  // session. Errors pass unchanged.
  TItemWorker(TConvertSessionExecutor& run, TParallelRun& shared)
      : run_(run),
        shared_(shared),
        source_(NewSideBeside(TDBGlobalStore::SourceDBObjectFactory())),
        target_(NewSideBeside(TDBGlobalStore::TargetDBObjectFactory())) {
    if (source_) sourceConvert_.SetConnection(&source_->GetConnection());
    if (target_) targetConvert_.SetConnection(&target_->GetConnection());
    {
      const TSides sides(*this);
      // The copy would log again what loading the session logged.
      const TThreadLogDiversion quiet([](TLogger&, TLogLevel, const std::string&) {});
      session_ = run.Session()->NewCopy();
    }
    executor_.SetSession(session_.get());
    executor_.SetOutputer(&recorder_);
    if (run.batchOutputer_) executor_.SetBatchOutputer(&recorder_);
    executor_.runStoppedLine_ = &shared.StoppedLine;
    executor_.itemCount_ = run.itemCount_;
    executor_.converter_.ResetRunCounts();
    recorder_.SetStatus(&executor_.converter_.Status());
    recorder_.AttachStatus();
    recorder_.OnLiveStatus = [&run, &shared](const TConvertStatus& status, bool start) {
      std::lock_guard lock(shared.OutputLock);
      run.ShowLiveStatus(status, start);
    };
  }

  ~TItemWorker() { executor_.converter_.Status().DetachHandlers(); }

  TConvertSessionExecutor& Executor() { return executor_; }

  // The thread's work: items in order from the shared counter until none
  // is left or the run stops.
  void Run() {
    const TSides sides(*this);
    try {
      while (!run_.StopRequested() && !shared_.Aborted.load()) {
        const int index = shared_.NextItem.fetch_add(1);
        if (index >= run_.itemCount_) break;
        shared_.Started.fetch_add(1);
        const std::size_t failedBefore = executor_.failedNames_.size();
        {
          const auto diversion = recorder_.DivertLog();
          executor_.ConvertItemAt(index);
        }
        std::lock_guard lock(shared_.OutputLock);
        recorder_.Replay(run_.Outputer(), run_.batchOutputer_, run_.converter_.Status());
        for (std::size_t i = failedBefore; i < executor_.failedNames_.size(); ++i) {
          shared_.Failed.emplace_back(index, executor_.failedNames_[i]);
        }
        run_.Session()->AdoptItemRun(*session_, index);
      }
      const auto diversion = recorder_.DivertLog();
      executor_.CloseSharedWriter();
    } catch (...) {
      Fail(std::current_exception());
    }
    try {
      std::lock_guard lock(shared_.OutputLock);
      recorder_.Replay(run_.Outputer(), run_.batchOutputer_, run_.converter_.Status());
    } catch (...) {
      Fail(std::current_exception());
    }
  }

 private:
  // The worker's sides, published to the calling thread while it lives.
  struct TSides {
    explicit TSides(TItemWorker& worker)
        : db(worker.source_.get(), worker.target_.get()),
          convert(TDBConvertGlobalStore::SourceConvertObjectFactory() ? &worker.sourceConvert_ : nullptr,
                  TDBConvertGlobalStore::TargetConvertObjectFactory() ? &worker.targetConvert_ : nullptr) {}
    TDBGlobalStore::TThreadSides db;
    TDBConvertGlobalStore::TThreadSides convert;
  };

  void Fail(std::exception_ptr error) {
    std::lock_guard lock(shared_.OutputLock);
    if (!shared_.Error) shared_.Error = std::move(error);
    shared_.Aborted.store(true);
  }

  TConvertSessionExecutor& run_;
  TParallelRun& shared_;
  std::unique_ptr<TDBObjectFactory> source_;
  std::unique_ptr<TDBObjectFactory> target_;
  TDBConvertObjectFactory sourceConvert_;
  TDBConvertObjectFactory targetConvert_;
  std::unique_ptr<TConvertSession> session_;
  TItemOutputRecorder recorder_;
  TConvertSessionExecutor executor_;
};

bool TConvertSessionExecutor::RunsItemsInParallel() const {
  const TConvertSession& session = *Session();
  return session.MiscOptions().ParallelItems > 1 && itemCount_ > 1 && session.ConvertTypeOptions().IsNToN();
}

void TConvertSessionExecutor::ShowLiveStatus(const TConvertStatus& status, bool start) {
  TConvertStatus& shown = converter_.Status();
  shown.AssignValues(status);
  if (start) {
    shown.FireStart();
  } else {
    shown.FireProgress();
  }
}

int TConvertSessionExecutor::ConvertItemsInParallel() {
  TParallelRun shared;
  const int count = std::min(Session()->MiscOptions().ParallelItems, itemCount_);
  std::vector<std::unique_ptr<TItemWorker>> workers;
  // Declared after the workers, so Stop lets go of them before they go.
  struct TForgetWorkers {
    TConvertSessionExecutor& run;
    ~TForgetWorkers() {
      std::lock_guard lock(run.workersLock_);
      run.workers_.clear();
    }
  } forget{*this};
  for (int i = 0; i < count && !StopRequested(); ++i) {
    workers.push_back(std::make_unique<TItemWorker>(*this, shared));
    std::lock_guard lock(workersLock_);
    workers_.push_back(&workers.back()->Executor());
    // A Stop before the worker was known reaches it here.
    if (StopRequested()) workers_.back()->Stop();
  }
  {
    std::vector<std::jthread> threads;
    try {
      for (auto& worker : workers) threads.emplace_back([&worker] { worker->Run(); });
    } catch (...) {
      shared.Aborted.store(true);
      throw;  // the threads started are joined first
    }
  }
  for (auto& worker : workers) {
    TConvertSessionExecutor& done = worker->Executor();
    total_ += done.total_;
    workerRowCounts_ += done.converter_.RunCounts();
    workerBadFileFailed_ = workerBadFileFailed_ || done.converter_.BadFileFailed();
    anyItemFailed_ = anyItemFailed_ || done.anyItemFailed_;
    anyErrorLimit_ = anyErrorLimit_ || done.anyErrorLimit_;
    anyVerifyFailed_ = anyVerifyFailed_ || done.anyVerifyFailed_;
    stopped_ = stopped_ || done.stopped_;
  }
  std::stable_sort(shared.Failed.begin(), shared.Failed.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (auto& failed : shared.Failed) failedNames_.push_back(std::move(failed.second));
  if (shared.StoppedLine.load()) stoppedReported_ = true;
  if (shared.Error) std::rethrow_exception(shared.Error);
  return shared.Started.load();
}

}  // namespace larkspan
