#include "platform/ssh/SshForwarder.h"

#include <arpa/inet.h>
#include <libssh/libssh.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <list>
#include <system_error>
#include <utility>

#include "platform/ssh/SshError.h"
#include "platform/ssh/SshSession.h"

namespace larkspan {
namespace {

using Clock = std::chrono::steady_clock;

// Wakes the loop now and then even when nothing happens, to give up on
// channels the server never answers.
constexpr int kPollMs = 500;
constexpr auto kChannelOpenTimeout = std::chrono::seconds(15);
constexpr std::size_t kChunk = 32 * 1024;

// Readiness is not taken from the callbacks: every wake-up tries each
// socket without blocking, so a callback has nothing to do.
int IgnoreReadiness(socket_t, int, void*) { return 0; }

int DrainWakeFd(socket_t fd, int, void*) {
  std::uint64_t count = 0;
  [[maybe_unused]] const ssize_t n = ::read(fd, &count, sizeof count);
  return 0;
}

}  // namespace

// Everything the forwarding thread owns. Built on the caller's thread,
// then driven only by the forwarding thread.
class TSshForwarder::TLoop {
 public:
  TLoop(TSshSession& session, TLoopbackListener listener, std::string destHost, int destPort,
        TEventSink onEvent, int wakeFd, const std::atomic<bool>& stopRequested,
        std::atomic<std::uint64_t>& forwarded)
      : session_(session),
        listener_(std::move(listener)),
        destHost_(std::move(destHost)),
        destPort_(destPort),
        onEvent_(std::move(onEvent)),
        wakeFd_(wakeFd),
        stopRequested_(stopRequested),
        forwarded_(forwarded) {
    // Non-blocking, so no libssh call waits on the server: the loop serves
    // every connection, and waits only in ssh_event_dopoll.
    ssh_set_blocking(session_.Handle(), 0);
    event_ = ssh_event_new();
    if (!event_ || ssh_event_add_session(event_, session_.Handle()) != SSH_OK ||
        ssh_event_add_fd(event_, wakeFd_, POLLIN, DrainWakeFd, nullptr) != SSH_OK ||
        ssh_event_add_fd(event_, listener_->Fd(), POLLIN, IgnoreReadiness, nullptr) != SSH_OK) {
      ShutDown();
      throw ESshError("Cannot set up the SSH port forwarding");
    }
  }

  ~TLoop() { ShutDown(); }
  TLoop(const TLoop&) = delete;
  TLoop& operator=(const TLoop&) = delete;

  // Every way out - Stop, a lost session, an exception (a throwing event
  // sink, say) - closes the listener and every forwarded socket, so no
  // client is left waiting on a tunnel that no longer forwards.
  void Run() {
    const TShutDownOnExit shutDown{*this};
    while (!stopRequested_) {
      ssh_event_dopoll(event_, kPollMs);
      if (stopRequested_) break;
      if (!session_.Connected()) {
        Report("The SSH session to host '" + session_.Host() +
               "' was lost; closing the tunnel on port " + std::to_string(listener_->Port()) +
               " and " + std::to_string(connections_.size()) + " forwarded connection(s)");
        break;
      }
      AcceptAll();
      for (auto it = connections_.begin(); it != connections_.end();) {
        if (Pump(*it)) {
          ++it;
        } else {
          Drop(*it);
          it = connections_.erase(it);
        }
      }
    }
  }

 private:
  struct TShutDownOnExit {
    TLoop& loop;
    ~TShutDownOnExit() { loop.ShutDown(); }
  };

  struct TConnection {
    int fd = -1;
    int peerPort = 0;
    ssh_channel channel = nullptr;
    bool open = false;
    Clock::time_point openStarted;
    std::string toChannel;  // read from the client, waiting for channel window
    std::string toClient;   // read from the channel, waiting for the socket
    bool clientEof = false;
    bool channelEof = false;
    bool eofSent = false;
    bool clientShut = false;
    short watched = 0;  // events registered with event_
  };

