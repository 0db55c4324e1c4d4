#pragma once

#include <QObject>
#include <csignal>
#include <functional>

class QSocketNotifier;

namespace larkspan {

// Turns SIGTERM, SIGINT and SIGHUP into a call on the GUI thread, so that
// a workbench told to end by its session or a service manager closes its
// window the ordinary way (and frees what it holds) instead of dying. The
// signal handler only writes to a pipe; the call happens in the event
// loop. The signals are unblocked once the handler is in place, so one
// that arrived during start-up is handled then.
class TTerminationSignalWatcher : public QObject {
  Q_OBJECT
public:
  explicit TTerminationSignalWatcher(std::function<void()> onSignal);
  ~TTerminationSignalWatcher() override;

private:
  void ReadSignal();

  std::function<void()> onSignal_;
  QSocketNotifier* notifier_ = nullptr;
  struct sigaction previous_[3] = {};
};

}  // namespace larkspan
