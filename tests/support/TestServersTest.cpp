#include <gtest/gtest.h>
#include <libssh/libssh.h>
#include <mysql.h>
#include <mysqld_error.h>
#include <shadow.h>
#include <signal.h>
#include <sql.h>
#include <sqlext.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "ChildProcess.h"
#include "RunDir.h"
#include "StartupSupport.h"
#include "support/TestServers.h"

namespace larkspan::testsupport {
namespace {

using namespace std::chrono_literals;

// Printed in gtest's bracketed style so the startup times appear in the test log.
void ReportStartup(const std::string& server, std::chrono::milliseconds took) {
  std::cout << "[ startup  ] " << server << " ready after " << took.count() << " ms" << std::endl;
}

// Gone, or a zombie waiting for a reaper that never comes (PID 1 in some containers).
bool ProcessIsGone(pid_t pid) {
  // /proc/<pid>/stat begins with the pid, the command in parentheses and a one-letter state; a
  // file that cannot be read means the process is gone.
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string pidField, command, state;
  if (!(stat >> pidField >> command >> state)) return true;
  // Z marks a zombie: the process has exited but has not been reaped.
  return state == "Z";
}

// Polls every 10 ms and returns false once `within` has passed with the process still present.
bool BecomesGone(pid_t pid, std::chrono::milliseconds within) {
  const auto deadline = std::chrono::steady_clock::now() + within;
  while (!ProcessIsGone(pid)) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(10ms);
  }
  return true;
}

// ---------------------------------------------------------------- MariaDB

using MysqlConnection = std::unique_ptr<MYSQL, decltype(&mysql_close)>;

struct MysqlLogin {
  std::string user;
  std::string password;
  bool overSocket = false;
};

// Connects, returning the connection and 0, or nothing and the error number.
std::pair<MysqlConnection, unsigned int> ConnectMysql(const TestMariaDb& db,
                                                      const MysqlLogin& login,
                                                      const std::string& database = "") {
  MysqlConnection mysql(mysql_init(nullptr), &mysql_close);
  const unsigned int timeout = 10;
  mysql_options(mysql.get(), MYSQL_OPT_CONNECT_TIMEOUT, &timeout);
  // Lets the client send local files, which LoadDataLocalInfileIsAccepted needs.
  const unsigned int allowLocalInfile = 1;
  mysql_options(mysql.get(), MYSQL_OPT_LOCAL_INFILE, &allowLocalInfile);
  // Over the socket the host is "localhost" and the port 0, so the client uses db.Socket();
  // otherwise it connects over TCP to Host():Port(). An empty database connects with none
  // selected.
  const bool connected =
      login.overSocket
          ? mysql_real_connect(mysql.get(), "localhost", login.user.c_str(), login.password.c_str(),
                               database.empty() ? nullptr : database.c_str(), 0,
                               db.Socket().c_str(), 0) != nullptr
          : mysql_real_connect(mysql.get(), db.Host().c_str(), login.user.c_str(),
                               login.password.c_str(),
                               database.empty() ? nullptr : database.c_str(),
                               static_cast<unsigned int>(db.Port()), nullptr, 0) != nullptr;
  // mysql_errno is read while the handle is still open; the handle is closed when the local goes
  // out of scope.
  if (!connected) return {MysqlConnection(nullptr, &mysql_close), mysql_errno(mysql.get())};
  return {std::move(mysql), 0};
}

// The first column of the first row, as text.
std::string QueryValue(MYSQL* mysql, const std::string& sql) {
  // Failures come back as text starting with "error: ", so a failed EXPECT_EQ shows the server's
  // message.
  if (mysql_query(mysql, sql.c_str()) != 0) return std::string("error: ") + mysql_error(mysql);
  std::unique_ptr<MYSQL_RES, decltype(&mysql_free_result)> result(mysql_store_result(mysql),
                                                                  &mysql_free_result);
  if (!result) return "no result";
  MYSQL_ROW row = mysql_fetch_row(result.get());
  // A missing row or a NULL first value both give "NULL".
  return row && row[0] ? row[0] : "NULL";
}

TEST(TestMariaDbTest, TestUserQueriesOverTcp) {
  const TestMariaDb& db = TestMariaDb::Shared();
  ReportStartup("MariaDB", db.StartupTime());

  auto [mysql, error] = ConnectMysql(db, {db.User(), db.Password()}, db.Database());
  ASSERT_EQ(error, 0u);
  EXPECT_EQ(QueryValue(mysql.get(), "SELECT 1"), "1");
  // The "%" host part shows the login matched the account for any host, not a localhost-only one.
  EXPECT_EQ(QueryValue(mysql.get(), "SELECT CURRENT_USER()"), db.User() + "@%");
  EXPECT_EQ(QueryValue(mysql.get(), "SELECT DATABASE()"), db.Database());
  // @@port shows the connection reached this server and not another one on the machine.
  EXPECT_EQ(QueryValue(mysql.get(), "SELECT @@port"), std::to_string(db.Port()));
  EXPECT_EQ(QueryValue(mysql.get(), "SELECT @@local_infile"), "1");
  EXPECT_EQ(QueryValue(mysql.get(), "SELECT @@character_set_server"), "utf8mb4");
}

TEST(TestMariaDbTest, PasswordsAreChecked) {
  const TestMariaDb& db = TestMariaDb::Shared();
  struct Case {
    std::string what;
    MysqlLogin login;
    unsigned int expectedError;
  };
  // Each case pairs a login with the error number ConnectMysql should give, 0 meaning success.
  const std::vector<Case> cases = {
      {"test user over TCP", {db.User(), db.Password()}, 0},
      {"test user, wrong password", {db.User(), db.Password() + "x"}, ER_ACCESS_DENIED_ERROR},
      {"test user, no password", {db.User(), ""}, ER_ACCESS_DENIED_ERROR},
      {"test user by socket", {db.User(), db.Password(), true}, 0},
      {"root over TCP", {db.RootUser(), db.RootPassword()}, 0},
      {"root over TCP, wrong password", {db.RootUser(), "wrong"}, ER_ACCESS_DENIED_ERROR},
      {"root by socket", {db.RootUser(), db.RootPassword(), true}, 0},
      // As the OS root, the socket would let root in without a password.
      {"root by socket, no password", {db.RootUser(), "", true}, ER_ACCESS_DENIED_ERROR},
      {"unknown user", {"nobody", db.Password()}, ER_ACCESS_DENIED_ERROR},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Only the error number is compared; a successful connection is closed again at once.
    EXPECT_EQ(ConnectMysql(db, c.login).second, c.expectedError);
  }
}

TEST(TestMariaDbTest, TestUserOwnsDatabasesWithTheTestPrefixOnly) {
  const TestMariaDb& db = TestMariaDb::Shared();
  auto [mysql, error] = ConnectMysql(db, {db.User(), db.Password()});
  ASSERT_EQ(error, 0u);
  struct Case {
    std::string database;
    unsigned int expectedError;
  };
  const std::vector<Case> cases = {
      {db.Database() + "_prefix_check", 0},
      {"other_prefix_check", ER_DBACCESS_DENIED_ERROR},
      // "_" is escaped in the grant: it must not match any character.
      {"larkspanXtest_prefix_check", ER_DBACCESS_DENIED_ERROR},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.database);
    // mysql_errno is 0 after a successful CREATE. The DROP that follows cleans up in either case,
    // and its own result is not checked.
    mysql_query(mysql.get(), ("CREATE DATABASE `" + c.database + "`").c_str());
    EXPECT_EQ(mysql_errno(mysql.get()), c.expectedError) << mysql_error(mysql.get());
    mysql_query(mysql.get(), ("DROP DATABASE IF EXISTS `" + c.database + "`").c_str());
  }
}