  void Report(const std::string& message) {
    if (onEvent_) onEvent_(message);
  }

  void AcceptAll() {
    for (;;) {
      sockaddr_in peer{};
      socklen_t peerLength = sizeof peer;
      const int fd = ::accept4(listener_->Fd(), reinterpret_cast<sockaddr*>(&peer), &peerLength,
                               SOCK_NONBLOCK | SOCK_CLOEXEC);
      if (fd < 0) {
        if (errno == EINTR || errno == ECONNABORTED) continue;
        return;  // EAGAIN, or out of descriptors: retried on the next wake-up
      }
      const int on = 1;
      ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
      TConnection connection;
      connection.fd = fd;
      connection.peerPort = ntohs(peer.sin_port);
      connection.channel = ssh_channel_new(session_.Handle());
      connection.openStarted = Clock::now();
      if (!connection.channel) {
        Report("Cannot create an SSH channel: " + std::string(ssh_get_error(session_.Handle())));
        ::close(fd);
        continue;
      }
      connections_.push_back(std::move(connection));
    }
  }

  // Moves what can be moved without waiting; false once the connection is
  // finished (both sides closed, or an error).
  bool Pump(TConnection& c) {
    if (!c.open && !OpenChannel(c)) return false;
    if (!c.open) return true;
    if (!ChannelToClient(c) || !ClientToChannel(c)) return false;
    if (c.clientEof && c.channelEof && c.toClient.empty()) return false;
    if (ssh_channel_is_closed(c.channel) && c.toClient.empty()) return false;
    Watch(c,
          (!c.clientEof && c.toChannel.empty() ? POLLIN : 0) | (c.toClient.empty() ? 0 : POLLOUT));
    return true;
  }

  bool OpenChannel(TConnection& c) {
    const int rc =
        ssh_channel_open_forward(c.channel, destHost_.c_str(), destPort_, "127.0.0.1", c.peerPort);
    if (rc == SSH_AGAIN) {
      if (Clock::now() - c.openStarted < kChannelOpenTimeout) return true;
      Report("The SSH server did not open a channel to " + Destination() + " in time");
      return false;
    }
    if (rc != SSH_OK) {
      Report("The SSH server refused to forward a connection to " + Destination() + ": " +
             ssh_get_error(session_.Handle()));
      return false;
    }
    c.open = true;
    ++forwarded_;
    return true;
  }

  bool ChannelToClient(TConnection& c) {
    char buffer[kChunk];
    for (;;) {
      if (!FlushToClient(c)) return false;
      if (!c.toClient.empty() || c.channelEof) break;
      const int n = ssh_channel_read_nonblocking(c.channel, buffer, sizeof buffer, 0);
      if (n > 0) {
        c.toClient.assign(buffer, static_cast<std::size_t>(n));
      } else if (n == SSH_EOF || (n == 0 && ssh_channel_is_eof(c.channel))) {
        c.channelEof = true;
      } else if (n == 0) {
        break;
      } else {
        return false;
      }
    }
    if (c.channelEof && c.toClient.empty() && !c.clientShut) {
      ::shutdown(c.fd, SHUT_WR);
      c.clientShut = true;
    }
    return true;
  }

  bool FlushToClient(TConnection& c) {
    while (!c.toClient.empty()) {
      const ssize_t n = ::send(c.fd, c.toClient.data(), c.toClient.size(), MSG_NOSIGNAL);
      if (n > 0) {
        c.toClient.erase(0, static_cast<std::size_t>(n));
      } else if (n < 0 && errno == EINTR) {
        continue;
      } else {
        return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
      }
    }
    return true;
  }

  bool ClientToChannel(TConnection& c) {
    char buffer[kChunk];
    for (;;) {
      if (!FlushToChannel(c)) return false;
      if (!c.toChannel.empty() || c.clientEof) break;
      const ssize_t n = ::recv(c.fd, buffer, sizeof buffer, 0);
      if (n > 0) {
        c.toChannel.assign(buffer, static_cast<std::size_t>(n));
      } else if (n == 0) {
        c.clientEof = true;
      } else if (errno == EINTR) {
        continue;
      } else {
        return errno == EAGAIN || errno == EWOULDBLOCK;
      }
    }
    if (c.clientEof && c.toChannel.empty() && !c.eofSent) {
      ssh_channel_send_eof(c.channel);
      c.eofSent = true;
    }
    return true;
  }

