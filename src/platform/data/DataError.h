#pragma once

#include <stdexcept>
#include <string>

namespace larkspan::data {

// A failure reported by a database server or its client library. The
// message is the server's text unchanged; the number and state are kept for
// callers that need to tell errors apart.
class EDatabaseError : public std::runtime_error {
public:
  explicit EDatabaseError(const std::string& message, int nativeError = 0, std::string sqlState = {})
      : std::runtime_error(message), NativeError(nativeError), SqlState(std::move(sqlState)) {}

  const int NativeError;
  const std::string SqlState;
};

}  // namespace larkspan::data