TEST(TestMariaDbTest, LoadDataLocalInfileIsAccepted) {
  const TestMariaDb& db = TestMariaDb::Shared();
  auto [mysql, error] = ConnectMysql(db, {db.User(), db.Password()}, db.Database());
  ASSERT_EQ(error, 0u);
  // The data file gets a private folder that is removed when the test ends.
  const detail::RunDir folder("loaddata");
  const std::filesystem::path file = folder.Path() / "rows.tsv";
  std::ofstream(file) << "1\tone\n2\ttwo\n3\tthree\n";

  // The table lives in the shared test database and is dropped at the end.
  ASSERT_EQ(mysql_query(mysql.get(), "CREATE TABLE load_check (id INT, name VARCHAR(10))"), 0)
      << mysql_error(mysql.get());
  // With LOCAL the client reads the file and sends it, so the server needs no access to this
  // folder.
  const std::string load = "LOAD DATA LOCAL INFILE '" + file.string() + "' INTO TABLE load_check";
  EXPECT_EQ(mysql_query(mysql.get(), load.c_str()), 0) << mysql_error(mysql.get());
  // GROUP_CONCAT in id order checks all three rows and their tab-separated second column together.
  EXPECT_EQ(QueryValue(mysql.get(), "SELECT GROUP_CONCAT(name ORDER BY id) FROM load_check"),
            "one,two,three");
  mysql_query(mysql.get(), "DROP TABLE load_check");
}