  // Writes no more than the channel window holds: a write beyond it would
  // make libssh wait for the window to grow.
  bool FlushToChannel(TConnection& c) {
    while (!c.toChannel.empty()) {
      const std::uint32_t window = ssh_channel_window_size(c.channel);
      if (window == 0) return true;
      const auto length =
          static_cast<std::uint32_t>(std::min<std::size_t>(window, c.toChannel.size()));
      const int n = ssh_channel_write(c.channel, c.toChannel.data(), length);
      if (n < 0) return false;
      c.toChannel.erase(0, static_cast<std::size_t>(n));
      if (static_cast<std::uint32_t>(n) < length) return true;
    }
    return true;
  }

  void Watch(TConnection& c, short events) {
    if (events == c.watched) return;
    if (c.watched != 0) ssh_event_remove_fd(event_, c.fd);
    c.watched = 0;
    if (events != 0 && ssh_event_add_fd(event_, c.fd, events, IgnoreReadiness, nullptr) == SSH_OK) {
      c.watched = events;
    }
  }

  void Drop(TConnection& c) {
    Watch(c, 0);
    if (c.channel) {
      if (c.open && session_.Connected()) ssh_channel_close(c.channel);
      ssh_channel_free(c.channel);
      c.channel = nullptr;
    }
    if (c.fd >= 0) ::close(c.fd);
    c.fd = -1;
  }

  std::string Destination() const { return destHost_ + ":" + std::to_string(destPort_); }

  // Releases everything and gives the session back in blocking mode.
  // Harmless when done already.
  void ShutDown() noexcept {
    for (TConnection& c : connections_) Drop(c);
    connections_.clear();
    if (event_) {
      if (listener_) ssh_event_remove_fd(event_, listener_->Fd());
      ssh_event_remove_fd(event_, wakeFd_);
      ssh_event_remove_session(event_, session_.Handle());
      ssh_event_free(event_);
      event_ = nullptr;
    }
    listener_.reset();  // new connections are refused from here on
    ssh_set_blocking(session_.Handle(), 1);
  }

  TSshSession& session_;
  std::optional<TLoopbackListener> listener_;
  const std::string destHost_;
  const int destPort_;
  const TEventSink onEvent_;
  const int wakeFd_;
  const std::atomic<bool>& stopRequested_;
  std::atomic<std::uint64_t>& forwarded_;
  ssh_event event_ = nullptr;
  std::list<TConnection> connections_;
};

TSshForwarder::TSshForwarder(TSshSession& session, TLoopbackListener listener, std::string destHost,
                             int destPort, TEventSink onEvent)
    : port_(listener.Port()) {
  wakeFd_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (wakeFd_ < 0) throw std::system_error(errno, std::generic_category(), "eventfd");
  try {
    loop_ = std::make_unique<TLoop>(session, std::move(listener), std::move(destHost), destPort,
                                    std::move(onEvent), wakeFd_, stopRequested_, forwarded_);
    thread_ = std::thread([this] {
      try {
        loop_->Run();
      } catch (...) {
        // Whatever ended the loop (the event sink failing, say), Run has
        // closed every socket; the tunnel is down and Running() says so.
      }
      running_ = false;
    });
  } catch (...) {
    loop_.reset();
    ::close(wakeFd_);
    throw;
  }
}

TSshForwarder::~TSshForwarder() {
  Stop();
  ::close(wakeFd_);
}

void TSshForwarder::Stop() {
  if (thread_.joinable()) {
    stopRequested_ = true;
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = ::write(wakeFd_, &one, sizeof one);
    thread_.join();
  }
  loop_.reset();
  running_ = false;
}

}  // namespace larkspan
