#pragma once

#include <exception>
#include <string>

namespace larkspan::test {

// The message of what the call raises, or "no error".
inline std::string Message(auto&& call) {
  try {
    call();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "no error";
}

}  // namespace larkspan::test
