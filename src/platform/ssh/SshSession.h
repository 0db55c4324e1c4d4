#pragma once

#include <chrono>
#include <string>

#include "platform/ssh/SshHostKey.h"

struct ssh_session_struct;

namespace larkspan {

// One SSH client session to a server, logged on with a password. A libssh
// session is not thread-safe: whoever drives it from a thread of its own
// (TSshForwarder) owns every call on it until that thread ends.
class TSshSession {
 public:
  // Port 0 means the SSH default (22).
  TSshSession(std::string host, int port, std::string user);
  ~TSshSession();
  TSshSession(const TSshSession&) = delete;
  TSshSession& operator=(const TSshSession&) = delete;

  // Connects and runs the key exchange; the server is not trusted yet, so
  // nothing secret has been sent. Host keys of preferredKeyType (may be
  // empty) are asked for first, so a server with several host keys presents
  // the one stored for it. Fails with ESshError naming the server and
  // carrying libssh's message.
  void Connect(std::chrono::seconds timeout, const std::string& preferredKeyType);

  // The host key the server presented during the key exchange.
  TSshHostKey ServerKey() const;

  // Fails with ESshError naming the user and the host when refused.
  void LogOnWithPassword(const std::string& password);

  // False once the connection has dropped or was never made.
  bool Connected() const;

  const std::string& Host() const { return host_; }
  int Port() const { return port_; }
  ssh_session_struct* Handle() const { return session_; }

 private:
  std::string host_;
  int port_;
  std::string user_;
  ssh_session_struct* session_ = nullptr;
};

}  // namespace larkspan
