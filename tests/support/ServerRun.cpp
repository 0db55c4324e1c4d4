/*
 * Drives one start of a server. The constructor creates the run folder, and Launch starts the
 * child process with its output going by default to server.log in that folder. WaitUntilReady then
 * polls a probe every 10 ms until it succeeds. Every start failure goes through Fail, which stops
 * the child and throws ServerStartError with the log's last 40 lines. Launch must be called before
 * WaitUntilReady, which dereferences child_ without a check.
 */
#include "ServerRun.h"

#include <fstream>
#include <iterator>
#include <thread>
#include <utility>

#include "StartupSupport.h"
#include "TestServers.h"

namespace larkspan::testsupport::detail {
namespace {

constexpr std::size_t kLogLinesInErrors = 40;

bool LogSaysPortTaken(const std::filesystem::path& log) {
  std::ifstream in(log);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Reads the whole log looking for the bind error text; WaitUntilReady turns a match into
  // PortTaken so StartOnFreePort can retry on another port.
  return text.find("Address already in use") != std::string::npos;
}

}  // namespace

ServerRun::ServerRun(std::string name, std::string_view kind)
    : name_(std::move(name)), dir_(kind) {}

void ServerRun::Launch(LaunchOptions options) {
  if (options.stdoutPath.empty()) options.stdoutPath = LogPath();
  if (options.stderrPath.empty()) options.stderrPath = LogPath();
  if (options.workDir.empty()) options.workDir = Dir();
  try {
    // Any exception from starting the process is rethrown as ServerStartError, prefixed with the
    // server name.
    child_.emplace(ChildProcess::Start(options));
  } catch (const std::exception& e) {
    throw ServerStartError(name_ + ": " + e.what());
  }
}

void ServerRun::WaitUntilReady(std::chrono::seconds timeout, const std::function<bool()>& ready) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    // The process end is checked before the probe on each pass, so a dead server is reported as
    // dead and not as a probe failure or timeout.
    if (const std::optional<std::string> ending = child_->Ended()) {
      if (LogSaysPortTaken(LogPath())) throw PortTaken(name_ + ": port taken by another process");
      Fail("the server process " + *ending + " before it was ready");
    }
    try {
      if (ready()) return;
    } catch (const ProbeFailure& e) {
      Fail(e.what());
    }
    // The deadline is checked after the probe, so a probe that succeeds on the last pass still
    // counts.
    if (std::chrono::steady_clock::now() >= deadline) {
      Fail("not ready after " + std::to_string(timeout.count()) + " s");
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

void ServerRun::Stop() {
  if (child_) child_->Stop();
}

void ServerRun::Fail(const std::string& what) {
  // The child is stopped before its log is read, so the tail includes its last output.
  Stop();
  throw ServerStartError(name_ + " did not start: " + what + "\nLast lines of " +
                         LogPath().string() + " (removed with the run folder):\n" +
                         FileTail(LogPath(), kLogLinesInErrors));
}

}  // namespace larkspan::testsupport::detail
