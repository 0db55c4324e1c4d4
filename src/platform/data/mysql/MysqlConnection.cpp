#include "platform/data/mysql/MysqlConnection.h"

#include <mysql.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include "platform/FlagText.h"
#include "platform/data/mysql/MysqlDriver.h"
#include "platform/data/mysql/MysqlError.h"
#include "platform/data/mysql/MysqlLocalData.h"
#include "platform/data/mysql/MysqlMetaData.h"
#include "platform/data/mysql/MysqlStatement.h"

namespace larkspan::data {
namespace {

constexpr unsigned kConnectTimeoutSeconds = 15;
constexpr const char* kUseUnicodeOption = "UseUnicode";

using THandle = std::unique_ptr<MYSQL, decltype(&mysql_close)>;

// The client library turns keep-alive on with the system's timings (first
// probe after two hours of silence); a server host that vanished is noticed
// within about a minute instead.
void ProbeSilentPeer(MYSQL* mysql) {
  const my_socket socket = mysql_get_socket(mysql);
  if (socket == MARIADB_INVALID_SOCKET) return;
  const int on = 1, idleSeconds = 30, intervalSeconds = 10, probes = 3;
  ::setsockopt(socket, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on);
  ::setsockopt(socket, IPPROTO_TCP, TCP_KEEPIDLE, &idleSeconds, sizeof idleSeconds);
  ::setsockopt(socket, IPPROTO_TCP, TCP_KEEPINTVL, &intervalSeconds, sizeof intervalSeconds);
  ::setsockopt(socket, IPPROTO_TCP, TCP_KEEPCNT, &probes, sizeof probes);
}

THandle Connect(const TConnectionSettings& settings) {
  THandle handle(mysql_init(nullptr), &mysql_close);
  if (!handle) ThrowMysqlDriverError("Out of memory creating a MySQL connection");
  MYSQL* mysql = handle.get();
  // "localhost" means the local socket to the client library; the settings
  // name a TCP port, and SSH tunnels only forward TCP.
  const unsigned protocol = MYSQL_PROTOCOL_TCP;
  const my_bool off = 0;
  const my_bool on = 1;
  mysql_options(mysql, MYSQL_OPT_PROTOCOL, &protocol);
  mysql_options(mysql, MYSQL_SET_CHARSET_NAME, "utf8mb4");
  mysql_options(mysql, MYSQL_OPT_CONNECT_TIMEOUT, &kConnectTimeoutSeconds);
  if (settings.ReadTimeout > 0) {
    const auto readTimeout = static_cast<unsigned>(settings.ReadTimeout);
    mysql_options(mysql, MYSQL_OPT_READ_TIMEOUT, &readTimeout);
  }
  mysql_options(mysql, MYSQL_OPT_RECONNECT, &off);
  // Prepared-statement results rely on it to notice values longer than their buffers.
  mysql_options(mysql, MYSQL_REPORT_DATA_TRUNCATION, &on);
  // Bulk loads stream rows from memory; the installed callbacks serve
  // nothing else, so a server cannot ask for a client file.
  const unsigned localInfile = 1;
  mysql_options(mysql, MYSQL_OPT_LOCAL_INFILE, &localInfile);
  InstallLocalDataRefusal(mysql);

  const std::string server = settings.Server.empty() ? "localhost" : settings.Server;
  const char* database = settings.Database.empty() ? nullptr : settings.Database.c_str();
  // Procedures return their result sets followed by a status.
  if (mysql_real_connect(mysql, server.c_str(), settings.Username.c_str(), settings.Password.c_str(),
                         database, static_cast<unsigned>(settings.Port), nullptr,
                         CLIENT_MULTI_RESULTS) == nullptr) {
    ThrowMysqlError(mysql);
  }
  ProbeSilentPeer(mysql);
  // A server outside strict mode cuts a too-long text or clamps a number
  // with only a warning; a copy tool must see that as the row's error.
  static constexpr std::string_view kStrict =
      "SET SESSION sql_mode = IF(@@SESSION.sql_mode = '', 'STRICT_ALL_TABLES', "
      "CONCAT(@@SESSION.sql_mode, ',STRICT_ALL_TABLES'))";
  if (mysql_real_query(mysql, kStrict.data(), kStrict.size()) != 0) ThrowMysqlError(mysql);
  return handle;
}

}  // namespace

TMysqlConnection::~TMysqlConnection() { Close(); }

void TMysqlConnection::Open(const TConnectionSettings& settings) {
  Close();
  THandle handle = Connect(settings);
  session_ = std::make_shared<TMysqlSession>(handle.release(),
                                             FlagTextToBool(settings.Option(kUseUnicodeOption)));
}

void TMysqlConnection::Close() {
  if (session_) session_->Close();
  session_.reset();
}

MYSQL* TMysqlConnection::Handle() const {
  if (!session_) ThrowMysqlDriverError("Not connected to the MySQL server");
  return session_->Handle();
}

std::string TMysqlConnection::ServerVersion() { return mysql_get_server_info(Handle()); }

std::unique_ptr<TDriverStatement> TMysqlConnection::NewStatement() {
  Handle();
  return std::make_unique<TMysqlStatement>(session_);
}

void TMysqlConnection::StartTransaction() {
  MYSQL* mysql = Handle();
  session_->Claim(nullptr);
  static constexpr std::string_view kSql = "START TRANSACTION";
  if (mysql_real_query(mysql, kSql.data(), kSql.size()) != 0) ThrowMysqlError(mysql);
}

void TMysqlConnection::Commit() {
  MYSQL* mysql = Handle();
  session_->Claim(nullptr);
  if (mysql_commit(mysql) != 0) ThrowMysqlError(mysql);
}

void TMysqlConnection::Rollback() {
  MYSQL* mysql = Handle();
  session_->Claim(nullptr);
  if (mysql_rollback(mysql) != 0) ThrowMysqlError(mysql);
}

void TMysqlConnection::AppendEscaped(std::string& out, std::string_view text) {
  MYSQL* mysql = Handle();
  // The library follows the session's NO_BACKSLASH_ESCAPES (doubling quotes
  // instead of using backslashes), learnt from the server's status flags.
  const std::size_t start = out.size();
  out.resize(start + text.size() * 2 + 1);
  const unsigned long length = mysql_real_escape_string(mysql, out.data() + start, text.data(),
                                                        static_cast<unsigned long>(text.size()));
  if (length == static_cast<unsigned long>(-1)) {
    out.resize(start);
    ThrowMysqlError(mysql);
  }
  out.resize(start + length);
}

TLocalDataOutcome TMysqlConnection::ExecuteWithLocalData(const std::string& sql,
                                                         TLocalDataSource& source) {
  MYSQL* mysql = Handle();
  session_->Claim(nullptr);
  return RunWithLocalData(mysql, sql, source);
}

TMetaTable TMysqlConnection::GetMetaData(const std::string& kind, const TMetaRestrictions& restrictions) {
  const std::unique_ptr<TDriverStatement> statement = NewStatement();
  return ReadMysqlMetaData(*statement, kind, restrictions);
}

std::unique_ptr<TDriverConnection> NewMysqlDriverConnection() { return std::make_unique<TMysqlConnection>(); }

}  // namespace larkspan::data
