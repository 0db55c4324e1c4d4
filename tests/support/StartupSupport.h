#pragma once

#include <cstddef>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace larkspan::testsupport::detail {

// Thrown by a readiness probe when waiting longer cannot help (credentials refused, say).
class ProbeFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The server gave up because another process bound its port after we chose it.
class PortTaken : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A port on 127.0.0.1 that was free a moment ago. Another process may take it
// before the server binds it; StartOnFreePort covers that case.
int FreeLoopbackPort();

// Letters and digits from the system's random source: safe in SQL literals,
// shell words and connection strings without quoting.
std::string RandomToken(std::size_t length);

// The last `lines` lines of a text file, or a note that it could not be read.
std::string FileTail(const std::filesystem::path& path, std::size_t lines);

// The project's source folder: $LARKSPAN_SOURCE_DIR (CTest sets it), else the
// folder this library was configured from.
std::filesystem::path SourceDir();

// The absolute path of `program` found in $PATH, or empty.
std::filesystem::path FindInPath(std::string_view program);

// Calls start(port) with a fresh free port until it does not throw PortTaken.
template <class Start>
auto StartOnFreePort(Start&& start) {
  constexpr int kAttempts = 5;
  for (int attempt = 1;; ++attempt) {
    try {
      return start(FreeLoopbackPort());
    } catch (const PortTaken&) {
      if (attempt == kAttempts) throw;
    }
  }
}

}  // namespace larkspan::testsupport::detail
