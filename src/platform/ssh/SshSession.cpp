#include "platform/ssh/SshSession.h"

#include <libssh/libssh.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "platform/ssh/SshError.h"

namespace larkspan {
namespace {

// The host key algorithms offered, strongest first; the stored key's type
// is put in front. "ssh-rsa" (RSA signed with SHA-1) comes last so that old
// servers, which know nothing better, can still be reached: their key is
// checked against the known keys like any other, so SHA-1 here weakens only
// the signature over one key exchange, not the pinning. DSA ("ssh-dss") is
// never offered.
constexpr const char* kHostKeyAlgorithms[] = {"ssh-ed25519",
                                              "ecdsa-sha2-nistp521",
                                              "ecdsa-sha2-nistp384",
                                              "ecdsa-sha2-nistp256",
                                              "rsa-sha2-512",
                                              "rsa-sha2-256",
                                              "ssh-rsa"};

bool Offered(const std::string& algorithm) {
  return std::find(std::begin(kHostKeyAlgorithms), std::end(kHostKeyAlgorithms), algorithm) !=
         std::end(kHostKeyAlgorithms);
}

// The host key algorithms that make a server present a key of this type.
std::vector<std::string> AlgorithmsForKeyType(const std::string& keyType) {
  if (keyType == "ssh-rsa") return {"rsa-sha2-512", "rsa-sha2-256", "ssh-rsa"};
  if (!Offered(keyType)) return {};
  return {keyType};
}

std::string HostKeyList(const std::string& preferredKeyType) {
  std::vector<std::string> order = AlgorithmsForKeyType(preferredKeyType);
  for (const char* algorithm : kHostKeyAlgorithms) {
    if (std::find(order.begin(), order.end(), algorithm) == order.end())
      order.emplace_back(algorithm);
  }
  std::string list;
  for (const std::string& algorithm : order) {
    if (!list.empty()) list += ',';
    list += algorithm;
  }
  return list;
}

// The server's host key algorithms when the key exchange failed for want of
// a common one, from libssh's text "... no match for method server host key
// algo: server [a,b], client [...]"; empty for any other failure.
std::string ServerHostKeyAlgorithms(const std::string& error) {
  const std::string marker = "server host key algo: server [";
  const auto start = error.find(marker);
  if (start == std::string::npos) return {};
  const auto from = start + marker.size();
  const auto end = error.find(']', from);
  return end == std::string::npos ? std::string() : error.substr(from, end - from);
}

std::string ConnectFailure(const std::string& host, int port, const std::string& error) {
  std::string text =
      "Cannot connect to the SSH server '" + host + "' at port " + std::to_string(port) + ": ";
  const std::string offered = ServerHostKeyAlgorithms(error);
  if (offered.empty()) return text + error;
  text += "the server offers host keys only for " + offered + ", and none of them is accepted. ";
  if (offered.find("ssh-dss") != std::string::npos) {
    text += "DSA keys (ssh-dss) are refused as too weak to prove the server's identity; give";
  } else {
    text += "Give";
  }
  return text + " the server an Ed25519, ECDSA or RSA host key.";
}

// A silent peer (cable pulled, host frozen) would otherwise leave the
// tunnel's connections waiting forever: probe an idle connection and give
// up on data the server does not acknowledge within half a minute.
void SetDeadPeerTimeouts(int fd) {
  const int on = 1, idleSeconds = 15, intervalSeconds = 5, probes = 3;
  const unsigned userTimeoutMs = 30000;
  ::setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on);
  ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &idleSeconds, sizeof idleSeconds);
  ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &intervalSeconds, sizeof intervalSeconds);
  ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPCNT, &probes, sizeof probes);
  ::setsockopt(fd, IPPROTO_TCP, TCP_USER_TIMEOUT, &userTimeoutMs, sizeof userTimeoutMs);
}

struct TKeyFree {
  void operator()(ssh_key key) const { ssh_key_free(key); }
};

}  // namespace

TSshSession::TSshSession(std::string host, int port, std::string user)
    : host_(std::move(host)), port_(port), user_(std::move(user)) {}

TSshSession::~TSshSession() {
  if (!session_) return;
  if (ssh_is_connected(session_)) ssh_disconnect(session_);
  ssh_free(session_);
}

void TSshSession::Connect(std::chrono::seconds timeout, const std::string& preferredKeyType) {
  if (session_) throw ESshError("The SSH session is already connected");
  session_ = ssh_new();
  if (!session_) throw ESshError("Cannot create an SSH session");
  const long timeoutSeconds = static_cast<long>(timeout.count());
  const bool no = false;
  ssh_options_set(session_, SSH_OPTIONS_HOST, host_.c_str());
  if (port_ > 0) ssh_options_set(session_, SSH_OPTIONS_PORT, &port_);
  ssh_options_set(session_, SSH_OPTIONS_USER, user_.c_str());
  ssh_options_set(session_, SSH_OPTIONS_TIMEOUT, &timeoutSeconds);
  // The user's ~/.ssh/config and known_hosts play no part: the program keeps
  // its own known keys and settings.
  ssh_options_set(session_, SSH_OPTIONS_PROCESS_CONFIG, &no);
  ssh_options_set(session_, SSH_OPTIONS_HOSTKEYS, HostKeyList(preferredKeyType).c_str());
  if (ssh_connect(session_) != SSH_OK) {
    throw ESshError(ConnectFailure(host_, port_ > 0 ? port_ : 22, ssh_get_error(session_)));
  }
  SetDeadPeerTimeouts(ssh_get_fd(session_));
}

TSshHostKey TSshSession::ServerKey() const {
  ssh_key raw = nullptr;
  if (!session_ || ssh_get_server_publickey(session_, &raw) != SSH_OK) {
    throw ESshError("The SSH server '" + host_ + "' presented no host key");
  }
  const std::unique_ptr<ssh_key_struct, TKeyFree> key(raw);
  char* base64 = nullptr;
  if (ssh_pki_export_pubkey_base64(key.get(), &base64) != SSH_OK) {
    throw ESshError("Cannot read the host key of the SSH server '" + host_ + "'");
  }
  TSshHostKey result{ssh_key_type_to_char(ssh_key_type(key.get())), base64};
  ssh_string_free_char(base64);
  return result;
}

void TSshSession::LogOnWithPassword(const std::string& password) {
  if (!session_) throw ESshError("The SSH session is not connected");
  const int rc = ssh_userauth_password(session_, nullptr, password.c_str());
  if (rc == SSH_AUTH_SUCCESS) return;
  const std::string who = "user '" + user_ + "' at SSH host '" + host_ + "'";
  switch (rc) {
    case SSH_AUTH_DENIED:
      throw ESshError("The SSH server refused the password logon of " + who + ": " +
                      ssh_get_error(session_));
    case SSH_AUTH_PARTIAL:
      throw ESshError("The SSH server wants more than a password for " + who);
    default:
      throw ESshError("The password logon of " + who + " failed: " + ssh_get_error(session_));
  }
}

bool TSshSession::Connected() const {
  if (!session_ || !ssh_is_connected(session_)) return false;
  return (ssh_get_status(session_) & (SSH_CLOSED | SSH_CLOSED_ERROR)) == 0;
}

}  // namespace larkspan
