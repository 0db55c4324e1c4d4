#include "cmdline/UStopSignalWatcher.h"

#include <cerrno>
#include <cstdint>
#include <ctime>
#include <poll.h>
#include <pthread.h>
#include <stdexcept>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <system_error>
#include <unistd.h>

namespace larkspan {
namespace {

// Ends the process the way `signal` does without a handler: its default
// action, taken in this thread so that it is not left pending.
[[noreturn]] void TerminateBy(int signal) {
  struct sigaction defaultAction {};
  defaultAction.sa_handler = SIG_DFL;
  sigemptyset(&defaultAction.sa_mask);
  ::sigaction(signal, &defaultAction, nullptr);
  sigset_t one;
  sigemptyset(&one);
  sigaddset(&one, signal);
  ::pthread_sigmask(SIG_UNBLOCK, &one, nullptr);
  ::raise(signal);
  ::_exit(128 + signal);  // only when the default action did not end the process
}

bool IsIgnored(int signal) {
  struct sigaction current {};
  return ::sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

}  // namespace

TStopSignalWatcher::TStopSignalWatcher(TOnStop onStop) : onStop_(std::move(onStop)) {
  sigemptyset(&watched_);
  for (const int signal : {SIGINT, SIGTERM}) {
    if (!IsIgnored(signal)) sigaddset(&watched_, signal);
  }
  ::pthread_sigmask(SIG_BLOCK, &watched_, &savedMask_);
  signalFd_ = ::signalfd(-1, &watched_, SFD_CLOEXEC);
  wakeFd_ = ::eventfd(0, EFD_CLOEXEC);
  if (signalFd_ < 0 || wakeFd_ < 0) {
    const int error = errno;
    if (signalFd_ >= 0) ::close(signalFd_);
    if (wakeFd_ >= 0) ::close(wakeFd_);
    ::pthread_sigmask(SIG_SETMASK, &savedMask_, nullptr);
    throw std::system_error(error, std::generic_category(), "Cannot watch the stop signals");
  }
  thread_ = std::thread([this] { Watch(); });
}

TStopSignalWatcher::~TStopSignalWatcher() {
  const std::uint64_t one = 1;
  if (::write(wakeFd_, &one, sizeof one) != static_cast<ssize_t>(sizeof one)) {
    // An eventfd write only fails on overflow, which one write cannot cause.
  }
  thread_.join();
  ::close(signalFd_);
  ::close(wakeFd_);
  // The run is over: a signal that came after the thread ended must not
  // kill the process the moment the mask is restored.
  const timespec now{};
  while (::sigtimedwait(&watched_, nullptr, &now) > 0) {
  }
  ::pthread_sigmask(SIG_SETMASK, &savedMask_, nullptr);
}

void TStopSignalWatcher::Watch() {
  int received = 0;
  for (;;) {
    pollfd fds[2] = {{signalFd_, POLLIN, 0}, {wakeFd_, POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (fds[1].revents != 0) return;
    signalfd_siginfo info{};
    if (::read(signalFd_, &info, sizeof info) != static_cast<ssize_t>(sizeof info)) continue;
    const int signal = static_cast<int>(info.ssi_signo);
    if (++received == 1) {
      onStop_(signal);
    } else {
      TerminateBy(signal);
    }
  }
}

const char* StopSignalName(int signal) {
  switch (signal) {
    case SIGINT:
      return "SIGINT";
    case SIGTERM:
      return "SIGTERM";
    default:
      return "a signal";
  }
}

}  // namespace larkspan
