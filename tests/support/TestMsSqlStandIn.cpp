#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "ServerRun.h"
#include "SharedServer.h"
#include "StartupSupport.h"
#include "TestServers.h"

namespace larkspan::testsupport {
namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kStartTimeout = std::chrono::seconds(30);

std::filesystem::path Python() {
  // A non-empty LARKSPAN_PYTHON is used as given, without checking it; otherwise python3 is looked
  // up on PATH.
  const char* chosen = std::getenv("LARKSPAN_PYTHON");
  if (chosen != nullptr && *chosen != '\0') return chosen;
  const std::filesystem::path found = detail::FindInPath("python3");
  if (found.empty()) throw ServerStartError("SQL Server stand-in: python3 is not in PATH");
  return found;
}

// The port from the stand-in's "LISTENING <port>" line, or 0 while it has not
// written a whole one yet.
int ListeningPort(const std::filesystem::path& stdoutPath) {
  std::ifstream in(stdoutPath);
  std::string line;
  while (std::getline(in, line)) {
    // getline sets eof when the last line has no newline yet. Such a line, like "LISTENING 41"
    // while "LISTENING 41235" is still being written, is not trusted, and 0 makes the caller poll
    // again.
    if (in.eof()) break;  // no newline yet: the line may be incomplete
    if (line.rfind("LISTENING ", 0) != 0) continue;
    // 10 is the length of "LISTENING ", and lines that do not start with it were skipped above.
    const std::string digits = line.substr(10);
    // A LISTENING line without a plain number cannot improve by waiting, so it throws ProbeFailure
    // and ends the wait.
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) {
      throw detail::ProbeFailure("unexpected line on stdout: \"" + line + "\"");
    }
    return std::stoi(digits);
  }
  return 0;
}

}  // namespace

TestMsSqlStandIn& TestMsSqlStandIn::Shared() {
  static detail::SharedServer<TestMsSqlStandIn> shared;
  return shared.Get(StandInVersion::Default);
}

TestMsSqlStandIn& TestMsSqlStandIn::SharedVersion2000() {
  static detail::SharedServer<TestMsSqlStandIn> shared;
  return shared.Get(StandInVersion::Sql2000);
}

TestMsSqlStandIn::TestMsSqlStandIn(StandInVersion version)
    : password_(detail::RandomToken(24)), version_(version) {
  const Clock::time_point started = Clock::now();
  const std::filesystem::path script = detail::SourceDir() / "tools/mssql-standin/mssql_standin.py";
  if (!std::filesystem::exists(script)) {
    throw ServerStartError("SQL Server stand-in: " + script.string() + " does not exist");
  }
  auto run = std::make_unique<detail::ServerRun>("SQL Server stand-in", "mssql");
  dataDir_ = run->Dir() / "data";
  std::filesystem::create_directory(dataDir_);
  const std::filesystem::path stdoutPath = run->Dir() / "stdout.log";

  detail::LaunchOptions options{
      .argv = {Python().string(), script.string(), "--host", host_, "--port", "0", "--data-dir",
               dataDir_.string(), "--user", user_, "--password", password_},
      .extraEnv = {"PYTHONUNBUFFERED=1"},
      .stdoutPath = stdoutPath};
  if (version == StandInVersion::Sql2000) options.argv.push_back("--version-2000");
  run->Launch(std::move(options));
  // Each probe pass writes port_, which stays 0 until a whole LISTENING line appears.
  run->WaitUntilReady(kStartTimeout, [&] { return (port_ = ListeningPort(stdoutPath)) != 0; });
  // run_ is set only after readiness. If the wait throws, the local unique_ptr stops the process
  // and removes its folder.
  run_ = std::move(run);
  startupTime_ = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started);
}

TestMsSqlStandIn::~TestMsSqlStandIn() = default;

pid_t TestMsSqlStandIn::Pid() const { return run_ ? run_->Pid() : -1; }

void TestMsSqlStandIn::Stop() { run_.reset(); }

}  // namespace larkspan::testsupport
