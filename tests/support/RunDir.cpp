/*
 * Creates a private temporary folder for each run under $TMPDIR/larkspan-test, or
 * /tmp/larkspan-test, with mkdtemp, and deletes it with everything in it when the RunDir is
 * destroyed or moved over. Before creating its folder, the constructor sweeps the root and deletes
 * folders whose name carries the pid of a process that no longer exists. A move hands the path
 * over and leaves the source with an empty path. Remove does nothing for an empty path, so each
 * folder is deleted at most once.
 */
#include "RunDir.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>

namespace larkspan::testsupport::detail {
namespace {

std::filesystem::path RunRoot() {
  const char* tmp = std::getenv("TMPDIR");
  // An unset or empty TMPDIR falls back to /tmp; for example, TMPDIR=/scratch gives
  // /scratch/larkspan-test.
  return std::filesystem::path(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") / "larkspan-test";
}

// Names end in -<pid>-XXXXXX; anything else is not ours and is left alone.
bool OwnerIsGone(const std::string& name) {
  // For "mariadb-4242-aB3xYz", the last dash comes before the mkdtemp suffix and the dash before
  // it comes before the pid, so digits becomes "4242".
  const size_t suffix = name.rfind('-');
  // suffix == 0 is rejected because suffix - 1 would wrap to npos and rfind would find the same
  // dash again.
  if (suffix == std::string::npos || suffix == 0) return false;
  const size_t pidStart = name.rfind('-', suffix - 1);
  if (pidStart == std::string::npos) return false;
  const std::string digits = name.substr(pidStart + 1, suffix - pidStart - 1);
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) return false;
  const long pid = std::strtol(digits.c_str(), nullptr, 10);
  // Only ESRCH counts as gone. EPERM means the process exists under another user, so its folder is
  // kept. A pid of zero or below would address process groups, which is why pid must be positive.
  return pid > 0 && kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

void RemoveAbandonedRuns(const std::filesystem::path& root) {
  std::error_code error;
  // With the error_code form, a root that cannot be listed skips the sweep instead of throwing.
  for (const auto& entry : std::filesystem::directory_iterator(root, error)) {
    if (entry.is_directory(error) && OwnerIsGone(entry.path().filename().string())) {
      std::filesystem::remove_all(entry.path(), error);
    }
  }
}

}  // namespace

RunDir::RunDir(std::string_view kind) {
  const std::filesystem::path root = RunRoot();
  std::error_code error;
  std::filesystem::create_directories(root, error);
  if (error) {
    throw std::runtime_error("RunDir: cannot create " + root.string() + ": " + error.message());
  }
  // The sweep runs after the root exists and before this folder is made. This process is alive, so
  // its own folders are never swept.
  RemoveAbandonedRuns(root);

  std::string pattern =
      (root / (std::string(kind) + "-" + std::to_string(getpid()) + "-XXXXXX")).string();
  // mkdtemp overwrites the trailing XXXXXX in place, so pattern holds the created path afterwards.
  if (mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error("RunDir: mkdtemp " + pattern + " failed: " + std::strerror(errno));
  }
  path_ = pattern;
}

RunDir::RunDir(RunDir&& other) noexcept : path_(std::exchange(other.path_, {})) {}

// Remove runs before taking over other's path, so moving onto a live RunDir deletes the folder it
// held.
RunDir& RunDir::operator=(RunDir&& other) noexcept {
  if (this != &other) {
    Remove();
    path_ = std::exchange(other.path_, {});
  }
  return *this;
}

RunDir::~RunDir() { Remove(); }

// Errors from remove_all are ignored so destruction never throws; clearing path_ makes any later
// call a no-op.
void RunDir::Remove() noexcept {
  if (path_.empty()) return;
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
  path_.clear();
}

}  // namespace larkspan::testsupport::detail
