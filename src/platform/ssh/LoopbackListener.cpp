#include "platform/ssh/LoopbackListener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <utility>

namespace larkspan {
namespace {

constexpr int kBacklog = 16;

}  // namespace

std::optional<TLoopbackListener> TLoopbackListener::TryListen(int port) {
  if (port < 1 || port > 65535) return std::nullopt;
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return std::nullopt;
  // Lets a reopened tunnel take its port back while connections of the last
  // one linger in TIME_WAIT; a port someone listens on still fails to bind.
  const int on = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(port));
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(fd, kBacklog) != 0) {
    ::close(fd);
    return std::nullopt;
  }
  return TLoopbackListener(fd, port);
}

TLoopbackListener::TLoopbackListener(TLoopbackListener&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), port_(other.port_) {}

TLoopbackListener& TLoopbackListener::operator=(TLoopbackListener&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    port_ = other.port_;
  }
  return *this;
}

TLoopbackListener::~TLoopbackListener() {
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace larkspan
