#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "common/TempFolder.h"
#include "db/USSHConnection.h"
#include "log/ULog.h"
#include "log/UMemoryLogAppender.h"
#include "platform/FileUtil.h"
#include "platform/data/Connection.h"
#include "platform/data/Query.h"
#include "support/TestServers.h"

namespace larkspan {
namespace {

using testsupport::TestMariaDb;
using testsupport::TestSshd;
using Clock = std::chrono::steady_clock;

constexpr const char* kPortError = "Can not use SSH tunneling: bing listen port error.";

// ------------------------------------------------------------------ sockets

class TSocket {
 public:
  TSocket() : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {}
  ~TSocket() {
    if (fd_ >= 0) ::close(fd_);
  }
  TSocket(TSocket&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  TSocket(const TSocket&) = delete;
  TSocket& operator=(const TSocket&) = delete;
  int Fd() const { return fd_; }

 private:
  int fd_;
};

sockaddr_in Address(const char* ip, int port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  ::inet_pton(AF_INET, ip, &address.sin_addr);
  return address;
}

bool Listen(const TSocket& socket, int port) {
  const sockaddr_in address = Address("127.0.0.1", port);
  return ::bind(socket.Fd(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
         ::listen(socket.Fd(), 4) == 0;
}

// errno of a connect to ip:port, 0 when it connected.
int ConnectError(const char* ip, int port) {
  const TSocket socket;
  const sockaddr_in address = Address(ip, port);
  return ::connect(socket.Fd(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0
             ? 0
             : errno;
}

// Ports [base, base + count) held by listening sockets of the test.
class TBusyPorts {
 public:
  TBusyPorts(int base, int count) {
    for (int port = base; port < base + count; ++port) {
      TSocket socket;
      if (!Listen(socket, port)) ADD_FAILURE() << "cannot hold port " << port;
      sockets_.push_back(std::move(socket));
    }
  }

 private:
  std::vector<TSocket> sockets_;
};

// The first of `count` consecutive ports that can all be bound on 127.0.0.1
// now: below the kernel's ephemeral range (32768 up), where outgoing
// connections come and go, and spread by process so test binaries running
// side by side rarely meet.
int FreePortRun(int count) {
  constexpr int kLow = 20000, kHigh = 32000;
  static int next = kLow + (::getpid() % 1000) * 12;
  for (int attempt = 0; attempt < 500; ++attempt) {
    if (next + count > kHigh) next = kLow;
    const int base = next;
    next += count + 1;
    bool free = true;
    for (int port = base; port < base + count && free; ++port) {
      const TSocket probe;
      free = Listen(probe, port);
    }
    if (free) return base;
  }
  ADD_FAILURE() << "no run of " << count << " free ports";
  return 0;
}

// Local addresses (hex, as /proc/net/tcp* write them) listening on the port.
std::vector<std::string> ListeningAddresses(int port) {
  char portHex[8];
  std::snprintf(portHex, sizeof portHex, "%04X", port);
  std::vector<std::string> addresses;
  for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
    std::ifstream in(table);
    std::string line;
    std::getline(in, line);  // header
    while (std::getline(in, line)) {
      std::istringstream fields(line);
      std::string slot, local, remote, state;
      fields >> slot >> local >> remote >> state;
      const auto colon = local.rfind(':');
      if (state == "0A" && colon != std::string::npos && local.substr(colon + 1) == portHex) {
        addresses.push_back(local.substr(0, colon));
      }
    }
  }
  return addresses;
}

// ------------------------------------------------------------------ servers

std::string CommandOutput(const std::string& command) {
  std::string output;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return output;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
  ::pclose(pipe);
  return output;
}

// The MD5 fingerprint ssh-keygen computes for the server's host key.
std::string KeygenMd5(const TestSshd& sshd) {
  std::istringstream fields(
      CommandOutput("ssh-keygen -l -E md5 -f '" + sshd.HostPublicKeyPath().string() + "'"));
  std::string bits, md5;
  fields >> bits >> md5;
  return md5.starts_with("MD5:") ? md5.substr(4) : md5;
}

// "<type> <base64>" of the server's host key file.
std::string HostKeyFields(const TestSshd& sshd) {
  std::ifstream in(sshd.HostPublicKeyPath());
  std::string type, base64;
  in >> type >> base64;
  return type + " " + base64;
}

// Kills the test's own sshd with every session process it forked, as when
// the server machine goes down: stopping sshd alone leaves sessions running.
void KillServerWithSessions(TestSshd& sshd) {
  ASSERT_GT(sshd.DropSessions(), 0) << "sshd has no session process";
  sshd.Stop();
}

// ---------------------------------------------------------------- database

std::unique_ptr<data::TConnection> OpenMysqlThrough(const TSSHConnection& tunnel) {
  const TestMariaDb& db = TestMariaDb::Shared();
  auto connection = std::make_unique<data::TConnection>("MySQL");
  connection->Server = "127.0.0.1";
  connection->Port = tunnel.LocalPort;
  connection->Database = db.Database();
  connection->Username = db.User();
  connection->Password = db.Password();
  connection->Open();
  return connection;
}

std::string QueryText(data::TConnection& connection, const std::string& sql) {
  data::TQuery query(connection);
  query.SetSQL(sql);
  query.Open();
  std::string value = query.Field(0).AsString();
  query.Close();
  return value;
}

// -------------------------------------------------------------- key prompts

// Answers every key prompt with `answer` and records what was asked.
struct TPrompts {
  bool answer = true;
  std::vector<std::string> messages;

  TSSHConnection::TConfirmServerKey Callback() {
    return [this](const std::string& message) {
      messages.push_back(message);
      return answer;
    };
  }
};

// Installs a process-wide key prompt for the test's lifetime.
class TDefaultPrompt {
 public:
  explicit TDefaultPrompt(TSSHConnection::TConfirmServerKey confirm) {
    TSSHConnection::SetDefaultConfirmServerKey(std::move(confirm));
  }
  ~TDefaultPrompt() { TSSHConnection::SetDefaultConfirmServerKey(nullptr); }
};

std::string ExpectedPrompt(const std::string& fingerprint, int bits) {
  return "The authenticity of server can not be verified.\r\n"
         "Fingerprint for the key received from server: " +
         fingerprint + ".\r\nKey length: " + std::to_string(bits) +
         " bits.\r\nAre you sure you want to continue connecting?";
}

std::string ErrorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const std::exception& e) {
    return e.what();
  }
  ADD_FAILURE() << "no error";
  return {};
}

// A tunnel to the shared database through the sshd, on a free local port.
std::unique_ptr<TSSHConnection> NewTunnel(const std::string& host = "127.0.0.1",
                                          const TestSshd& sshd = TestSshd::Shared()) {
  auto tunnel = std::make_unique<TSSHConnection>();
  tunnel->Host = host;
  tunnel->Port = sshd.Port();
  tunnel->UserName = sshd.User();
  tunnel->Password = sshd.Password();
  tunnel->RemotePort = TestMariaDb::Shared().Port();
  tunnel->LocalPort = FreePortRun(1);
  return tunnel;
}

// Collects the global log for the object's lifetime.
class TCapturedLog {
 public:
  TCapturedLog() { TLog::GetGlobalLogger().AddAppender(&log_); }
  ~TCapturedLog() { TLog::GetGlobalLogger().RemoveAppender(&log_); }
  bool Contains(const std::string& text) const {
    for (const std::string& line : log_.Lines) {
      if (line.find(text) != std::string::npos) return true;
    }
    return false;
  }

 private:
  TMemoryLogAppender log_;
};

// ------------------------------------------------------------------ fixture

class SSHConnectionTest : public ::testing::Test {
 protected:
  // Servers start before any test isolates the user folders: the sshd
  // account's password lives in the test cache under the real HOME, and a
  // start under a temporary HOME would give the shared account a new one.
  static void SetUpTestSuite() {
    TestSshd::Shared();
    TestMariaDb::Shared();
  }

  // Passwords never reach the log.
  void TearDown() override { EXPECT_FALSE(log_.Contains(TestSshd::Shared().Password())); }

  std::string KnownKeysText(const TSSHConnection& tunnel) const {
    std::string bytes;
    ReadWholeFile(tunnel.KnownKeysFileName(), bytes);
    return bytes;
  }

  test::IsolatedUserFolders folders_;  // the known keys go to a fresh folder
  TCapturedLog log_;
  TPrompts prompts_;
};

// -------------------------------------------------------------------- tests

TEST_F(SSHConnectionTest, FreshTunnel) {
  const TSSHConnection tunnel;
  EXPECT_EQ(tunnel.LocalPort, 4217);
  EXPECT_EQ(tunnel.RemotePort, 0);
  EXPECT_EQ(tunnel.Port, 0);
  EXPECT_TRUE(tunnel.Host.empty() && tunnel.UserName.empty() && tunnel.Password.empty());
  EXPECT_FALSE(tunnel.Active());
  EXPECT_EQ(tunnel.ForwardedConnectionCount(), 0u);
  EXPECT_EQ(tunnel.KnownKeysFileName(), folders_.Root() + "/data/Larkspan/ssh_known_keys");
  EXPECT_TRUE(std::filesystem::is_directory(folders_.Root() + "/data/Larkspan"));
}

TEST_F(SSHConnectionTest, QueryRunsThroughTheTunnel) {
  const TDefaultPrompt prompt(prompts_.Callback());
  auto tunnel = NewTunnel();
  tunnel->Open();
  ASSERT_TRUE(tunnel->Active());
  EXPECT_EQ(tunnel->ForwardedConnectionCount(), 0u);

  auto db = OpenMysqlThrough(*tunnel);
  // Only the tunnel listens on LocalPort; the forwarded connection reaches
  // the server on its own port.
  EXPECT_EQ(QueryText(*db, "SELECT @@port"), std::to_string(TestMariaDb::Shared().Port()));
  EXPECT_EQ(QueryText(*db, "SELECT DATABASE()"), TestMariaDb::Shared().Database());
  EXPECT_EQ(tunnel->ForwardedConnectionCount(), 1u);
  db.reset();
  tunnel->Close();
  EXPECT_EQ(tunnel->ForwardedConnectionCount(), 1u);
}

TEST_F(SSHConnectionTest, TwoDatabaseConnectionsShareOneTunnel) {
  const TDefaultPrompt prompt(prompts_.Callback());
  auto tunnel = NewTunnel();
  tunnel->Open();
  auto first = OpenMysqlThrough(*tunnel);
  auto second = OpenMysqlThrough(*tunnel);
  const std::string firstId = QueryText(*first, "SELECT CONNECTION_ID()");
  const std::string secondId = QueryText(*second, "SELECT CONNECTION_ID()");
  EXPECT_NE(firstId, secondId);
  // Interleaved use: each answer comes back on its own connection.
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(QueryText(*first, "SELECT CONNECTION_ID() + " + std::to_string(i)),
              std::to_string(std::stoll(firstId) + i));
    EXPECT_EQ(QueryText(*second, "SELECT CONNECTION_ID() + " + std::to_string(i)),
              std::to_string(std::stoll(secondId) + i));
  }
  EXPECT_EQ(tunnel->ForwardedConnectionCount(), 2u);
}

// Megabytes each way: more than an SSH channel window, so the copying must
// wait for the window to grow and for slow readers without losing bytes.
TEST_F(SSHConnectionTest, LargeDataCrossesTheTunnelBothWays) {
  const TDefaultPrompt prompt(prompts_.Callback());
  auto tunnel = NewTunnel();
  tunnel->Open();
  auto db = OpenMysqlThrough(*tunnel);

  const std::string down = QueryText(*db, "SELECT REPEAT('0123456789', 500000)");
  ASSERT_EQ(down.size(), 5000000u);
  EXPECT_EQ(down.find_first_not_of("0123456789"), std::string::npos);
  EXPECT_EQ(down.substr(4999990), "0123456789");

  // A unit of 13 characters: a lost, doubled or reordered chunk of any
  // power-of-two size breaks the comparison.
  std::string text;
  for (int i = 0; i < 300000; ++i) text += "abcdefghijklm";
  db->ExecSQL("SET @up = '" + text + "'");
  EXPECT_EQ(
      QueryText(*db, "SELECT CONCAT(LENGTH(@up), ':', @up = REPEAT('abcdefghijklm', 300000))"),
      "3900000:1");
}

TEST_F(SSHConnectionTest, WrongPasswordFailsNamingUserAndHost) {
  const TDefaultPrompt prompt(prompts_.Callback());
  auto tunnel = NewTunnel();
  tunnel->Password = "wrong-" + TestSshd::Shared().Password();
  const std::string error = ErrorOf([&] { tunnel->Open(); });
  EXPECT_NE(error.find("'" + TestSshd::Shared().User() + "'"), std::string::npos) << error;
  EXPECT_NE(error.find("'127.0.0.1'"), std::string::npos) << error;
  EXPECT_NE(error.find("refused"), std::string::npos) << error;
  EXPECT_EQ(error.find(tunnel->Password), std::string::npos) << error;
  EXPECT_FALSE(tunnel->Active());
  EXPECT_FALSE(log_.Contains(tunnel->Password));
}

TEST_F(SSHConnectionTest, UnreachableServerFailsWithTheSshError) {
  const TDefaultPrompt prompt(prompts_.Callback());
  auto tunnel = NewTunnel();
  tunnel->Port = FreePortRun(1);  // nothing listens there
  const std::string error = ErrorOf([&] { tunnel->Open(); });
  EXPECT_EQ(error, "Cannot connect to the SSH server '127.0.0.1' at port " +
                       std::to_string(tunnel->Port) + ": Connection refused");
  EXPECT_FALSE(tunnel->Active());
  EXPECT_TRUE(prompts_.messages.empty());
}

// An unattended run has nobody to ask: the connect fails and says how to
// make the key known.
TEST_F(SSHConnectionTest, UnknownKeyWithoutPromptFailsSayingHowToAcceptIt) {
  auto tunnel = NewTunnel();
  const std::string error = ErrorOf([&] { tunnel->Open(); });
  EXPECT_NE(error.find("host '127.0.0.1' is not known"), std::string::npos) << error;
  EXPECT_NE(error.find(KeygenMd5(TestSshd::Shared())), std::string::npos) << error;
  EXPECT_NE(error.find("workbench"), std::string::npos) << error;
  EXPECT_NE(error.find(tunnel->KnownKeysFileName()), std::string::npos) << error;
  EXPECT_FALSE(tunnel->Active());
  EXPECT_EQ(KnownKeysText(*tunnel).find("127.0.0.1"), std::string::npos);
}

TEST_F(SSHConnectionTest, DeclinedKeyStoresNothingAndIsAskedAgain) {
  prompts_.answer = false;
  auto tunnel = NewTunnel();
  tunnel->ConfirmServerKey = prompts_.Callback();
  const std::string error = ErrorOf([&] { tunnel->Open(); });
  EXPECT_NE(error.find("host '127.0.0.1' was not accepted"), std::string::npos) << error;
  ASSERT_EQ(prompts_.messages.size(), 1u);
  EXPECT_EQ(prompts_.messages[0], ExpectedPrompt(KeygenMd5(TestSshd::Shared()), 256));
  EXPECT_FALSE(tunnel->Active());
  EXPECT_EQ(KnownKeysText(*tunnel).find("127.0.0.1"), std::string::npos);

  EXPECT_THROW(tunnel->Open(), std::exception);
  EXPECT_EQ(prompts_.messages.size(), 2u);
}

TEST_F(SSHConnectionTest, AcceptedKeyIsStoredAndNotAskedAgain) {
  auto tunnel = NewTunnel();
  tunnel->ConfirmServerKey = prompts_.Callback();
  tunnel->Open();
  ASSERT_EQ(prompts_.messages.size(), 1u);
  EXPECT_EQ(prompts_.messages[0], ExpectedPrompt(KeygenMd5(TestSshd::Shared()), 256));
  EXPECT_NE(KnownKeysText(*tunnel).find("127.0.0.1 " + HostKeyFields(TestSshd::Shared()) + "\n"),
            std::string::npos)
      << KnownKeysText(*tunnel);

  tunnel->Close();
  tunnel->Open();
  EXPECT_TRUE(tunnel->Active());
  // A later run (a new object, no prompt at all) trusts the stored key.
  auto later = NewTunnel();
  later->Open();
  EXPECT_TRUE(later->Active());
  EXPECT_EQ(prompts_.messages.size(), 1u);
}

TEST_F(SSHConnectionTest, TheSameServerUnderAnotherNameIsAskedAgain) {
  const TDefaultPrompt prompt(prompts_.Callback());
  auto byAddress = NewTunnel("127.0.0.1");
  byAddress->Open();
  auto byName = NewTunnel("localhost");
  byName->Open();
  EXPECT_TRUE(byName->Active());
  EXPECT_EQ(prompts_.messages.size(), 2u);
  const std::string known = KnownKeysText(*byName);
  EXPECT_NE(known.find("127.0.0.1 " + HostKeyFields(TestSshd::Shared())), std::string::npos);
  EXPECT_NE(known.find("localhost " + HostKeyFields(TestSshd::Shared())), std::string::npos);

  // And the name is what the forwarding targets, as the SSH server resolves it.
  auto db = OpenMysqlThrough(*byName);
  EXPECT_EQ(QueryText(*db, "SELECT 7"), "7");
}

TEST_F(SSHConnectionTest, ChangedKeyFailsNamingTheHost) {
  const TDefaultPrompt prompt(prompts_.Callback());
  auto tunnel = NewTunnel();
  tunnel->Open();
  tunnel->Close();
  ASSERT_EQ(prompts_.messages.size(), 1u);

  // Another ed25519 key under the same name, as if the server had been
  // replaced (or someone sits in between).
  const std::string otherKey =
      "ssh-ed25519 AAAAC3NzaC1lZDI1NTE5AAAAIJdD7y3aLq7Fo9Ks6a4ZvLzEJJHb0c8J0QjYQw7iQ2mX";
  const std::string tampered = "127.0.0.1 " + otherKey + "\n";
  WriteFileAtomically(tunnel->KnownKeysFileName(), tampered);

  const std::string error = ErrorOf([&] { tunnel->Open(); });
  EXPECT_NE(error.find("The SSH server key of host '127.0.0.1' has changed"), std::string::npos)
      << error;
  EXPECT_NE(error.find(tunnel->KnownKeysFileName()), std::string::npos) << error;
  EXPECT_FALSE(tunnel->Active());
  EXPECT_EQ(prompts_.messages.size(), 1u);  // never asked, never replaced
  EXPECT_EQ(KnownKeysText(*tunnel), tampered);
}

// Old servers sign with their RSA key only as "ssh-rsa" (SHA-1). They are
// reached, and their key is confirmed, stored and pinned like any other.
TEST_F(SSHConnectionTest, OldRsaServerIsReachedAndItsKeyPinned) {
  TestSshd sshd({.hostKey = testsupport::SshdHostKey::RsaSha1});
  auto tunnel = NewTunnel("127.0.0.1", sshd);
  tunnel->ConfirmServerKey = prompts_.Callback();
  tunnel->Open();
  ASSERT_EQ(prompts_.messages.size(), 1u);
  EXPECT_EQ(prompts_.messages[0], ExpectedPrompt(KeygenMd5(sshd), 2048));
  EXPECT_NE(KnownKeysText(*tunnel).find("127.0.0.1 " + HostKeyFields(sshd) + "\n"),
            std::string::npos)
      << KnownKeysText(*tunnel);
  auto db = OpenMysqlThrough(*tunnel);
  EXPECT_EQ(QueryText(*db, "SELECT 1"), "1");
  EXPECT_EQ(tunnel->ForwardedConnectionCount(), 1u);
  db.reset();
  tunnel->Close();

  tunnel->Open();  // known now: nobody is asked
  EXPECT_TRUE(tunnel->Active());
  EXPECT_EQ(prompts_.messages.size(), 1u);
  tunnel->Close();

  // Another RSA key stored under the name: the server's key has changed.
  const std::string otherKey = folders_.Root() + "/other_rsa_key";
  CommandOutput("ssh-keygen -q -t rsa -b 2048 -N '' -f '" + otherKey + "'");
  std::ifstream in(otherKey + ".pub");
  std::string type, base64;
  in >> type >> base64;
  ASSERT_EQ(type, "ssh-rsa");
  WriteFileAtomically(tunnel->KnownKeysFileName(), "127.0.0.1 " + type + " " + base64 + "\n");
  const std::string error = ErrorOf([&] { tunnel->Open(); });
  EXPECT_NE(error.find("The SSH server key of host '127.0.0.1' has changed"), std::string::npos)
      << error;
  EXPECT_FALSE(tunnel->Active());
}

// DSA host keys are refused, even one stored as known, and the message
// names the algorithm.
TEST_F(SSHConnectionTest, DsaServerIsRefusedNamingTheAlgorithm) {
  TestSshd sshd({.hostKey = testsupport::SshdHostKey::Dsa});
  for (const bool stored : {false, true}) {
    SCOPED_TRACE(stored ? "its key stored as known" : "its key unknown");
    auto tunnel = NewTunnel("127.0.0.1", sshd);
    tunnel->ConfirmServerKey = prompts_.Callback();
    const std::string known = stored ? "127.0.0.1 " + HostKeyFields(sshd) + "\n" : "";
    WriteFileAtomically(tunnel->KnownKeysFileName(), known);
    const std::string error = ErrorOf([&] { tunnel->Open(); });
    EXPECT_TRUE(error.starts_with("Cannot connect to the SSH server '127.0.0.1' at port " +
                                  std::to_string(sshd.Port()) + ": "))
        << error;
    EXPECT_NE(error.find("DSA keys (ssh-dss) are refused"), std::string::npos) << error;
    EXPECT_FALSE(tunnel->Active());
    EXPECT_TRUE(prompts_.messages.empty());
    EXPECT_EQ(KnownKeysText(*tunnel), known);
  }
}

// A port is busy when it cannot be bound; the search tries 20 ports.
TEST_F(SSHConnectionTest, PortSearchSkipsPortsThatCannotBeBound) {
  const TDefaultPrompt prompt(prompts_.Callback());
  const struct {
    int busy;
    int chosenOffset;  // -1: the search fails
  } cases[] = {{0, 0}, {2, 2}, {19, 19}, {20, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE("busy ports: " + std::to_string(c.busy));
    const int base = FreePortRun(21);
    const TBusyPorts busy(base, c.busy);
    auto tunnel = NewTunnel();
    tunnel->LocalPort = base;
    if (c.chosenOffset < 0) {
      EXPECT_EQ(ErrorOf([&] { tunnel->Open(); }), kPortError);
      EXPECT_EQ(tunnel->LocalPort, base + 19);  // the 20th port tried
      EXPECT_FALSE(tunnel->Active());
      EXPECT_EQ(ConnectError("127.0.0.1", base + 20), ECONNREFUSED);
      continue;
    }
    tunnel->Open();
    EXPECT_EQ(tunnel->LocalPort, base + c.chosenOffset);
    auto db = OpenMysqlThrough(*tunnel);
    EXPECT_EQ(QueryText(*db, "SELECT 1"), "1");
    EXPECT_EQ(tunnel->ForwardedConnectionCount(), 1u);
  }
}

TEST_F(SSHConnectionTest, NextOpenStartsFromThePortChosenLast) {
  const TDefaultPrompt prompt(prompts_.Callback());
  const int base = FreePortRun(3);
  auto tunnel = NewTunnel();
  tunnel->LocalPort = base;
  {
    const TBusyPorts busy(base, 2);
    tunnel->Open();
    EXPECT_EQ(tunnel->LocalPort, base + 2);
    tunnel->Close();
  }
  tunnel->Open();  // base is free again, but the search starts at base + 2
  EXPECT_EQ(tunnel->LocalPort, base + 2);
  auto db = OpenMysqlThrough(*tunnel);
  EXPECT_EQ(QueryText(*db, "SELECT 1"), "1");
}

TEST_F(SSHConnectionTest, ListensOnLoopbackOnly) {
  const TDefaultPrompt prompt(prompts_.Callback());
  auto tunnel = NewTunnel();
  tunnel->Open();
  const int port = tunnel->LocalPort;
  EXPECT_EQ(ListeningAddresses(port), std::vector<std::string>{"0100007F"});  // 127.0.0.1
  EXPECT_EQ(ConnectError("127.0.0.2", port), ECONNREFUSED);
  EXPECT_EQ(ConnectError("127.0.0.1", port), 0);
}

TEST_F(SSHConnectionTest, CloseStopsListeningAndForwarding) {
  const TDefaultPrompt prompt(prompts_.Callback());
  auto tunnel = NewTunnel();
  tunnel->Open();
  auto db = OpenMysqlThrough(*tunnel);
  EXPECT_EQ(QueryText(*db, "SELECT 1"), "1");

  tunnel->Close();
  EXPECT_FALSE(tunnel->Active());
  EXPECT_EQ(ConnectError("127.0.0.1", tunnel->LocalPort), ECONNREFUSED);
  EXPECT_TRUE(ListeningAddresses(tunnel->LocalPort).empty());
  EXPECT_THROW(QueryText(*db, "SELECT 2"), std::exception);
  tunnel->Close();  // harmless twice
}

// The SSH server going away must not leave the database connection waiting:
// its next query fails at once.
TEST(SSHConnectionLostSessionTest, NextQueryFailsQuickly) {
  TestMariaDb::Shared();
  TestSshd sshd;  // before the isolation below (see SSHConnectionTest)
  const test::IsolatedUserFolders folders;
  const TCapturedLog log;
  TPrompts prompts;
  const TDefaultPrompt prompt(prompts.Callback());
  auto tunnel = NewTunnel("127.0.0.1", sshd);
  tunnel->Open();
  auto db = OpenMysqlThrough(*tunnel);
  EXPECT_EQ(QueryText(*db, "SELECT 1"), "1");

  KillServerWithSessions(sshd);
  const Clock::time_point killed = Clock::now();
  const std::string error = ErrorOf([&] { QueryText(*db, "SELECT 2"); });
  EXPECT_LT(Clock::now() - killed, std::chrono::seconds(5)) << error;
  EXPECT_FALSE(error.empty());

  while (tunnel->Active() && Clock::now() - killed < std::chrono::seconds(5)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_FALSE(tunnel->Active());
  EXPECT_EQ(ConnectError("127.0.0.1", tunnel->LocalPort), ECONNREFUSED);
  EXPECT_TRUE(log.Contains("The SSH session to host '127.0.0.1' was lost"));
  tunnel->Close();
}

}  // namespace
}  // namespace larkspan
