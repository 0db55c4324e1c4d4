#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ssh/SshHostKey.h"

namespace larkspan {

class TKnownKeyStore;
class TSshForwarder;
class TSshSession;

// An SSH tunnel for a database logon: logs on to an SSH server with a
// password, listens on 127.0.0.1:LocalPort and forwards every connection
// made there through the session to Host:RemotePort, as the SSH server
// resolves Host. The database connection is then pointed at 127.0.0.1 and
// LocalPort.
//
// Server keys are checked against the known-keys file "ssh_known_keys" in the
// application data folder, under the key name Host as typed. A stored key
// that differs fails the connect; an unknown key is put to the confirmation
// callback (this object's, else the process-wide one), and with none
// installed - an unattended run - the connect fails, saying how to accept it.
class TSSHConnection {
 public:
  // Shown the key's fingerprint and length; true accepts and stores the key.
  using TConfirmServerKey = std::function<bool(const std::string& message)>;

  // Creates the application data folder when missing (and fails with
  // GetAppDataFolder's message when it cannot).
  TSSHConnection();
  ~TSSHConnection();
  TSSHConnection(const TSSHConnection&) = delete;
  TSSHConnection& operator=(const TSSHConnection&) = delete;

  std::string Host;
  std::int32_t Port = 0;
  std::string UserName;
  std::string Password;
  // Where the port search starts; after Open, the port it chose (or the last
  // one it tried).
  std::int32_t LocalPort = 4217;
  std::int32_t RemotePort = 0;

  // Asked about unknown server keys instead of the process-wide callback.
  TConfirmServerKey ConfirmServerKey;

  // The callback of every tunnel without one of its own: the workbench sets
  // a dialog; none (the default) means nobody can be asked.
  static void SetDefaultConfirmServerKey(TConfirmServerKey confirm);

  // Closes what is open, then connects, checks the server key, logs on, and
  // listens on the first of 20 ports from LocalPort that can be bound. Fails
  // with the SSH error, or with "Can not use SSH tunneling: bing listen port
  // error." when all 20 are taken (the session then stays up until Close).
  void Open();
  // Stops listening, closes every forwarded connection, then the session.
  void Close();
  // Listening and forwarding; false once the SSH session has dropped.
  bool Active() const;

  // Database connections forwarded through this object so far.
  std::uint64_t ForwardedConnectionCount() const;

  // The file holding the known server keys.
  const std::string& KnownKeysFileName() const;

 private:
  void CheckServerKey(const TSshHostKey& presented, const std::optional<TSshHostKey>& stored);
  void ListenAndForward();

  std::unique_ptr<TKnownKeyStore> keyStore_;
  std::unique_ptr<TSshSession> session_;
  std::unique_ptr<TSshForwarder> forwarder_;  // after session_: stops first
  std::uint64_t forwardedBefore_ = 0;         // by forwarders already closed
};

}  // namespace larkspan
