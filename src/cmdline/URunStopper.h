#pragma once

#include <atomic>
#include <mutex>

namespace larkspan {

class TSessionExecutor;

// Carries a stop request (a signal) from any thread to the session that
// runs now, and remembers it, so that no later session starts.
class TRunStopper {
public:
  // Any thread. Stops the attached executor, if any.
  void Stop(int signal);
  bool StopRequested() const { return requested_.load(); }
  // The signal that asked for the stop; 0 before.
  int Signal() const { return signal_.load(); }

  // The executor Stop reaches while it runs (not owned). False, and nothing
  // attached, when a stop was requested already: the run must not start.
  bool Attach(TSessionExecutor* executor);
  // After Detach, Stop no longer touches the executor, so it may be freed.
  void Detach();

private:
  std::mutex mutex_;
  TSessionExecutor* executor_ = nullptr;
  std::atomic<bool> requested_{false};
  std::atomic<int> signal_{0};
};

}  // namespace larkspan
