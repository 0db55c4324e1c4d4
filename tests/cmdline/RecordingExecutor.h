#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "convert/run/UConvertOutputer.h"
#include "convert/run/USessionExecutor.h"
#include "convert/session/UConvertSession.h"
#include "core/URttiUtil.h"

namespace larkspan::test {

// Takes the row loop's place where only the runner's own logic is under
// test (exit codes, workspaces, stop requests): it records the sessions it
// is given and ends each with the outcome the test queued.
class TRecordingExecutor : public TSessionExecutor {
public:
  LARKSPAN_CLASS_NAME(TRecordingExecutor)

  struct Step {
    TRunOutcome outcome = TRunOutcome::Success;
    bool executeResult = true;
    // Runs inside Execute, before it ends.
    std::function<void(TRecordingExecutor&)> action;
  };

  static void Register() {
    TRttiUtil::RegisterType(kSessionExecutorClassName,
                            [] { return std::unique_ptr<TObject>(new TRecordingExecutor); });
  }
  // The steps of the next runs, in order; a run beyond them succeeds.
  static inline std::deque<Step> Steps;
  // The session file of each run.
  static inline std::vector<std::string> Runs;

  // The session being run, for a step's action.
  TConvertSession* RunningSession() const { return Session(); }

  bool Execute() override {
    Runs.push_back(Session()->FileName);
    Step step;
    if (!Steps.empty()) {
      step = Steps.front();
      Steps.pop_front();
    }
    Outputer()->Output("Start Convert");
    if (step.action) step.action(*this);
    outcome_ = step.outcome;
    return step.executeResult;
  }

  void Stop() override {
    std::lock_guard lock(mutex_);
    stopThread_ = std::this_thread::get_id();
    stopped_ = true;
    stoppedChanged_.notify_all();
  }

  TRunOutcome Outcome() const override { return outcome_; }

  // The thread that called Stop; waits for it at most a minute, so that a
  // stop that never comes fails the test instead of hanging it.
  std::thread::id WaitForStop() {
    std::unique_lock lock(mutex_);
    stoppedChanged_.wait_for(lock, std::chrono::minutes(1), [this] { return stopped_; });
    return stopThread_;
  }

private:
  TRunOutcome outcome_ = TRunOutcome::Success;
  std::mutex mutex_;
  std::condition_variable stoppedChanged_;
  bool stopped_ = false;
  std::thread::id stopThread_;
};

}  // namespace larkspan::test
