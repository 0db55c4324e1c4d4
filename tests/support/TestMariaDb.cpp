/*
 * Starts MariaDB for tests by running tests/support/mariadb-server.sh with the run folder, port,
 * database, user and both passwords. The server counts as ready only when the test user's SELECT 1
 * over TCP returns 1. The start is wrapped in StartOnFreePort, so a port lost to another process
 * leads to a fresh ServerRun on a new port, for up to five attempts. Shared hands out one instance
 * per binary through SharedServer. Stop and destruction release the ServerRun, which stops the
 * process and removes its folder.
 */
#include <errmsg.h>
#include <mysql.h>
#include <sys/un.h>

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

using Connection = std::unique_ptr<MYSQL, decltype(&mysql_close)>;

// Ready means the test user's query answered over TCP. "mariadb-admin ping"
// also reports success when the login is refused, which would hide a broken
// account setup until the first real test.
bool AnswersQuery(int port, const std::string& user, const std::string& password,
                  const std::string& database) {
  // The unique_ptr closes the handle on every return and throw.
  Connection mysql(mysql_init(nullptr), &mysql_close);
  if (!mysql) throw detail::ProbeFailure("mysql_init failed");
  // Short timeouts bound how long one probe call can block the polling loop.
  const unsigned int connectTimeout = 2;
  const unsigned int readTimeout = 5;
  mysql_options(mysql.get(), MYSQL_OPT_CONNECT_TIMEOUT, &connectTimeout);
  mysql_options(mysql.get(), MYSQL_OPT_READ_TIMEOUT, &readTimeout);
  if (mysql_real_connect(mysql.get(), "127.0.0.1", user.c_str(), password.c_str(), database.c_str(),
                         static_cast<unsigned int>(port), nullptr, 0) == nullptr) {
    // Errors meaning nothing is listening yet, or the connection dropped, return false so polling
    // goes on. Any other error, such as access denied, throws ProbeFailure and ends the wait at
    // once.
    switch (mysql_errno(mysql.get())) {
      case CR_CONNECTION_ERROR:
      case CR_CONN_HOST_ERROR:
      case CR_SERVER_GONE_ERROR:
      case CR_SERVER_LOST:
        return false;  // not listening yet
      default:
        // The init file has run before the first connection is accepted, so
        // a refusal will not go away by waiting.
        throw detail::ProbeFailure("login as " + user +
                                   " over TCP failed: " + mysql_error(mysql.get()));
    }
  }
  if (mysql_query(mysql.get(), "SELECT 1") != 0) {
    throw detail::ProbeFailure(std::string("SELECT 1 failed: ") + mysql_error(mysql.get()));
  }
  std::unique_ptr<MYSQL_RES, decltype(&mysql_free_result)> result(mysql_store_result(mysql.get()),
                                                                  &mysql_free_result);
  // A missing result, a missing row, a NULL value or anything other than "1" fails the probe.
  MYSQL_ROW row = result ? mysql_fetch_row(result.get()) : nullptr;
  if (row == nullptr || row[0] == nullptr || std::string(row[0]) != "1") {
    throw detail::ProbeFailure("SELECT 1 did not return 1");
  }
  return true;
}

}  // namespace

TestMariaDb& TestMariaDb::Shared() {
  static detail::SharedServer<TestMariaDb> shared;
  return shared.Get();
}

TestMariaDb::TestMariaDb()
    : password_(detail::RandomToken(24)), rootPassword_(detail::RandomToken(24)) {
  const Clock::time_point started = Clock::now();
  const std::filesystem::path script = detail::SourceDir() / "tests/support/mariadb-server.sh";

  // port_ and socket_ are set only after readiness, so a failed attempt never leaves them pointing
  // at a dead server.
  run_ = detail::StartOnFreePort([&](int port) {
    // Each attempt gets a new ServerRun and so its own folder. A throw unwinds run, which stops
    // that attempt's process and removes its folder.
    auto run = std::make_unique<detail::ServerRun>("MariaDB", "mariadb");
    // mariadb-server.sh puts the socket here.
    const std::filesystem::path socket = run->Dir() / "mysqld.sock";
    // The >= leaves room for the terminating NUL in the fixed-size sun_path, so a deep TMPDIR is
    // rejected up front instead of failing inside the server.
    if (socket.string().size() >= sizeof(sockaddr_un::sun_path)) {
      throw ServerStartError("MariaDB: socket path " + socket.string() +
                             " is too long; set TMPDIR to a shorter folder");
    }
    run->Launch({.argv = {"/bin/bash", script.string(), run->Dir().string(), std::to_string(port),
                          database_, user_, password_, rootPassword_}});
    run->WaitUntilReady(kStartTimeout,
                        [&] { return AnswersQuery(port, user_, password_, database_); });
    port_ = port;
    socket_ = socket;
    return run;
  });
  // The time covers all attempts, including the port tries that failed.
  startupTime_ = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started);
}

TestMariaDb::~TestMariaDb() = default;

pid_t TestMariaDb::Pid() const { return run_ ? run_->Pid() : -1; }

// Destroying the ServerRun stops the process and removes the folder; the setting fields stay as
// they were, and Pid() then returns -1.
void TestMariaDb::Stop() { run_.reset(); }

}  // namespace larkspan::testsupport
