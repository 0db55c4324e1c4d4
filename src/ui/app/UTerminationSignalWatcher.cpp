/*
 * Keeps one socket pair for the whole process: the signal handler writes a byte to one end, and a
 * Qt notifier on the other end calls ReadSignal in the event loop. The constructor installs the
 * handler for all three signals and saves the old actions; the destructor restores them and closes
 * the pair.
 */
#include "ui/app/UTerminationSignalWatcher.h"

#include <QSocketNotifier>
#include <fcntl.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace larkspan {
namespace {

constexpr int kSignals[3] = {SIGTERM, SIGINT, SIGHUP};
// Both ends at -1 means no watcher exists; the constructor refuses a second watcher while the
// first is alive.
int gPipe[2] = {-1, -1};

void OnSignal(int signal) {
  // The signal number is cut to one byte; ReadSignal throws the bytes away, so only their arrival
  // matters.
  const auto byte = static_cast<char>(signal);
  // Nothing to do when the pipe is full: one pending byte is enough.
  [[maybe_unused]] const auto written = ::write(gPipe[1], &byte, 1);
}

}  // namespace

TTerminationSignalWatcher::TTerminationSignalWatcher(std::function<void()> onSignal)
    : onSignal_(std::move(onSignal)) {
  if (gPipe[0] != -1) throw std::logic_error("Only one termination signal watcher may exist");
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, gPipe) != 0) {
    throw std::runtime_error("Can not watch termination signals: socketpair failed");
  }
  notifier_ = new QSocketNotifier(gPipe[0], QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, &TTerminationSignalWatcher::ReadSignal);

  struct sigaction action = {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  // SA_RESTART lets system calls that the signal interrupts resume instead of failing with EINTR.
  action.sa_flags = SA_RESTART;
  sigset_t watched;
  sigemptyset(&watched);
  for (int i = 0; i < 3; ++i) {
    sigaction(kSignals[i], &action, &previous_[i]);
    sigaddset(&watched, kSignals[i]);
  }
  pthread_sigmask(SIG_UNBLOCK, &watched, nullptr);
}

TTerminationSignalWatcher::~TTerminationSignalWatcher() {
  for (int i = 0; i < 3; ++i) sigaction(kSignals[i], &previous_[i], nullptr);
  delete notifier_;
  ::close(gPipe[0]);
  ::close(gPipe[1]);
  // Resetting the ends lets a later watcher be constructed.
  gPipe[0] = gPipe[1] = -1;
}

void TTerminationSignalWatcher::ReadSignal() {
  char buffer[16];
  // The socket is nonblocking, so this drains every pending byte and then stops. Several signals
  // that arrive together cause a single callback.
  while (::read(gPipe[0], buffer, sizeof buffer) > 0) {
  }
  if (onSignal_) onSignal_();
}

}  // namespace larkspan
