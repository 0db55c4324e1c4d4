/*
 * Runs an SSH tunnel. Open connects a session, checks the server's host key against a known-keys
 * file in the application data folder, logs on with the password, then binds a loopback port and
 * starts a forwarder from it to Host:RemotePort. An unknown key is accepted only through a
 * confirmation callback: the instance's own, or a process-wide default kept under a mutex. Close
 * stops the forwarder and drops the session, and Open always closes first. The
 * forwarded-connection count survives closes, because each forwarder's count is added before that
 * forwarder goes.
 */
#include "db/USSHConnection.h"

#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <utility>

#include "core/UAppUtils.h"
#include "log/ULog.h"
#include "platform/ssh/KnownKeyStore.h"
#include "platform/ssh/LoopbackListener.h"
#include "platform/ssh/SshError.h"
#include "platform/ssh/SshForwarder.h"
#include "platform/ssh/SshHostKey.h"
#include "platform/ssh/SshSession.h"

namespace larkspan {
namespace {

constexpr auto kConnectTimeout = std::chrono::seconds(15);
constexpr int kPortsToTry = 20;
constexpr const char* kKnownKeysFile = "ssh_known_keys";

// Holds the process-wide confirmation callback; the mutex guards setting and reading it from
// different threads.
struct TDefaultConfirmation {
  std::mutex mutex;
  TSSHConnection::TConfirmServerKey confirm;
};

TDefaultConfirmation& DefaultConfirmation() {
  static TDefaultConfirmation instance;
  return instance;
}

// Returns a copy, so the callback runs without the lock held.
TSSHConnection::TConfirmServerKey DefaultConfirmServerKey() {
  TDefaultConfirmation& d = DefaultConfirmation();
  std::lock_guard lock(d.mutex);
  return d.confirm;
}

std::string ConfirmationMessage(const std::string& fingerprint, int bits) {
  return "The authenticity of server can not be verified.\r\nFingerprint for the key received from "
         "server: " +
         fingerprint + ".\r\n" + "Key length: " + std::to_string(bits) + " bits.\r\n" +
         "Are you sure you want to continue connecting?";
}

}  // namespace

TSSHConnection::TSSHConnection()
    : keyStore_(std::make_unique<TKnownKeyStore>(GetAppDataFolder("Larkspan") + kKnownKeysFile)) {}

TSSHConnection::~TSSHConnection() { Close(); }

void TSSHConnection::SetDefaultConfirmServerKey(TConfirmServerKey confirm) {
  TDefaultConfirmation& d = DefaultConfirmation();
  std::lock_guard lock(d.mutex);
  d.confirm = std::move(confirm);
}

void TSSHConnection::Open() {
  // Closing first means a second Open replaces the running tunnel. session_ is set only after the
  // password logon succeeds, so a failure before that point leaves no session.
  Close();
  auto session = std::make_unique<TSshSession>(Host, Port, UserName);
  const std::optional<TSshHostKey> stored = keyStore_->Find(Host);
  session->Connect(kConnectTimeout, stored ? stored->Type : std::string());
  // The key is settled before the password goes to the server.
  CheckServerKey(session->ServerKey(), stored);
  session->LogOnWithPassword(Password);
  session_ = std::move(session);
  ListenAndForward();
  TLog::GetGlobalLogger().Info("SSH tunnel: " + UserName + "@" + Host + ":" + std::to_string(Port) +
                               " forwards 127.0.0.1:" + std::to_string(LocalPort) + " to " + Host +
                               ":" + std::to_string(RemotePort));
}

void TSSHConnection::CheckServerKey(const TSshHostKey& presented,
                                    const std::optional<TSshHostKey>& stored) {
  const std::string& file = keyStore_->FileName();
  if (stored) {
    // A stored key must match exactly; on a mismatch the callback is never asked and Open fails.
    if (*stored == presented) return;
    throw ESshError("The SSH server key of host '" + Host +
                    "' has changed: the server presented a " + presented.Type +
                    " key with MD5 fingerprint " + SshMd5Fingerprint(presented) +
                    ", which differs from the key stored for '" + Host + "' in " + file +
                    ". Someone may be intercepting the connection. If the server's key was "
                    "replaced on purpose, remove the line for '" +
                    Host + "' from that file and connect again.");
  }
  const std::string fingerprint = SshMd5Fingerprint(presented);
  // The instance's callback takes precedence over the default. With neither, the unknown key is
  // refused rather than stored.
  const TConfirmServerKey confirm = ConfirmServerKey ? ConfirmServerKey : DefaultConfirmServerKey();
  if (!confirm) {
    throw ESshError("The SSH server key of host '" + Host + "' is not known (" + presented.Type +
                    ", MD5 fingerprint " + fingerprint +
                    ") and nobody can confirm it in this run. Connect to '" + Host +
                    "' once from the workbench and accept the key, or add the server's key as a "
                    "line \"" +
                    Host + " <key type> <base64 key>\" (as ssh-keyscan prints it) to " + file +
                    ".");
  }
  if (!confirm(ConfirmationMessage(fingerprint, SshKeyBitLength(presented)))) {
    throw ESshError("The SSH server key of host '" + Host + "' was not accepted.");
  }
  // Only a confirmed key is stored, so the next Open to this host compares against it without
  // asking.
  keyStore_->Store(Host, presented);
  TLog::GetGlobalLogger().Info("SSH server key of host '" + Host + "' accepted and stored (" +
                               presented.Type + ", MD5 " + fingerprint + ")");
}

void TSSHConnection::ListenAndForward() {
  // A port counts as busy when it cannot be bound; binding is the test, so
  // no other program can take the port between test and use.
  const std::int64_t start = LocalPort;
  std::optional<TLoopbackListener> listener;
  // Tries up to 20 consecutive ports starting at the configured one, for example 5432 to 5451, and
  // leaves LocalPort at the one that was bound. The 64-bit start and the min keep start + i from
  // overflowing, so near INT32_MAX the same port is tried again.
  for (int i = 0; i < kPortsToTry && !listener; ++i) {
    LocalPort = static_cast<std::int32_t>(std::min<std::int64_t>(start + i, INT32_MAX));
    listener = TLoopbackListener::TryListen(LocalPort);
  }
  if (!listener) throw ESshError("Can not use SSH tunneling: bing listen port error.");
  // The forwarder takes the bound listener and uses the session by reference, so session_ must
  // outlive it; Close stops the forwarder before it resets the session.
  forwarder_ = std::make_unique<TSshForwarder>(
      *session_, std::move(*listener), Host, RemotePort,
      [](const std::string& message) { TLog::GetGlobalLogger().Warn("SSH tunnel: " + message); });
}

void TSSHConnection::Close() {
  // The count is added before the forwarder is destroyed, so ForwardedConnectionCount keeps
  // counting across reopenings.
  if (forwarder_) {
    forwarder_->Stop();
    forwardedBefore_ += forwarder_->ForwardedCount();
    TLog::GetGlobalLogger().Info("SSH tunnel on 127.0.0.1:" + std::to_string(forwarder_->Port()) +
                                 " closed");
    forwarder_.reset();
  }
  session_.reset();
}

// A forwarder that has stopped counts as inactive even before Close is called.
bool TSSHConnection::Active() const { return forwarder_ && forwarder_->Running(); }

std::uint64_t TSSHConnection::ForwardedConnectionCount() const {
  return forwardedBefore_ + (forwarder_ ? forwarder_->ForwardedCount() : 0);
}

const std::string& TSSHConnection::KnownKeysFileName() const { return keyStore_->FileName(); }

}  // namespace larkspan
