#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <string>

#include "ServerRun.h"
#include "SharedServer.h"
#include "StartupSupport.h"
#include "TestServers.h"

namespace larkspan::testsupport {
namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kStartTimeout = std::chrono::seconds(30);

class OwnedSocket {
 public:
  OwnedSocket() : fd_(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {}
  OwnedSocket(const OwnedSocket&) = delete;
  OwnedSocket& operator=(const OwnedSocket&) = delete;
  ~OwnedSocket() {
    if (fd_ >= 0) close(fd_);
  }
  int Fd() const { return fd_; }

 private:
  int fd_;
};

// True once something on the port sends the SSH identification string.
bool AnswersBanner(int port) {
  const OwnedSocket probe;
  const int fd = probe.Fd();
  if (fd < 0) return false;
  const timeval timeout{2, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(port));
  if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) return false;

  std::string banner;
  char c = 0;
  while (banner.size() < 255 && read(fd, &c, 1) == 1 && c != '\n') banner += c;
  if (banner.empty()) return false;
  if (banner.rfind("SSH-", 0) != 0) {
    throw detail::ProbeFailure("port " + std::to_string(port) + " answered \"" + banner +
                               "\", not an SSH banner");
  }
  return true;
}

std::string ReadWord(const std::filesystem::path& path, int index) {
  std::ifstream in(path);
  std::string word;
  for (int i = 0; i <= index && in >> word; ++i) {
  }
  if (!in || word.empty()) throw ServerStartError("OpenSSH: cannot read " + path.string());
  return word;
}

}  // namespace

TestSshd& TestSshd::Shared() {
  static detail::SharedServer<TestSshd> shared;
  return shared.Get();
}

TestSshd::TestSshd() {
  const Clock::time_point started = Clock::now();
  const std::filesystem::path script = detail::SourceDir() / "tests/support/sshd-server.sh";

  run_ = detail::StartOnFreePort([&](int port) {
    auto run = std::make_unique<detail::ServerRun>("OpenSSH", "sshd");
    run->Launch(
        {.argv = {"/bin/bash", script.string(), run->Dir().string(), std::to_string(port), user_}});
    run->WaitUntilReady(kStartTimeout, [&] { return AnswersBanner(port); });
    port_ = port;
    return run;
  });
  startupTime_ = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started);

  // Files sshd-server.sh leaves in the run folder.
  const std::filesystem::path& dir = run_->Dir();
  password_ = ReadWord(dir / "user_password", 0);
  hostPublicKeyPath_ = dir / "ssh_host_ed25519_key.pub";
  hostKeyType_ = ReadWord(hostPublicKeyPath_, 0);
  hostKeyFingerprint_ = ReadWord(dir / "host_key_fingerprint", 1);
  authorizedKeysPath_ = dir / "authorized_keys";
}

TestSshd::~TestSshd() = default;

pid_t TestSshd::Pid() const { return run_ ? run_->Pid() : -1; }

void TestSshd::Stop() { run_.reset(); }

}  // namespace larkspan::testsupport
