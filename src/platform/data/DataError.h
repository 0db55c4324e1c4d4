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

// The server or the client library does not allow a statement to load
// rows from the client (LOAD DATA LOCAL INFILE switched off).
class ELocalDataRefused : public EDatabaseError {
public:
  using EDatabaseError::EDatabaseError;
};

// A statement that waited longer than the connection's read timeout for the
// server's next answer.
class EReadTimeout : public EDatabaseError {
public:
  EReadTimeout(const std::string& server, int seconds)
      : EDatabaseError("The server " + server + " did not answer within the read timeout of " +
                           std::to_string(seconds) + (seconds == 1 ? " second" : " seconds"),
                       0, "HYT00") {}
};

}  // namespace larkspan::data
