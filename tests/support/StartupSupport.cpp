/*
 * Helpers for starting test servers. They pick a free loopback port by binding to port 0, build
 * random tokens, read the tail of a log for error messages, and find the source tree and programs
 * on PATH. None of them keeps state between calls.
 */
#include "StartupSupport.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <random>
#include <sstream>

namespace larkspan::testsupport::detail {

int FreeLoopbackPort() {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) throw std::runtime_error(std::string("socket() failed: ") + std::strerror(errno));
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the kernel choose an unused port, and getsockname then reports which one it chose.
  address.sin_port = 0;
  socklen_t length = sizeof address;
  const bool ok = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0;
  // errno is saved before close, which could overwrite it.
  const int error = errno;
  close(fd);
  if (!ok)
    throw std::runtime_error(std::string("cannot find a free port on 127.0.0.1: ") +
                             std::strerror(error));
  return ntohs(address.sin_port);
}

std::string RandomToken(std::size_t length) {
  static constexpr std::string_view kAlphabet =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device source;
  // Each character is drawn uniformly from the 62 letters and digits.
  std::uniform_int_distribution<std::size_t> pick(0, kAlphabet.size() - 1);
  std::string token;
  for (std::size_t i = 0; i < length; ++i) token += kAlphabet[pick(source)];
  return token;
}

std::string FileTail(const std::filesystem::path& path, std::size_t lines) {
  std::ifstream in(path);
  if (!in) return "(" + path.string() + " could not be read)\n";
  std::deque<std::string> last;
  for (std::string line; std::getline(in, line);) {
    last.push_back(std::move(line));
    if (last.size() > lines) last.pop_front();
  }
  std::ostringstream text;
  // Each line is prefixed with "  | " so the log stands apart inside an exception message.
  for (const std::string& line : last) text << "  | " << line << '\n';
  return text.str();
}

std::filesystem::path SourceDir() {
  const char* fromEnvironment = std::getenv("LARKSPAN_SOURCE_DIR");
  // An empty variable counts as unset.
  if (fromEnvironment != nullptr && *fromEnvironment != '\0') return fromEnvironment;
  return LARKSPAN_TESTSUPPORT_DEFAULT_SOURCE_DIR;
}

std::filesystem::path FindInPath(std::string_view program) {
  const char* path = std::getenv("PATH");
  // With PATH unset, a fixed default list is searched. Empty entries are skipped instead of
  // meaning the current folder.
  std::istringstream folders(path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin");
  for (std::string folder; std::getline(folders, folder, ':');) {
    if (folder.empty()) continue;
    const std::filesystem::path candidate = std::filesystem::path(folder) / program;
    // The first executable candidate wins; a relative PATH entry gives a relative result.
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return {};
}

}  // namespace larkspan::testsupport::detail