TEST(TestMariaDbTest, StopEndsTheProcessAndRemovesItsFolder) {
  // A private instance, because stopping the shared one would break the other tests.
  TestMariaDb db;
  ReportStartup("MariaDB (private instance)", db.StartupTime());
  const pid_t pid = db.Pid();
  // The socket sits directly in the run folder, so its parent is that folder.
  const std::filesystem::path runFolder = db.Socket().parent_path();
  ASSERT_TRUE(std::filesystem::exists(runFolder));

  db.Stop();
  // Stop reaps the process, so not even a zombie is left.
  EXPECT_EQ(kill(pid, 0), -1);
  EXPECT_FALSE(std::filesystem::exists(runFolder));
  // The settings stay readable after Stop, so the old port and user can be tried, and the login
  // must fail.
  EXPECT_NE(ConnectMysql(db, {db.User(), db.Password()}).second, 0u);
}

// Lets a death test hand back what the dying process wrote to stderr.
class CapturedText : public testing::MatcherInterface<const std::string&> {
 public:
  // Stores only the pointer; the string must outlive the match.
  explicit CapturedText(std::string* text) : text_(text) {}
  // Always matches, copying the death test's stderr into *text_ so the test can parse it
  // afterwards.
  bool MatchAndExplain(const std::string& text, testing::MatchResultListener*) const override {
    *text_ = text;
    return true;
  }
  void DescribeTo(std::ostream* out) const override { *out << "any output"; }

 private:
  std::string* text_;
};

TEST(TestMariaDbTest, ServerDiesWithACrashingTestAndItsFolderIsSweptLater) {
  // "threadsafe" re-executes the binary for the dying child instead of forking
  // this multi-threaded process.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  std::string childOutput;
  // The block runs in a child that starts its own MariaDB, prints the server pid and run folder,
  // and aborts without running destructors. The child therefore cleans up neither the server nor
  // the folder.
  EXPECT_DEATH(
      {
        TestMariaDb db;
        std::fprintf(stderr, "server-pid=%d run-folder=%s\n", db.Pid(),
                     db.Socket().parent_path().c_str());
        std::abort();
      },
      testing::Matcher<const std::string&>(new CapturedText(&childOutput)));

  std::smatch found;
  ASSERT_TRUE(
      std::regex_search(childOutput, found, std::regex("server-pid=(\\d+) run-folder=(\\S+)")))
      << childOutput;
  // found[1] is the server pid and found[2] the run folder printed by the child.
  const pid_t serverPid = std::stoi(found[1]);
  const std::filesystem::path runFolder = found[2].str();
  // The server must be gone within 5 s of the test process dying.
  EXPECT_TRUE(BecomesGone(serverPid, 5s))
      << "mariadbd " << serverPid << " outlived the crashed test";

  // The folder outlives the crash, since nothing removed it.
  EXPECT_TRUE(std::filesystem::exists(runFolder));
  // Creating any RunDir sweeps folders whose owner pid is gone. The crashed child's pid no longer
  // exists, so its MariaDB folder is removed.
  const detail::RunDir next("sweep");
  EXPECT_FALSE(std::filesystem::exists(runFolder));
}

// ---------------------------------------------------------------- OpenSSH

