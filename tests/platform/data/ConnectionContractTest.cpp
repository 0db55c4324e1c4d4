// Connections on both servers: logon errors, dead peers and servers that
// stop answering.

#include <dirent.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <set>
#include <type_traits>

#include "DataContract.h"

namespace larkspan::data::contract {
namespace {

// Driver connections, statements and results must not be copyable; this is checked at compile
// time.
static_assert(!std::is_copy_constructible_v<TDriverConnection> &&
              !std::is_copy_assignable_v<TDriverConnection>);
static_assert(!std::is_copy_constructible_v<TDriverStatement> &&
              !std::is_copy_assignable_v<TDriverStatement>);
static_assert(!std::is_copy_constructible_v<TDriverResult> &&
              !std::is_copy_assignable_v<TDriverResult>);

// The descriptors of this process's TCP sockets connected to the port.
std::set<int> SocketsTo(int port) {
  // Collects the fds whose peer is an IPv4 address on that port; "." and "..", and fds that are
  // not connected sockets, fail the check and are skipped.
  std::set<int> sockets;
  DIR* folder = ::opendir("/proc/self/fd");
  if (folder == nullptr) throw std::runtime_error("Cannot list /proc/self/fd");
  while (const dirent* entry = ::readdir(folder)) {
    const int fd = std::atoi(entry->d_name);
    sockaddr_storage peer{};
    socklen_t length = sizeof peer;
    if (entry->d_name[0] == '.' ||
        ::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &length) != 0)
      continue;
    if (peer.ss_family == AF_INET &&
        ntohs(reinterpret_cast<const sockaddr_in&>(peer).sin_port) == port) {
      sockets.insert(fd);
    }
  }
  ::closedir(folder);
  return sockets;
}

int SocketOption(int fd, int level, int name) {
  // -1 marks a failed getsockopt, apart from the real values 0 and 1.
  int value = -1;
  socklen_t length = sizeof value;
  if (::getsockopt(fd, level, name, &value, &length) != 0) return -1;
  return value;
}

class ConnectionContractTest : public DataContractTest {
protected:
  // A closed connection with the settings of the main one.
  std::unique_ptr<TConnection> Like(const TConnection& model) {
    // Copies the settings field by field, so changing the copy's password or timeout leaves the
    // shared connection alone.
    auto copy = std::make_unique<TConnection>(model.ProviderName);
    copy->Server = model.Server;
    copy->Port = model.Port;
    copy->Database = model.Database;
    copy->Username = model.Username;
    copy->Password = model.Password;
    copy->SpecificOptions = model.SpecificOptions;
    return copy;
  }
};

TEST_P(ConnectionContractTest, AWrongPasswordFailsWithTheServersMessage) {
  // Only the password differs, so the logon error is the one the server gives for it.
  auto bad = Like(*connection_);
  bad->Password = "wrong";
  try {
    bad->Open();
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_NE(std::string(e.what()).find(GetParam().wrongPasswordText), std::string::npos)
        << e.what();
  }
  // A failed Open leaves the connection closed.
  EXPECT_FALSE(bad->Connected());
}

TEST_P(ConnectionContractTest, EverySocketProbesASilentPeerWithinAMinute) {
  Recreate("probed", "n int");
  connection_->ExecSQL("insert into probed values (1),(2),(3)");
  // Sockets that were already open are left out below, so only the new connection's sockets are
  // counted.
  const std::set<int> before = SocketsTo(connection_->Port);
  auto connection = Like(*connection_);
  connection->Open();
  TQuery rows(*connection);
  // rows has fetched only one of three rows, so count cannot share its socket and needs a second
  // connection; hence two new sockets.
  rows.SetFetchRows(1);
  rows.SetSQL("select n from probed");
  rows.Open();
  TQuery count(*connection);  // on a side connection
  count.SetSQL("select count(*) from probed");
  count.Open();
  std::set<int> sockets = SocketsTo(connection_->Port);
  for (const int fd : before) sockets.erase(fd);
  ASSERT_EQ(sockets.size(), 2u);
  for (const int fd : sockets) {
    // Keepalive must be on, with the first probe after 1 to 60 seconds idle.
    EXPECT_EQ(SocketOption(fd, SOL_SOCKET, SO_KEEPALIVE), 1);
    const int idle = SocketOption(fd, IPPROTO_TCP, TCP_KEEPIDLE);
    EXPECT_GT(idle, 0);
    EXPECT_LE(idle, 60);
  }
}

TEST_P(ConnectionContractTest, AReadLongerThanTheReadTimeoutFailsNamingTheServerAndTheTimeout) {
  Recreate("locked", "n int primary key");
  connection_->ExecSQL("insert into locked values (1)");
  // The server answers the waiting statement only once this transaction
  // releases its lock, long after the read timeout.
  connection_->StartTransaction();
  connection_->ExecSQL("update locked set n = 2 where n = 1");
  auto waiting = Like(*connection_);
  // A one-second timeout, which the expected message names.
  waiting->ReadTimeout = 1;
  waiting->Open();
  try {
    waiting->ExecSQL("update locked set n = 3 where n = 1");
    ADD_FAILURE() << "no timeout";
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(std::string(e.what()), "The server " + connection_->Server + ":" +
                                         std::to_string(connection_->Port) +
                                         " did not answer within the read timeout of 1 second");
  }
  // Rolling back releases the row lock held since StartTransaction.
  connection_->Rollback();
}

// Each instance is named after its provider through ProviderName.
INSTANTIATE_TEST_SUITE_P(Servers, ConnectionContractTest, ::testing::ValuesIn(Providers()),
                         ProviderName);

}  // namespace
}  // namespace larkspan::data::contract
