// The machinery under the test servers: starting children that die with the
// test, reporting failed starts, sharing one server per binary.

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "ChildProcess.h"
#include "RunDir.h"
#include "ServerRun.h"
#include "SharedServer.h"
#include "StartupSupport.h"
#include "support/TestServers.h"

namespace larkspan::testsupport {
namespace {

using namespace std::chrono_literals;

TEST(ChildProcessTest, OutlivesTheThreadThatStartedIt) {
  // PR_SET_PDEATHSIG follows the forking thread: a child forked by this
  // short-lived thread itself would be killed when the thread ends.
  const detail::RunDir folder("child");
  std::optional<detail::ChildProcess> child;
  // The starting thread is joined at once, so it ends long before the check below.
  std::thread([&] {
    child.emplace(detail::ChildProcess::Start({.argv = {"/bin/sleep", "30"},
                                               .stdoutPath = folder.Path() / "out",
                                               .stderrPath = folder.Path() / "out"}));
  }).join();
  // The pause gives a death signal tied to the finished thread time to arrive before Ended is
  // asked.
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(child->Ended(), std::nullopt);
  child->Stop();
  // Stop reaps the child, so Ended now reports how it ended.
  EXPECT_NE(child->Ended(), std::nullopt);
}

TEST(ChildProcessTest, ReportsAProgramThatCannotRun) {
  const detail::RunDir folder("child");
  try {
    detail::ChildProcess::Start({.argv = {"/nonexistent/server"},
                                 .stdoutPath = folder.Path() / "out",
                                 .stderrPath = folder.Path() / "out"});
    FAIL() << "no exception";
  } catch (const std::runtime_error& e) {
    // The message joins argv[0], the failing stage's text and strerror of the child's errno.
    EXPECT_NE(std::string(e.what()).find("/nonexistent/server: exec failed: No such file"),
              std::string::npos)
        << e.what();
  }
}

// Each case runs a shell script as the server with a readiness probe; portTaken expects
// detail::PortTaken instead of ServerStartError, and messageParts lists substrings the error must
// contain, log lines showing up behind "| ".
TEST(ServerRunTest, StartFailuresCarryTheLogTail) {
  struct Case {
    std::string what;
    std::string script;
    std::function<bool()> ready;
    bool portTaken;
    std::vector<std::string> messageParts;
  };
  const std::vector<Case> cases = {
      {"server exits",
       "echo starting; echo 'fatal: bad option' >&2; exit 3",
       [] { return false; },
       false,
       {"Test server did not start", "exited with status 3", "| starting", "| fatal: bad option"}},
      {"port taken",
       "echo 'bind: Address already in use' >&2; exit 1",
       [] { return false; },
       true,
       {}},
      {"probe refuses",
       "exec sleep 30",
       []() -> bool { throw detail::ProbeFailure("login refused"); },
       false,
       {"did not start: login refused"}},
      {"never ready", "exec sleep 30", [] { return false; }, false, {"not ready after 1 s"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    detail::ServerRun run("Test server", "fake");
    // The one-second wait below gives "never ready" its "not ready after 1 s" text.
    run.Launch({.argv = {"/bin/sh", "-c", c.script}});
    try {
      run.WaitUntilReady(1s, c.ready);
      ADD_FAILURE() << "no exception";
    } catch (const detail::PortTaken&) {
      EXPECT_TRUE(c.portTaken);
    } catch (const ServerStartError& e) {
      EXPECT_FALSE(c.portTaken) << e.what();
      for (const std::string& part : c.messageParts) {
        EXPECT_NE(std::string(e.what()).find(part), std::string::npos)
            << "missing \"" << part << "\" in\n"
            << e.what();
      }
      // A failed start leaves no process behind, not even a zombie.
      EXPECT_EQ(kill(run.Pid(), 0), -1);
    }
  }
}

// StartOnFreePort calls start with a port and tries again only when PortTaken is thrown; the
// "always taken" case shows it stops after five calls and rethrows PortTaken.
TEST(StartOnFreePortTest, RetriesOnAnotherPortOnlyWhileThePortIsTaken) {
  struct Case {
    std::string what;
    int takenAttempts;
    int expectedCalls;
    bool expectSuccess;
  };
  const std::vector<Case> cases = {
      {"free at once", 0, 1, true},
      {"taken twice", 2, 3, true},
      {"always taken", 100, 5, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int calls = 0;
    auto start = [&](int port) {
      // The first takenAttempts calls report the port as taken.
      if (++calls <= c.takenAttempts) throw detail::PortTaken("taken");
      return port;
    };
    if (c.expectSuccess) {
      EXPECT_GT(detail::StartOnFreePort(start), 0);
    } else {
      EXPECT_THROW(detail::StartOnFreePort(start), detail::PortTaken);
    }
    EXPECT_EQ(calls, c.expectedCalls);
  }
}

TEST(SharedServerTest, AFailedStartIsNotRetried) {
  // Static so the local struct's constructor can count attempts without a capture.
  static int attempts = 0;
  struct Failing {
    Failing() {
      ++attempts;
      throw ServerStartError("cannot start");
    }
  };
  detail::SharedServer<Failing> shared;
  EXPECT_THROW(shared.Get(), ServerStartError);
  // The second Get rethrows the stored failure without constructing Failing again, which the count
  // of 1 confirms.
  EXPECT_THROW(shared.Get(), ServerStartError);
  EXPECT_EQ(attempts, 1);
}

}  // namespace
}  // namespace larkspan::testsupport
