#pragma once

// Real throwaway servers for tests: MariaDB, OpenSSH and the SQL Server
// stand-in, each on 127.0.0.1 on a free port, in a private folder under
// $TMPDIR/larkspan-test that is removed when the server stops.
//
// Each server is a direct child of the test process that dies with it, even
// when the test crashes. A server that cannot start throws ServerStartError
// carrying the end of its log; tests let it fail the test, never skip.

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

namespace larkspan::testsupport {

namespace detail {
class ServerRun;
}

class ServerStartError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// mariadbd from a copy of a cached template data folder (built once per
// mariadbd version), with local_infile on and utf8mb4 as the server
// character set. The test user has all privileges on every database whose
// name starts with Database() (so tests may create "<Database()>_x");
// root has all privileges, by socket and over TCP, with a password.
class TestMariaDb {
 public:
  // The server shared by the tests of this binary: started on first use,
  // stopped at exit. A failed start is remembered and thrown to every caller.
  static TestMariaDb& Shared();

  // Starts a private server; use it when a test stops or damages the server.
  TestMariaDb();
  ~TestMariaDb();
  TestMariaDb(const TestMariaDb&) = delete;
  TestMariaDb& operator=(const TestMariaDb&) = delete;

  const std::string& Host() const { return host_; }
  int Port() const { return port_; }
  const std::filesystem::path& Socket() const { return socket_; }
  const std::string& Database() const { return database_; }
  const std::string& User() const { return user_; }
  const std::string& Password() const { return password_; }
  const std::string& RootUser() const { return rootUser_; }
  const std::string& RootPassword() const { return rootPassword_; }
  // From launch until the test user's first query over TCP answered.
  std::chrono::milliseconds StartupTime() const { return startupTime_; }
  pid_t Pid() const;

  // Stops the server and removes its folder; the settings stay readable.
  void Stop();

 private:
  std::string host_ = "127.0.0.1";
  int port_ = 0;
  std::filesystem::path socket_;
  std::string database_ = "larkspan_test";
  std::string user_ = "larkspan";
  std::string password_;
  std::string rootUser_ = "root";
  std::string rootPassword_;
  std::chrono::milliseconds startupTime_{0};
  std::unique_ptr<detail::ServerRun> run_;
};

// The one host key a TestSshd has, and how the server signs with it.
enum class SshdHostKey {
  Ed25519,  // "ssh-ed25519", as current servers have
  RsaSha1,  // "ssh-rsa" offered only with SHA-1 signatures, as old servers do
  Dsa,      // "ssh-dss"
};

struct SshdOptions {
  SshdHostKey hostKey = SshdHostKey::Ed25519;
  // A system account, created on first use.
  std::string user = "larkspan_ssh";
};

// /usr/sbin/sshd with its own configuration and a fresh host key, letting
// only User() in, by password (or by the keys a test writes to
// AuthorizedKeysPath()), with TCP forwarding allowed. The account's password
// is made once per machine and kept in the test cache, since concurrent test
// binaries share the account; once the last running test sshd has stopped,
// the account's password is locked again (sshd-server.sh --release). Needs
// root.
class TestSshd {
 public:
  static TestSshd& Shared();

  explicit TestSshd(SshdOptions options = {});
  ~TestSshd();
  TestSshd(const TestSshd&) = delete;
  TestSshd& operator=(const TestSshd&) = delete;

  const std::string& Host() const { return host_; }
  int Port() const { return port_; }
  const std::string& User() const { return user_; }
  const std::string& Password() const { return password_; }
  const std::filesystem::path& HostPublicKeyPath() const { return hostPublicKeyPath_; }
  // "ssh-ed25519", "ssh-rsa" or "ssh-dss".
  const std::string& HostKeyType() const { return hostKeyType_; }
  // As ssh-keygen -l shows it: "SHA256:<base64>".
  const std::string& HostKeyFingerprint() const { return hostKeyFingerprint_; }
  // Empty at start; public keys written here (one per line) may log in as User().
  const std::filesystem::path& AuthorizedKeysPath() const { return authorizedKeysPath_; }
  // From launch until the port answered with the SSH banner.
  std::chrono::milliseconds StartupTime() const { return startupTime_; }
  pid_t Pid() const;

  // Kills every session process sshd forked, as when the network between
  // client and server breaks; sshd itself keeps listening. Returns how many.
  int DropSessions();
  // Stops sshd (its sessions live on until they end or are dropped).
  void Stop();

 private:
  // Locks the account's password unless another test sshd still runs.
  void ReleasePasswordLogin() const;

  std::string host_ = "127.0.0.1";
  int port_ = 0;
  std::string user_;
  std::string password_;
  std::filesystem::path hostPublicKeyPath_;
  std::string hostKeyType_;
  std::string hostKeyFingerprint_;
  std::filesystem::path authorizedKeysPath_;
  std::chrono::milliseconds startupTime_{0};
  std::unique_ptr<detail::ServerRun> run_;
};

// Which SQL Server the stand-in answers as.
enum class StandInVersion { Default, Sql2000 };

// The project's SQL Server stand-in, tools/mssql-standin/mssql_standin.py
// under SourceDir, run with python3 from PATH ($LARKSPAN_PYTHON overrides).
// It picks its own port (--port 0) and reports it, so no port race exists.
class TestMsSqlStandIn {
 public:
  static TestMsSqlStandIn& Shared();
  // A second shared instance started with --version-2000.
  static TestMsSqlStandIn& SharedVersion2000();

  explicit TestMsSqlStandIn(StandInVersion version = StandInVersion::Default);
  ~TestMsSqlStandIn();
  TestMsSqlStandIn(const TestMsSqlStandIn&) = delete;
  TestMsSqlStandIn& operator=(const TestMsSqlStandIn&) = delete;

  const std::string& Host() const { return host_; }
  int Port() const { return port_; }
  const std::string& User() const { return user_; }
  const std::string& Password() const { return password_; }
  const std::filesystem::path& DataDir() const { return dataDir_; }
  StandInVersion Version() const { return version_; }
  // From launch until the stand-in printed "LISTENING <port>".
  std::chrono::milliseconds StartupTime() const { return startupTime_; }
  pid_t Pid() const;

  void Stop();

 private:
  std::string host_ = "127.0.0.1";
  int port_ = 0;
  std::string user_ = "sa";
  std::string password_;
  std::filesystem::path dataDir_;
  StandInVersion version_;
  std::chrono::milliseconds startupTime_{0};
  std::unique_ptr<detail::ServerRun> run_;
};

}  // namespace larkspan::testsupport