using SshSession = std::unique_ptr<ssh_session_struct, void (*)(ssh_session)>;

// Deleter for SshSession; it disconnects before freeing.
void FreeSession(ssh_session session) {
  ssh_disconnect(session);
  ssh_free(session);
}

// The session, or nothing with libssh's error in `error`.
SshSession TryConnectSsh(const TestSshd& sshd, const std::string& user,
                         const std::string& hostKeyAlgorithms, std::string& error) {
  SshSession session(ssh_new(), &FreeSession);
  const int port = sshd.Port();
  const long timeout = 10;
  const int no = 0;
  ssh_options_set(session.get(), SSH_OPTIONS_HOST, sshd.Host().c_str());
  ssh_options_set(session.get(), SSH_OPTIONS_PORT, &port);
  ssh_options_set(session.get(), SSH_OPTIONS_USER, user.c_str());
  ssh_options_set(session.get(), SSH_OPTIONS_TIMEOUT, &timeout);
  // Turning off config processing keeps the user's and the system's ssh configuration from
  // changing these options.
  ssh_options_set(session.get(), SSH_OPTIONS_PROCESS_CONFIG, &no);
  // An empty list keeps libssh's default host key algorithms; a non-empty one replaces them.
  if (!hostKeyAlgorithms.empty()) {
    ssh_options_set(session.get(), SSH_OPTIONS_HOSTKEYS, hostKeyAlgorithms.c_str());
  }
  if (ssh_connect(session.get()) != SSH_OK) {
    // error is set only on failure, and callers read it after getting a null session.
    error = ssh_get_error(session.get());
    return SshSession(nullptr, &FreeSession);
  }
  return session;
}

SshSession ConnectSsh(const TestSshd& sshd, const std::string& user) {
  std::string error;
  SshSession session = TryConnectSsh(sshd, user, "", error);
  // ADD_FAILURE records the failure but returns, so the caller can still ASSERT on the session.
  if (!session) ADD_FAILURE() << "ssh_connect: " << error;
  return session;
}

// Returns null, with a failure recorded, when either connecting or the password login fails.
SshSession LogIn(const TestSshd& sshd) {
  SshSession session = ConnectSsh(sshd, sshd.User());
  if (session &&
      ssh_userauth_password(session.get(), nullptr, sshd.Password().c_str()) != SSH_AUTH_SUCCESS) {
    ADD_FAILURE() << "password login: " << ssh_get_error(session.get());
    return SshSession(nullptr, &FreeSession);
  }
  return session;
}

using SshChannel = std::unique_ptr<ssh_channel_struct, void (*)(ssh_channel)>;

// Reads in 512-byte pieces, waiting up to 5 s for each. It stops at end of data, on an error, on a
// timeout, or once atMost bytes have arrived; the last piece may take the total past atMost.
std::string ReadChannel(ssh_channel channel, std::size_t atMost) {
  std::string text;
  char buffer[512];
  while (text.size() < atMost) {
    const int got = ssh_channel_read_timeout(channel, buffer, sizeof buffer, 0, 5000);
    if (got <= 0) break;
    text.append(buffer, static_cast<std::size_t>(got));
  }
  return text;
}

TEST(TestSshdTest, PasswordLoginIsChecked) {
  const TestSshd& sshd = TestSshd::Shared();
  ReportStartup("OpenSSH", sshd.StartupTime());
  struct Case {
    std::string what;
    std::string user;
    std::string password;
    int expected;
  };
  const std::vector<Case> cases = {
      {"test user", sshd.User(), sshd.Password(), SSH_AUTH_SUCCESS},
      {"wrong password", sshd.User(), sshd.Password() + "x", SSH_AUTH_DENIED},
      {"empty password", sshd.User(), "", SSH_AUTH_DENIED},
      {"user outside AllowUsers", "root", sshd.Password(), SSH_AUTH_DENIED},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets its own session, so earlier attempts cannot affect it.
    SshSession session = ConnectSsh(sshd, c.user);
    ASSERT_TRUE(session);
    EXPECT_EQ(ssh_userauth_password(session.get(), nullptr, c.password.c_str()), c.expected)
        << ssh_get_error(session.get());
  }
}

