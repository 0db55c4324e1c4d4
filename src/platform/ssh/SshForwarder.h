#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "platform/ssh/LoopbackListener.h"

namespace larkspan {

class TSshSession;

// Local port forwarding over a logged-on session: every connection accepted
// on the listener gets a direct-tcpip channel to DestHost:DestPort (as the
// SSH server resolves the name), and bytes are copied both ways until either
// side closes. One thread serves the listener and all connections; from
// construction until Stop it makes every libssh call on the session, so the
// owner must not touch the session meanwhile.
//
// However the thread ends (Stop, the session dropping, an exception such as
// a failing event sink), it closes the listener and every accepted socket, so
// the programs using the tunnel get an error at once instead of waiting on a
// connection that can no longer answer.
class TSshForwarder {
 public:
  // Told about things worth a log line (refused channels, a lost session);
  // called on the forwarding thread.
  using TEventSink = std::function<void(const std::string& message)>;

  TSshForwarder(TSshSession& session, TLoopbackListener listener, std::string destHost,
                int destPort, TEventSink onEvent);
  // Stops.
  ~TSshForwarder();
  TSshForwarder(const TSshForwarder&) = delete;
  TSshForwarder& operator=(const TSshForwarder&) = delete;

  // Closes the listener and every forwarded connection and hands the
  // session back to the caller. Harmless when already stopped.
  void Stop();

  // False after Stop and once the session has dropped.
  bool Running() const { return running_; }
  int Port() const { return port_; }
  // Connections whose channel the server opened, since construction.
  std::uint64_t ForwardedCount() const { return forwarded_; }

 private:
  class TLoop;

  int port_;
  int wakeFd_ = -1;
  std::atomic<bool> stopRequested_{false};
  std::atomic<bool> running_{true};
  std::atomic<std::uint64_t> forwarded_{0};
  std::unique_ptr<TLoop> loop_;
  std::thread thread_;
};

}  // namespace larkspan
