#pragma once

#include <optional>

namespace larkspan {

// A non-blocking TCP socket listening on 127.0.0.1 only: a tunnel's local
// end must not be reachable from other machines.
class TLoopbackListener {
 public:
  // Listens on the port, or nullopt when the port cannot be bound (taken,
  // out of range, not allowed): that is what makes a port count as busy.
  static std::optional<TLoopbackListener> TryListen(int port);

  TLoopbackListener(TLoopbackListener&& other) noexcept;
  TLoopbackListener& operator=(TLoopbackListener&& other) noexcept;
  TLoopbackListener(const TLoopbackListener&) = delete;
  TLoopbackListener& operator=(const TLoopbackListener&) = delete;
  ~TLoopbackListener();

  int Fd() const { return fd_; }
  int Port() const { return port_; }

 private:
  TLoopbackListener(int fd, int port) : fd_(fd), port_(port) {}

  int fd_ = -1;
  int port_ = 0;
};

}  // namespace larkspan
