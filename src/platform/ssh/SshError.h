#pragma once

#include <stdexcept>

namespace larkspan {

// A failure of the SSH layer: connecting, logging on, checking the server
// key, the known-keys file or the local listener.
class ESshError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace larkspan
