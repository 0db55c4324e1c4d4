/*
 * Runs database logons end to end against test servers: a shared MariaDB, a private one where a
 * test stops its server, sshd instances for tunnels, and an SQL Server test server. Logons come
 * from command-line parameters, from INI sections written by WriteMysqlSection or an option's
 * SaveToIni, and from entries stored with SaveToRegistry, and each is then checked by running
 * queries through its connection. Error texts are caught as exceptions or captured through
 * SetErrorDialog; they must name the database and the cause but never a password. The SSH key
 * confirmer and the error dialog are set through static and free setters, so TearDown clears both
 * after every test, and each test gets its own user folders.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "core/UErrorDialog.h"
#include "common/TempFolder.h"
#include "db/UDBObjectFactory.h"
#include "db/UPasswordCipher.h"
#include "db/mssql/UMsSqlDBClassInit.h"
#include "db/mssql/UMsSqlDBLogonOption.h"
#include "db/mysql/UMysqlDBClassInit.h"
#include "db/mysql/UMysqlDBLogonOption.h"
#include "platform/FileUtil.h"
#include "platform/IniFile.h"
#include "platform/data/Query.h"
#include "support/TestServers.h"

namespace larkspan {
namespace {

using testsupport::TestMariaDb;
using testsupport::TestMsSqlStandIn;
using testsupport::TestSshd;

// Returns the first field of the current row after Open, so the query must yield at least one row.
std::string QueryValue(data::TConnection& connection, const std::string& sql) {
  data::TQuery query(connection);
  query.SetSQL(sql);
  query.Open();
  return query.Field(0).AsString();
}

template <class Condition>
bool Eventually(Condition condition) {
  // Polls every 10 ms and gives up after 10 s, returning false so that the caller's ASSERT reports
  // the timeout.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

// Another program listening on a local port (as one may, on a port a tunnel
// gave up); it never answers, and tells whether anyone connected.
class TPortSquatter {
 public:
  // The socket is non-blocking so that accept in SomeoneConnected returns at once. SO_REUSEADDR
  // lets it bind a port the tunnel has just given up, which may still hold connections in
  // TIME_WAIT.
  explicit TPortSquatter(int port)
      : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0)) {
    const int on = 1;
    ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    // Listening is true only when both bind and listen succeed on the loopback port; the backlog
    // is 4.
    listening_ = ::bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
                 ::listen(fd_, 4) == 0;
  }
  ~TPortSquatter() { ::close(fd_); }
  // The squatter owns its descriptor, so copying is refused, since a copy would close it a second
  // time.
  TPortSquatter(const TPortSquatter&) = delete;
  TPortSquatter& operator=(const TPortSquatter&) = delete;

  bool Listening() const { return listening_; }
  // The kernel completes a client's TCP handshake into the backlog without any accept, so an
  // earlier logon sent here is still queued. With nothing pending, the non-blocking accept fails
  // and this returns false at once.
  bool SomeoneConnected() const {
    const int accepted = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (accepted < 0) return false;
    ::close(accepted);
    return true;
  }

 private:
  int fd_;
  bool listening_ = false;
};

class DBLogonTest : public ::testing::Test {
protected:
  // Both kinds' classes are registered once for the whole suite, before any factory or logon
  // creates one.
  static void SetUpTestSuite() {
    RegisterMsSqlDBClasses();
    RegisterMysqlDBClasses();
  }
  void SetUp() override { ResetPasswordPassPhrase(); }
  // Clearing these static hooks keeps one test's accept-all confirmer or capturing dialog out of
  // the next test.
  void TearDown() override {
    TSSHConnection::SetDefaultConfirmServerKey(nullptr);
    SetErrorDialog(nullptr);
  }

  // A TargetDB section for the shared MariaDB, optionally through an sshd
  // (the shared one unless given).
  std::string WriteMysqlSection(bool useSsh, const std::string& sshPassword = "",
                                const TestSshd* throughSshd = nullptr) {
    const auto& db = TestMariaDb::Shared();
    TMysqlDBLogonOption option;
    option.Server = "db-name-not-used-through-the-tunnel";
    if (!useSsh) option.Server = db.Host();
    option.Port = std::to_string(db.Port());
    option.Database = db.Database();
    option.Username = db.User();
    option.Password = db.Password();
    option.UseUnicode = "True";
    option.UseSSH = useSsh;
    if (useSsh) {
      const auto& sshd = throughSshd ? *throughSshd : TestSshd::Shared();
      option.SSHOption.SSHHost = sshd.Host();
      option.SSHOption.SSHPort = sshd.Port();
      option.SSHOption.SSHUserName = sshd.User();
      // An empty sshPassword means the sshd's real password; any other text produces a logon with
      // a wrong SSH password.
      option.SSHOption.SSHPassword = sshPassword.empty() ? sshd.Password() : sshPassword;
    }
    // Every call writes the same file in the test's own root and replaces its TargetDB section.
    const std::string file = folders_.Root() + "/session.uld";
    option.SaveToIni(file, "TargetDB");
    return file;
  }

  test::IsolatedUserFolders folders_;
};

TEST_F(DBLogonTest, MysqlFromParametersIniAndStoredEntry) {
  const auto& db = TestMariaDb::Shared();
  {
    TDBObjectFactory factory("Mysql");
    // Parameter names may carry the kind's prefix, as mysql_server does, or not, as password and
    // database do.
    EXPECT_TRUE(factory.GetDBLogon().LogonByParams(
        {"mysql_server=" + db.Host(), "mysql_port=" + std::to_string(db.Port()),
         "mysql_username=" + db.User(), "password=" + db.Password(), "database=" + db.Database()}));
    EXPECT_EQ(QueryValue(factory.GetConnection(), "select 1"), "1");
    // The connection name is user@host:port:database.
    EXPECT_EQ(factory.GetDBLogon().GetConnectionName(),
              db.User() + "@" + db.Host() + ":" + std::to_string(db.Port()) + ":" + db.Database());
    EXPECT_EQ(factory.GetDBDictionary().GetDatabaseName(), db.Database());
  }
  {
    TDBObjectFactory factory("Mysql");
    EXPECT_TRUE(factory.GetDBLogon().LogonByIni(WriteMysqlSection(false), "TargetDB"));
    EXPECT_TRUE(factory.GetDBLogon().CheckConnection());
    // SavePassword is set before SaveToRegistry so that the stored entry can log on without
    // asking. The factory's scope ends before the entry is read back.
    factory.GetDBLogon().GetLogonOption().SavePassword = true;
    factory.GetDBLogon().GetLogonOption().SaveToRegistry("stored");
  }
  // The logon accepts the display name MySQL as well as the kind Mysql.
  TDBLogon logon("MySQL");
  EXPECT_TRUE(logon.LogonByRegistry("stored"));
  EXPECT_EQ(QueryValue(logon.GetConnection(), "select database()"), db.Database());
  logon.Disconnect();
  EXPECT_FALSE(logon.IsConnected());
}

TEST_F(DBLogonTest, MysqlThroughTheSshTunnel) {
  // Every host key is accepted here; the failure test shows that without a confirmer an unknown
  // key stops the logon.
  TSSHConnection::SetDefaultConfirmServerKey([](const std::string&) { return true; });
  TDBObjectFactory factory("Mysql");
  TDBLogon& logon = factory.GetDBLogon();
  ASSERT_TRUE(logon.LogonByIni(WriteMysqlSection(true), "TargetDB"));
  EXPECT_TRUE(logon.GetSSHConnection().Active());
  EXPECT_EQ(logon.GetConnection().Server, "127.0.0.1");
  EXPECT_EQ(logon.GetConnection().Port, logon.GetSSHConnection().LocalPort);
  EXPECT_EQ(QueryValue(logon.GetConnection(), "select 42"), "42");
  EXPECT_GE(logon.GetSSHConnection().ForwardedConnectionCount(), 1u);
  EXPECT_TRUE(logon.GetConnectionName().starts_with("SSH " + TestMariaDb::Shared().User() + "@127.0.0.1:"));
  logon.Disconnect();
  // Disconnect closes the tunnel as well.
  EXPECT_FALSE(logon.GetSSHConnection().Active());
}

TEST_F(DBLogonTest, FailuresCarryTheDatabaseAndTheCauseButNoPassword) {
  const auto& db = TestMariaDb::Shared();
  TDBLogon logon("Mysql");
  try {
    logon.LogonByParams({"mysql_server=" + db.Host(), "mysql_port=" + std::to_string(db.Port()),
                         "mysql_username=" + db.User(), "password=Wr0ng'pass", "database=" + db.Database()});
    FAIL();
  } catch (const std::runtime_error& e) {
    const std::string message = e.what();
    // The message names the route ("cmd" or "ini"), the database and the server's cause; the wrong
    // password, quote included, must not appear in it.
    EXPECT_TRUE(message.starts_with("Can not via cmd login database " + db.Database() + ". Access denied"))
        << message;
    EXPECT_EQ(message.find("Wr0ng'pass"), std::string::npos);
  }

  // An unknown host key in an unattended run: nobody can be asked.
  try {
    // No confirmer is set at this point, so the unknown host key cannot be accepted and the logon
    // fails at the SSH step.
    logon.LogonByIni(WriteMysqlSection(true), "TargetDB");
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_TRUE(std::string(e.what()).starts_with("Can not via ini login database " + db.Database() +
                                                  ". At SSH connect: "))
        << e.what();
  }

  // With every key accepted, a wrong SSH password fails at the same step, and the message must not
  // contain that password.
  TSSHConnection::SetDefaultConfirmServerKey([](const std::string&) { return true; });
  try {
    logon.LogonByIni(WriteMysqlSection(true, "not-the-ssh-password"), "TargetDB");
    FAIL();
  } catch (const std::runtime_error& e) {
    const std::string message = e.what();
    EXPECT_TRUE(message.starts_with("Can not via ini login database " + db.Database() + ". At SSH connect: "))
        << message;
    EXPECT_EQ(message.find("not-the-ssh-password"), std::string::npos);
  }
}

TEST_F(DBLogonTest, CheckConnectionReconnectsAndReportsADeadServer) {
  // A private server is used because the test stops it, and the shared server must stay up for the
  // other tests.
  TestMariaDb private_server;
  std::vector<std::string> shown;
  SetErrorDialog([&](const std::string& text) { shown.push_back(text); });
  TDBLogon logon("Mysql");
  ASSERT_TRUE(logon.LogonByParams({"server=" + private_server.Host(),
                                   "port=" + std::to_string(private_server.Port()),
                                   "username=" + private_server.User(),
                                   "password=" + private_server.Password(),
                                   "database=" + private_server.Database()}));
  // A connection closed behind our back is reopened.
  logon.GetConnection().Close();
  // CheckConnection reopens a connection that was closed on the client side and shows nothing.
  EXPECT_TRUE(logon.CheckConnection());
  EXPECT_TRUE(shown.empty());

  private_server.Stop();
  // IsConnected keeps the last known state, so only CheckConnection finds the dead server; it must
  // show exactly one message, and that message must not contain the password.
  EXPECT_TRUE(logon.IsConnected()) << "still marked open";
  EXPECT_FALSE(logon.CheckConnection());
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].find(private_server.Password()), std::string::npos);
}

// AfterConnect (which raises the server's global max_allowed_packet) follows
// logons from the command line and from an INI section, not the logon
// dialog's saved entries.
TEST_F(DBLogonTest, AfterConnectRunsAfterCommandLineAndIniLogonsOnly) {
  const auto& db = TestMariaDb::Shared();
  // Raising a global server variable needs an administrative account, so these logons use root.
  // SavePassword lets the saved entry connect as well.
  TMysqlDBLogonOption root;
  root.Server = db.Host();
  root.Port = std::to_string(db.Port());
  root.Database = db.Database();
  root.Username = db.RootUser();
  root.Password = db.RootPassword();
  root.SavePassword = true;
  const std::string file = folders_.Root() + "/root.uld";
  root.SaveToIni(file, "TargetDB");
  root.SaveToRegistry("root entry");

  // A separate admin connection sets and reads the global value apart from the logon under test,
  // and at the end it restores the value it read first.
  data::TConnection admin("MySQL");
  admin.Server = db.Host();
  admin.Port = db.Port();
  admin.Username = db.RootUser();
  admin.Password = db.RootPassword();
  admin.Open();
  const std::string before = QueryValue(admin, "select @@global.max_allowed_packet");
  // 16777216 is 16 MiB and 524288000 is 500 MiB.
  const std::string low = "16777216", raised = "524288000";

  const struct {
    std::string what;
    std::function<bool(TDBLogon&)> logOn;
    std::string packetAfter;
  } cases[] = {
      {"command line",
       [&](TDBLogon& logon) {
         return logon.LogonByParams({"server=" + db.Host(), "port=" + std::to_string(db.Port()),
                                     "username=" + db.RootUser(), "password=" + db.RootPassword(),
                                     "database=" + db.Database()});
       },
       raised},
      {"INI section", [&](TDBLogon& logon) { return logon.LogonByIni(file, "TargetDB"); }, raised},
      {"saved entry", [&](TDBLogon& logon) { return logon.LogonByRegistry("root entry"); }, low},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The value is reset before each logon, so the value read afterwards comes from this case's
    // logon alone and not from a raise in an earlier case.
    admin.ExecSQL("set global max_allowed_packet = " + low);
    TDBLogon logon("Mysql");
    ASSERT_TRUE(c.logOn(logon));
    EXPECT_EQ(QueryValue(admin, "select @@global.max_allowed_packet"), c.packetAfter);
    // This confirms that each route logged on as root from the loopback address.
    EXPECT_EQ(QueryValue(logon.GetConnection(), "select current_user()"),
              db.RootUser() + "@127.0.0.1");
  }
  admin.ExecSQL("set global max_allowed_packet = " + before);
}

// A tunnelled logon whose tunnel dropped reconnects only through a tunnel
// opened anew, its server key checked again, or fails saying the tunnel is
// down. It never sends the database logon to whatever now listens on the
// tunnel's old local port.
TEST_F(DBLogonTest, CheckConnectionOfATunnelledLogonReopensTheTunnelOrSaysItIsDown) {
  // Each case gets its own sshd, so stopping it or changing its key affects that case alone. An
  // empty failure list means the check must reconnect.
  const struct {
    std::string what;
    bool stopServer;
    bool replaceKnownKey;
    std::vector<std::string> failure;  // parts of the message shown; empty: reconnects
  } cases[] = {
      {"the SSH server is still up", false, false, {}},
      {"the SSH server is down", true, false, {"SSH tunnel", "is down", "Cannot connect"}},
      {"the SSH server's key changed", false, true, {"SSH tunnel", "is down", "has changed"}},
  };
  TSSHConnection::SetDefaultConfirmServerKey([](const std::string&) { return true; });
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TestSshd sshd;
    std::vector<std::string> shown;
    SetErrorDialog([&](const std::string& text) { shown.push_back(text); });
    TDBLogon logon("Mysql");
    TSSHConnection& tunnel = logon.GetSSHConnection();
    // Clearing the file is needed because a stored key from the earlier case's sshd would not
    // match; as the key-changed case shows, a mismatch fails even when every new key is accepted.
    WriteFileAtomically(tunnel.KnownKeysFileName(), "");  // each row has a server of its own
    ASSERT_TRUE(logon.LogonByIni(WriteMysqlSection(true, "", &sshd), "TargetDB"));
    // The old port and the forwarded count are kept to tell a new tunnel from the old one and to
    // see whether anything was forwarded.
    const int oldPort = tunnel.LocalPort;
    const std::uint64_t forwarded = tunnel.ForwardedConnectionCount();

    // Dropping the sessions ends the tunnel; a count above zero proves there was a session to
    // drop.
    ASSERT_GT(sshd.DropSessions(), 0);
    if (c.stopServer) sshd.Stop();
    if (c.replaceKnownKey) {
      WriteFileAtomically(tunnel.KnownKeysFileName(),
                          "127.0.0.1 ssh-ed25519 "
                          "AAAAC3NzaC1lZDI1NTE5AAAAIJdD7y3aLq7Fo9Ks6a4ZvLzEJJHb0c8J0QjYQw7iQ2mX\n");
    }
    // The test waits until the tunnel has noticed the drop before taking over its port.
    ASSERT_TRUE(Eventually([&] { return !tunnel.Active(); }));
    // The squatter takes the old local port, so any logon sent there would end up queued in its
    // backlog.
    const TPortSquatter squatter(oldPort);
    ASSERT_TRUE(squatter.Listening());

    const bool works = logon.CheckConnection();
    EXPECT_FALSE(squatter.SomeoneConnected()) << "the logon went to the old local port";
    if (c.failure.empty()) {
      EXPECT_TRUE(works);
      // The streamed text is built only when the check fails, which is when shown is non-empty, so
      // front() has an element.
      EXPECT_TRUE(shown.empty()) << shown.front();
      EXPECT_TRUE(tunnel.Active());
      // A reopened tunnel gets a new local port, and the connection must follow it.
      EXPECT_NE(tunnel.LocalPort, oldPort);
      EXPECT_EQ(logon.GetConnection().Port, tunnel.LocalPort);
      EXPECT_EQ(QueryValue(logon.GetConnection(), "select 42"), "42");
      EXPECT_GT(tunnel.ForwardedConnectionCount(), forwarded);
    } else {
      EXPECT_FALSE(works);
      EXPECT_FALSE(tunnel.Active());
      // An unchanged forwarded count shows that nothing was sent through a tunnel.
      EXPECT_EQ(tunnel.ForwardedConnectionCount(), forwarded);
      ASSERT_EQ(shown.size(), 1u);
      for (const std::string& part : c.failure) {
        EXPECT_NE(shown[0].find(part), std::string::npos) << "no \"" << part << "\" in " << shown[0];
      }
      // The shown message must not include the SSH password.
      EXPECT_EQ(shown[0].find(sshd.Password()), std::string::npos);
    }
  }
}

TEST_F(DBLogonTest, SqlServerStandInFromParametersAndIniWithBothAuthenticationTexts) {
  const auto& server = TestMsSqlStandIn::Shared();
  {
    TDBObjectFactory factory("MsSql");
    // SQL Server parameters carry the mssql_ prefix, and mssql_auth=server selects a server login.
    EXPECT_TRUE(factory.GetDBLogon().LogonByParams(
        {"mssql_server=" + server.Host(), "mssql_port=" + std::to_string(server.Port()),
         "mssql_username=" + server.User(), "mssql_password=" + server.Password(),
         "mssql_database=master", "mssql_auth=server"}));
    EXPECT_EQ(QueryValue(factory.GetConnection(), "select 1"), "1");
    EXPECT_TRUE(factory.GetDBLogon().CheckConnection());
    EXPECT_EQ(factory.GetDBDictionary().ClassName(), "TMsSqlDBDictionary");
  }
  const std::string file = folders_.Root() + "/session.uld";
  TMsSqlDBLogonOption option;
  option.Server = server.Host();
  option.Port = std::to_string(server.Port());
  option.Database = "master";
  option.Username = server.User();
  option.Password = server.Password();
  // The INI holds the long authentication text rather than the short parameter value.
  option.Authentication = "SQL Server Authentication";
  option.SaveToIni(file, "SourceDB");
  {
    TDBLogon logon("MsSql");
    EXPECT_TRUE(logon.LogonByIni(file, "SourceDB"));
    EXPECT_EQ(QueryValue(logon.GetConnection(), "select db_name()"), "master");
  }
  // Integrated logon sends no credentials; the stand-in knows only server
  // logins, so it refuses, and the failure says which database.
  TMyIniFile(file).WriteString("SourceDB", "Authentication", "Windows Authentication");
  TDBLogon logon("MsSql");
  try {
    logon.LogonByIni(file, "SourceDB");
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_TRUE(std::string(e.what()).starts_with("Can not via ini login database master. ")) << e.what();
  }
  // The INI section still holds Username, yet after the integrated attempt the connection's
  // Username is empty.
  EXPECT_TRUE(logon.GetConnection().Username.empty());
}

}  // namespace
}  // namespace larkspan