TEST(TestSshdTest, PresentsTheReportedHostKey) {
  const TestSshd& sshd = TestSshd::Shared();
  SshSession session = ConnectSsh(sshd, sshd.User());
  ASSERT_TRUE(session);
  ssh_key key = nullptr;
  ASSERT_EQ(ssh_get_server_publickey(session.get(), &key), SSH_OK);
  unsigned char* hash = nullptr;
  size_t hashLength = 0;
  ASSERT_EQ(ssh_get_publickey_hash(key, SSH_PUBLICKEY_HASH_SHA256, &hash, &hashLength), 0);
  // Formatted as "SHA256:<base64>", the same form HostKeyFingerprint() holds.
  char* fingerprint = ssh_get_fingerprint_hash(SSH_PUBLICKEY_HASH_SHA256, hash, hashLength);

  EXPECT_EQ(std::string(fingerprint), sshd.HostKeyFingerprint());
  EXPECT_EQ(std::string(ssh_key_type_to_char(ssh_key_type(key))), sshd.HostKeyType());
  // The shared server uses the default options, so its key is Ed25519.
  EXPECT_EQ(sshd.HostKeyType(), "ssh-ed25519");

  ssh_string_free_char(fingerprint);
  ssh_clean_pubkey_hash(&hash);
  ssh_key_free(key);
}

// The old-server kinds offer their one algorithm and nothing stronger.
// Debian 12's OpenSSH still serves DSA host keys; its libssh no longer
// speaks "ssh-dss" at all.
TEST(TestSshdTest, OldServerKindsOfferOnlyTheirAlgorithm) {
  const struct {
    SshdHostKey key;
    std::string keyType;
    std::string acceptedBy;  // host key algorithms a client must offer; empty: none works
  } cases[] = {
      {SshdHostKey::RsaSha1, "ssh-rsa", "ssh-rsa"},
      {SshdHostKey::Dsa, "ssh-dss", ""},
  };
  // Only modern algorithms, none of them ssh-rsa or ssh-dss, so connecting with this list alone
  // must fail.
  const std::string modern =
      "ssh-ed25519,ecdsa-sha2-nistp256,ecdsa-sha2-nistp384,ecdsa-sha2-nistp521,rsa-sha2-512,"
      "rsa-sha2-256";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keyType);
    // A private server for each key type, since the shared one has an Ed25519 key.
    TestSshd sshd({.hostKey = c.key});
    EXPECT_EQ(sshd.HostKeyType(), c.keyType);
    std::string error;
    EXPECT_FALSE(TryConnectSsh(sshd, sshd.User(), modern, error));
    // The negotiation error must name the server's single offer, for example "server [ssh-rsa]".
    EXPECT_NE(error.find("server [" + c.keyType + "]"), std::string::npos) << error;
    // An empty accepting list means the client library cannot use that algorithm at all, so only
    // the refusal is checked.
    if (c.acceptedBy.empty()) continue;
    // With ssh-rsa added to the client's list, connecting and logging in must now succeed.
    SshSession session = TryConnectSsh(sshd, sshd.User(), modern + "," + c.acceptedBy, error);
    ASSERT_TRUE(session) << error;
    ssh_key key = nullptr;
    ASSERT_EQ(ssh_get_server_publickey(session.get(), &key), SSH_OK);
    EXPECT_EQ(std::string(ssh_key_type_to_char(ssh_key_type(key))), c.keyType);
    ssh_key_free(key);
    EXPECT_EQ(ssh_userauth_password(session.get(), nullptr, sshd.Password().c_str()),
              SSH_AUTH_SUCCESS);
  }
}

