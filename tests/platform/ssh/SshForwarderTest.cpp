#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>

#include "platform/ssh/LoopbackListener.h"
#include "platform/ssh/SshForwarder.h"
#include "platform/ssh/SshSession.h"
#include "support/StartupSupport.h"
#include "support/TestServers.h"

namespace larkspan {
namespace {

using testsupport::TestSshd;
using namespace std::chrono_literals;

class TSocket {
 public:
  TSocket() : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {}
  ~TSocket() {
    if (fd_ >= 0) ::close(fd_);
  }
  TSocket(const TSocket&) = delete;
  TSocket& operator=(const TSocket&) = delete;
  int Fd() const { return fd_; }

  // errno of a connect to 127.0.0.1:port, 0 when it connected.
  int Connect(int port) const {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    return ::connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 ? 0
                                                                                            : errno;
  }

 private:
  int fd_;
};

TLoopbackListener ListenOnAFreePort() {
  for (int attempt = 0; attempt < 20; ++attempt) {
    if (auto listener = TLoopbackListener::TryListen(testsupport::detail::FreeLoopbackPort())) {
      return std::move(*listener);
    }
  }
  throw std::runtime_error("no free port");
}

template <class Condition>
bool Eventually(Condition condition) {
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(10ms);
  }
  return true;
}

// However the forwarding thread ends - here through an event sink that
// throws, as a log that cannot be written does - the forwarded clients see
// their connection closed instead of waiting on a tunnel that is gone.
TEST(SshForwarderTest, ClientsSeeTheirSocketsClosedWhenTheEventSinkThrows) {
  const struct {
    std::string what;
    bool destinationListens;  // false: the server refuses to open the channel
    bool dropSession;
  } cases[] = {
      {"the server refuses the channel", false, false},
      {"the session drops", true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TestSshd sshd;
    TSshSession session(sshd.Host(), sshd.Port(), sshd.User());
    session.Connect(15s, "");
    session.LogOnWithPassword(sshd.Password());

    // Where the channel leads: a listener of the test, or a port nobody
    // listens on.
    std::optional<TLoopbackListener> destination(ListenOnAFreePort());
    const int destinationPort = destination->Port();
    if (!c.destinationListens) destination.reset();

    std::atomic<int> events{0};
    TSshForwarder forwarder(session, ListenOnAFreePort(), "127.0.0.1", destinationPort,
                            [&](const std::string&) {
                              ++events;
                              throw std::runtime_error("the log cannot be written");
                            });
    const TSocket client;
    ASSERT_EQ(client.Connect(forwarder.Port()), 0);
    if (c.dropSession) {
      ASSERT_TRUE(Eventually([&] { return forwarder.ForwardedCount() == 1; }));
      ASSERT_GT(sshd.DropSessions(), 0);
    }

    // Bounded only so that a fault fails the test instead of hanging it.
    const timeval bound{10, 0};
    ::setsockopt(client.Fd(), SOL_SOCKET, SO_RCVTIMEO, &bound, sizeof bound);
    char byte = 0;
    const ssize_t got = ::recv(client.Fd(), &byte, 1, 0);
    const int error = got < 0 ? errno : 0;
    EXPECT_TRUE(got == 0 || error == ECONNRESET)
        << "recv returned " << got << ", errno " << error << " (the socket was left open)";
    EXPECT_GE(events.load(), 1);
    EXPECT_TRUE(Eventually([&] { return !forwarder.Running(); }));
    EXPECT_EQ(TSocket().Connect(forwarder.Port()), ECONNREFUSED) << "still listening";
  }
}

}  // namespace
}  // namespace larkspan
