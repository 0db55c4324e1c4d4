#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "ChildProcess.h"
#include "RunDir.h"

namespace larkspan::testsupport::detail {

// One start of one server: its private folder, its process, and the wait until
// it serves. The process is stopped before the folder is removed.
class ServerRun {
 public:
  // `name` appears in error messages; `kind` names the run folder.
  ServerRun(std::string name, std::string_view kind);

  const std::filesystem::path& Dir() const { return dir_.Path(); }
  // The server's stderr, and its stdout unless the launch says otherwise.
  std::filesystem::path LogPath() const { return Dir() / "server.log"; }

  // Empty output paths default to LogPath(), an empty working folder to Dir().
  void Launch(LaunchOptions options);

  // Polls `ready` until it returns true. Throws ServerStartError, with the
  // end of the log, when the process ends first, `ready` throws ProbeFailure,
  // or `timeout` passes; PortTaken when the log says the port was in use.
  void WaitUntilReady(std::chrono::seconds timeout, const std::function<bool()>& ready);

  pid_t Pid() const { return child_ ? child_->Pid() : -1; }
  void Stop();

 private:
  [[noreturn]] void Fail(const std::string& what);

  std::string name_;
  RunDir dir_;
  std::optional<ChildProcess> child_;  // declared after dir_: stopped before the folder goes
};

}  // namespace larkspan::testsupport::detail