// The account's password works only while a test sshd needs it: once the
// last one stops, the account cannot log in anywhere. An account of its own,
// so that test binaries running meanwhile keep theirs.
TEST(TestSshdTest, PasswordLoginEndsWithTheLastServer) {
  const std::string user = "larkspan_ssh_end";
  struct RemoveAccount {
    std::string user;
    // Runs on every exit from the test, including a failed ASSERT, so the account made for this
    // test is deleted; userdel's status and output are ignored.
    ~RemoveAccount() {
      [[maybe_unused]] const int status =
          std::system(("userdel -r " + user + " > /dev/null 2>&1").c_str());
    }
  } removeAccount{user};
  const auto passwordLocked = [&] {
    const spwd* entry = getspnam(user.c_str());
    if (!entry) ADD_FAILURE() << "no shadow entry for " << user;
    // A shadow hash starting with '!' is a locked password.
    return entry && entry->sp_pwdp[0] == '!';
  };

  // Two servers share the account, so locking must wait until both have stopped.
  std::optional<TestSshd> first(std::in_place, SshdOptions{.user = user});
  std::optional<TestSshd> second(std::in_place, SshdOptions{.user = user});
  EXPECT_FALSE(passwordLocked());
  first.reset();
  EXPECT_FALSE(passwordLocked()) << "locked while a server still runs";
  SshSession session = ConnectSsh(*second, user);
  ASSERT_TRUE(session);
  EXPECT_EQ(ssh_userauth_password(session.get(), nullptr, second->Password().c_str()),
            SSH_AUTH_SUCCESS);
  // The session is closed before the last server stops.
  session.reset();
  second.reset();
  // Stopping the last server locks the account.
  EXPECT_TRUE(passwordLocked());

  // The next start lets the account in again.
  TestSshd again({.user = user});
  EXPECT_FALSE(passwordLocked());
}

TEST(TestSshdTest, RunsCommandsAsTheTestUser) {
  const TestSshd& sshd = TestSshd::Shared();
  SshSession session = LogIn(sshd);
  ASSERT_TRUE(session);
  SshChannel channel(ssh_channel_new(session.get()), &ssh_channel_free);
  ASSERT_EQ(ssh_channel_open_session(channel.get()), SSH_OK) << ssh_get_error(session.get());
  ASSERT_EQ(ssh_channel_request_exec(channel.get(), "id -un"), SSH_OK)
      << ssh_get_error(session.get());
  // id -un prints the login name and a newline, which shows the command ran as User().
  EXPECT_EQ(ReadChannel(channel.get(), 100), sshd.User() + "\n");
}

TEST(TestSshdTest, ForwardsTcpToTheMariaDbServer) {
  const TestSshd& sshd = TestSshd::Shared();
  const TestMariaDb& db = TestMariaDb::Shared();
  SshSession session = LogIn(sshd);
  ASSERT_TRUE(session);
  SshChannel channel(ssh_channel_new(session.get()), &ssh_channel_free);
  // Asks sshd to open a TCP connection to MariaDB. The originating address and port 40000 are only
  // reported to the server; nothing binds them.
  ASSERT_EQ(
      ssh_channel_open_forward(channel.get(), db.Host().c_str(), db.Port(), "127.0.0.1", 40000),
      SSH_OK)
      << ssh_get_error(session.get());
  // The server speaks first: its greeting names the server version.
  EXPECT_NE(ReadChannel(channel.get(), 20).find("MariaDB"), std::string::npos);
}

// ---------------------------------------------------------------- SQL Server stand-in

std::string OdbcDiagnostics(SQLSMALLINT type, SQLHANDLE handle) {
  std::string text;
  SQLCHAR state[6];
  SQLCHAR message[512];
  SQLINTEGER native = 0;
  SQLSMALLINT length = 0;
  // Collects records 1, 2 and so on until SQLGetDiagRec stops returning SQL_SUCCESS, one
  // "SQLSTATE: message" line for each.
  for (SQLSMALLINT i = 1; SQLGetDiagRec(type, handle, i, state, &native, message, sizeof message,
                                        &length) == SQL_SUCCESS;
       ++i) {
    text += std::string(reinterpret_cast<char*>(state)) + ": " + reinterpret_cast<char*>(message) +
            "\n";
  }
  return text;
}

