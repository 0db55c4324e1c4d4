#pragma once

#include <csignal>
#include <functional>
#include <thread>

namespace larkspan {

// Turns SIGINT and SIGTERM into a stop request for an unattended run. The
// signals are blocked and read on a thread of the watcher's own, so no code
// runs in a signal handler. The first signal calls onStop on that thread;
// a second one ends the process as that signal does by default, for a run
// that hangs in a statement and cannot reach its next stop point.
//
// A signal whose disposition is "ignore" when the watcher starts (a
// background job of a non-interactive shell ignores SIGINT) stays ignored.
// Threads that exist before the watcher do not block the signals; create it
// before any, and free it on the thread that created it.
class TStopSignalWatcher {
public:
  using TOnStop = std::function<void(int signal)>;

  explicit TStopSignalWatcher(TOnStop onStop);
  // Ends the thread, drops signals that came after it, and restores the
  // calling thread's signal mask.
  ~TStopSignalWatcher();
  TStopSignalWatcher(const TStopSignalWatcher&) = delete;
  TStopSignalWatcher& operator=(const TStopSignalWatcher&) = delete;

private:
  void Watch();

  TOnStop onStop_;
  sigset_t watched_{};
  sigset_t savedMask_{};
  int signalFd_ = -1;
  int wakeFd_ = -1;
  std::thread thread_;
};

// "SIGINT", "SIGTERM", else "a signal".
const char* StopSignalName(int signal);

}  // namespace larkspan
