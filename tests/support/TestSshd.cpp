/*
 * Starts an OpenSSH server for tests by running sshd-server.sh on a free loopback port, waits
 * until the port answers with an SSH banner, then reads the password, host key type and
 * fingerprint that the script writes into the run folder. The constructor owns startup, and run_
 * holds the running server until Stop or the destructor resets it. Every path that ends the
 * server, including a failed start, then runs the script with --release for the same user.
 * DropSessions kills the server's child processes and leaves the server itself running.
 */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ChildProcess.h"
#include "RunDir.h"
#include "ServerRun.h"
#include "SharedServer.h"
#include "StartupSupport.h"
#include "TestServers.h"

namespace larkspan::testsupport {
namespace {

using Clock = std::chrono::steady_clock;

// Upper bound for the banner probe to succeed after launch.
constexpr auto kStartTimeout = std::chrono::seconds(30);

// Holds one TCP socket and closes it once on destruction, which is why copying is deleted. Fd() is
// negative when socket() failed.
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
  // Without a receive timeout, a listener that accepts but never writes would block read()
  // forever; with it, read returns and the probe reports false.
  const timeval timeout{2, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(port));
  // Connection refused means nothing listens yet, so the caller keeps waiting.
  if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) return false;

  std::string banner;
  char c = 0;
  while (banner.size() < 255 && read(fd, &c, 1) == 1 && c != '\n') banner += c;
  // Nothing received within the timeout counts as not ready yet.
  if (banner.empty()) return false;
  // A line that arrived but does not start with "SSH-" means another service holds the port, which
  // is reported as a ProbeFailure carrying the received text instead of false.
  if (banner.rfind("SSH-", 0) != 0) {
    throw detail::ProbeFailure("port " + std::to_string(port) + " answered \"" + banner +
                               "\", not an SSH banner");
  }
  return true;
}

// Returns the whitespace-separated word at zero-based position index; for example, index 1 on "256
// SHA256:abc host" yields "SHA256:abc". Too few words or an unreadable file throws
// ServerStartError.
std::string ReadWord(const std::filesystem::path& path, int index) {
  std::ifstream in(path);
  std::string word;
  for (int i = 0; i <= index && in >> word; ++i) {
  }
  if (!in || word.empty()) throw ServerStartError("OpenSSH: cannot read " + path.string());
  return word;
}

const char* HostKeyWord(SshdHostKey key) {
  switch (key) {
    case SshdHostKey::Ed25519:
      return "ed25519";
    case SshdHostKey::RsaSha1:
      return "rsa-sha1";
    case SshdHostKey::Dsa:
      return "dsa";
  }
  // Reached only for a value outside the three enumerators.
  return "";
}

// Every process below `root` in the process tree.
std::vector<pid_t> Descendants(pid_t root) {
  std::map<pid_t, std::vector<pid_t>> children;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    const std::string name = entry.path().filename().string();
    // Only numeric /proc entries are processes.
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream in(entry.path() / "stat");
    std::string stat;
    std::getline(in, stat);
    // The command name in stat is wrapped in parentheses and may itself contain spaces or ')', so
    // parsing starts after the last ')', where the state and then the parent pid follow.
    const auto close = stat.rfind(')');
    // A process that exits during the scan leaves stat empty and is skipped.
    if (close == std::string::npos) continue;
    std::istringstream rest(stat.substr(close + 1));
    std::string state;
    pid_t parent = 0;
    rest >> state >> parent;
    children[parent].push_back(std::stoi(name));
  }
  std::vector<pid_t> found;
  // Walks the child map from root using a stack. For example, 100→101→102 yields {101, 102}, and
  // root itself is never included.
  std::vector<pid_t> queue{root};
  while (!queue.empty()) {
    const pid_t pid = queue.back();
    queue.pop_back();
    for (const pid_t child : children[pid]) {
      found.push_back(child);
      queue.push_back(child);
    }
  }
  return found;
}

}  // namespace

TestSshd& TestSshd::Shared() {
  static detail::SharedServer<TestSshd> shared;
  return shared.Get();
}

TestSshd::TestSshd(SshdOptions options) : user_(std::move(options.user)) {
  const Clock::time_point started = Clock::now();
  const std::filesystem::path script = detail::SourceDir() / "tests/support/sshd-server.sh";

  try {
    // port_ is assigned only after the banner answers, so it names the port of the run that is
    // kept.
    run_ = detail::StartOnFreePort([&](int port) {
      auto run = std::make_unique<detail::ServerRun>("OpenSSH", "sshd");
      run->Launch({.argv = {"/bin/bash", script.string(), run->Dir().string(), std::to_string(port),
                            user_, HostKeyWord(options.hostKey)}});
      run->WaitUntilReady(kStartTimeout, [&] { return AnswersBanner(port); });
      port_ = port;
      return run;
    });
  } catch (...) {
    ReleasePasswordLogin();
    throw;
  }
  startupTime_ = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started);

  // Files sshd-server.sh leaves in the run folder.
  const std::filesystem::path& dir = run_->Dir();
  password_ = ReadWord(dir / "user_password", 0);
  hostPublicKeyPath_ = dir / "ssh_host_key.pub";
  hostKeyType_ = ReadWord(hostPublicKeyPath_, 0);
  // The fingerprint file holds the fingerprint as its second word.
  hostKeyFingerprint_ = ReadWord(dir / "host_key_fingerprint", 1);
  authorizedKeysPath_ = dir / "authorized_keys";
}

TestSshd::~TestSshd() { Stop(); }

pid_t TestSshd::Pid() const { return run_ ? run_->Pid() : -1; }

int TestSshd::DropSessions() {
  if (!run_) return 0;
  int killed = 0;
  // Counts only kills that succeeded; processes that ended between the scan and the kill are not
  // counted.
  for (const pid_t pid : Descendants(run_->Pid())) killed += ::kill(pid, SIGKILL) == 0 ? 1 : 0;
  return killed;
}

void TestSshd::Stop() {
  // A second call, such as the destructor after an explicit Stop, does nothing.
  if (!run_) return;
  // The server is ended before login is released.
  run_.reset();
  ReleasePasswordLogin();
}

void TestSshd::ReleasePasswordLogin() const {
  const std::filesystem::path script = detail::SourceDir() / "tests/support/sshd-server.sh";
  const detail::RunDir folder("sshd-release");
  const std::filesystem::path log = folder.Path() / "release.log";
  std::optional<std::string> ending;
  // ending always holds a value after this block: the loop exits only once Ended() returns one,
  // and the catch sets it from the exception.
  try {
    detail::ChildProcess child =
        detail::ChildProcess::Start({.argv = {"/bin/bash", script.string(), "--release", user_},
                                     .stdoutPath = log,
                                     .stderrPath = log});
    while (!(ending = child.Ended())) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  } catch (const std::exception& e) {
    ending = e.what();
  }
  // Runs from destructors: a failure is reported, not thrown.
  if (*ending != "exited with status 0") {
    std::cerr << "sshd-server.sh --release " << user_ << " " << *ending << ":\n"
              << detail::FileTail(log, 20) << std::endl;
  }
}

}  // namespace larkspan::testsupport