class OdbcConnection {
 public:
  // Allocates the environment, selects ODBC 3 behaviour, then allocates the connection handle from
  // it with a 10 s login timeout.
  OdbcConnection() {
    SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env_);
    SQLSetEnvAttr(env_, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLAllocHandle(SQL_HANDLE_DBC, env_, &dbc_);
    SQLSetConnectAttr(dbc_, SQL_ATTR_LOGIN_TIMEOUT, reinterpret_cast<SQLPOINTER>(10), 0);
  }
  OdbcConnection(const OdbcConnection&) = delete;
  OdbcConnection& operator=(const OdbcConnection&) = delete;
  // Disconnects only after a successful Connect, then frees the connection before the environment
  // it came from.
  ~OdbcConnection() {
    if (connected_) SQLDisconnect(dbc_);
    SQLFreeHandle(SQL_HANDLE_DBC, dbc_);
    SQLFreeHandle(SQL_HANDLE_ENV, env_);
  }

  // Empty on success, else the driver's diagnostics.
  std::string Connect(const std::string& connectionString) {
    SQLCHAR out[1024];
    SQLSMALLINT outLength = 0;
    const SQLRETURN rc = SQLDriverConnect(
        dbc_, nullptr, reinterpret_cast<SQLCHAR*>(const_cast<char*>(connectionString.c_str())),
        SQL_NTS, out, sizeof out, &outLength, SQL_DRIVER_NOPROMPT);
    // SQL_SUCCEEDED also accepts SQL_SUCCESS_WITH_INFO.
    connected_ = SQL_SUCCEEDED(rc);
    return connected_ ? "" : "SQLDriverConnect failed: " + OdbcDiagnostics(SQL_HANDLE_DBC, dbc_);
  }

  // The first column of the first row, as text.
  std::string QueryValue(const std::string& sql) {
    SQLHSTMT stmt = SQL_NULL_HSTMT;
    SQLAllocHandle(SQL_HANDLE_STMT, dbc_, &stmt);
    std::string value;
    if (!SQL_SUCCEEDED(SQLExecDirect(
            stmt, reinterpret_cast<SQLCHAR*>(const_cast<char*>(sql.c_str())), SQL_NTS))) {
      value = "error: " + OdbcDiagnostics(SQL_HANDLE_STMT, stmt);
    } else if (!SQL_SUCCEEDED(SQLFetch(stmt))) {
      value = "no row: " + OdbcDiagnostics(SQL_HANDLE_STMT, stmt);
    } else {
      SQLCHAR buffer[256];
      SQLLEN length = 0;
      // Reads column 1 as text into a 256-byte buffer; longer values are cut short by the driver.
      SQLGetData(stmt, 1, SQL_C_CHAR, buffer, sizeof buffer, &length);
      // SQL_NULL_DATA in length marks a NULL value.
      value = length == SQL_NULL_DATA ? "NULL" : reinterpret_cast<char*>(buffer);
    }
    SQLFreeHandle(SQL_HANDLE_STMT, stmt);
    return value;
  }

 private:
  SQLHENV env_ = SQL_NULL_HENV;
  SQLHDBC dbc_ = SQL_NULL_HDBC;
  bool connected_ = false;
};

std::string StandInConnectionString(const TestMsSqlStandIn& server, const std::string& password,
                                    const std::string& tdsVersion) {
  return "Driver=FreeTDS;Server=" + server.Host() + ";Port=" + std::to_string(server.Port()) +
         ";TDS_Version=" + tdsVersion + ";UID=" + server.User() + ";PWD=" + password +
         ";Database=master;ClientCharset=UTF-8";
}

