#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace larkspan::testsupport::detail {

struct LaunchOptions {
  // argv[0] must be an absolute path: nothing is looked up in PATH after fork.
  std::vector<std::string> argv{};
  // "NAME=value" entries added to (or replacing those of) the inherited environment.
  std::vector<std::string> extraEnv{};
  std::filesystem::path stdoutPath{};
  // May equal stdoutPath; both are opened for appending.
  std::filesystem::path stderrPath{};
  std::filesystem::path workDir{};
};

// A direct child process that is killed with SIGKILL when this process dies,
// however it dies (PR_SET_PDEATHSIG), so a crashing test binary leaves no
// server behind. Move-only; the destructor stops the child.
class ChildProcess {
 public:
  // Throws std::runtime_error when the program cannot be executed.
  static ChildProcess Start(const LaunchOptions& options);

  ChildProcess(ChildProcess&& other) noexcept;
  ChildProcess& operator=(ChildProcess&& other) noexcept;
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  ~ChildProcess();

  pid_t Pid() const { return pid_; }

  // Reaps the child if it has ended; returns how it ended, or nothing while it runs.
  std::optional<std::string> Ended();

  // SIGTERM, then SIGKILL once `grace` has passed; returns when the process is gone.
  void Stop(std::chrono::milliseconds grace = std::chrono::seconds(10));

 private:
  explicit ChildProcess(pid_t pid) : pid_(pid) {}

  pid_t pid_ = -1;
  std::optional<std::string> ending_;
};

}  // namespace larkspan::testsupport::detail