TEST(TestMsSqlStandInTest, AnswersSelectOneThroughFreeTds) {
  struct Case {
    std::string what;
    // Points at Shared or SharedVersion2000, so each case fetches its own instance.
    TestMsSqlStandIn& (*server)();
    std::string tdsVersion;
  };
  const std::vector<Case> cases = {
      {"default", &TestMsSqlStandIn::Shared, "7.4"},
      // The stand-in speaks TDS 7.4 in either mode; only its version texts
      // and catalog change. (The product always asks for 7.4.)
      {"--version-2000", &TestMsSqlStandIn::SharedVersion2000, "7.4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TestMsSqlStandIn& server = c.server();
    ReportStartup("SQL Server stand-in (" + c.what + ")", server.StartupTime());
    OdbcConnection odbc;
    ASSERT_EQ(odbc.Connect(StandInConnectionString(server, server.Password(), c.tdsVersion)), "");
    EXPECT_EQ(odbc.QueryValue("select 1"), "1");
  }
}

TEST(TestMsSqlStandInTest, RefusesAWrongPassword) {
  const TestMsSqlStandIn& server = TestMsSqlStandIn::Shared();
  // The right password works, so the refusal below is about the password.
  ASSERT_EQ(OdbcConnection().Connect(StandInConnectionString(server, server.Password(), "7.4")),
            "");
  const std::string refusal =
      OdbcConnection().Connect(StandInConnectionString(server, server.Password() + "x", "7.4"));
  // The driver's diagnostics must carry the server's "Login failed" text.
  EXPECT_NE(refusal.find("Login failed"), std::string::npos) << refusal;
}

// ---------------------------------------------------------------- test-servers.sh

// Runs the script to its end; its output goes to `log`.
std::string RunTestServersScript(const std::string& action, const std::filesystem::path& stateDir,
                                 const std::filesystem::path& log) {
  // Runs test-servers.sh under bash with the action and state folder, sending both output streams
  // to log.
  detail::ChildProcess child = detail::ChildProcess::Start(
      {.argv = {"/bin/bash", (detail::SourceDir() / "tests/support/test-servers.sh").string(),
                action, stateDir.string()},
       .stdoutPath = log,
       .stderrPath = log});
  std::optional<std::string> ending;
  while (!(ending = child.Ended())) std::this_thread::sleep_for(10ms);
  return *ending;
}

// "export NAME=value" lines of servers.env, the values of *_PASSWORD.
std::vector<std::string> PasswordsIn(const std::filesystem::path& envFile) {
  std::vector<std::string> passwords;
  std::ifstream in(envFile);
  std::string line;
  // Captures everything after '=' for any exported name ending in _PASSWORD, as written, with no
  // shell unquoting.
  const std::regex password("^export [A-Z_]*_PASSWORD=(.+)$");
  std::smatch found;
  while (std::getline(in, line)) {
    if (std::regex_match(line, found, password)) passwords.push_back(found[1]);
  }
  return passwords;
}

std::string FileText(const std::filesystem::path& path) {
  // Binary mode returns the bytes unchanged, so the password search also works on files that are
  // not text.
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The env file and every other file the servers leave that holds a password
// are for their owner only.
TEST(TestServersScriptTest, SecretsAreReadableByTheOwnerOnly) {
  const detail::RunDir folder("servers-script");
  const std::filesystem::path state = folder.Path() / "state";
  const std::filesystem::path log = folder.Path() / "script.log";
  ASSERT_EQ(RunTestServersScript("start", state, log), "exited with status 0") << FileText(log);
  // Stops the servers on every exit from the test, including a failed ASSERT.
  struct Stop {
    std::filesystem::path state, log;
    ~Stop() { RunTestServersScript("stop", state, log); }
  } stop{state, log};

  const std::filesystem::path env = state / "servers.env";
  struct stat info {};
  ASSERT_EQ(::stat(env.c_str(), &info), 0);
  // 07777 keeps the permission bits plus setuid, setgid and sticky, so exactly 0600 is required.
  EXPECT_EQ(info.st_mode & 07777, 0600u);
  const std::vector<std::string> passwords = PasswordsIn(env);
  // servers.env must hold exactly three passwords.
  ASSERT_EQ(passwords.size(), 3u) << FileText(env);

  int secretFiles = 0;
  // Every regular file under the state folder that contains any of the passwords is checked.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(state)) {
    if (!entry.is_regular_file()) continue;
    const std::string text = FileText(entry.path());
    bool holdsPassword = false;
    for (const std::string& password : passwords) {
      holdsPassword = holdsPassword || text.find(password) != std::string::npos;
    }
    if (!holdsPassword) continue;
    ++secretFiles;
    ASSERT_EQ(::stat(entry.path().c_str(), &info), 0);
    // 077 selects the group and other permission bits, which must all be clear.
    EXPECT_EQ(info.st_mode & 077, 0u) << entry.path() << " is readable by others";
  }
  // At least two such files must exist, so the check cannot pass by finding none.
  EXPECT_GE(secretFiles, 2) << "servers.env and MariaDB's init file";
}

}  // namespace
}  // namespace larkspan::testsupport
