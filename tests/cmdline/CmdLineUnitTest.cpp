/*
 * Tests the command-line runner's parts that need no database: the exit-code tracker and the
 * mapping from run outcomes, line splitting, which parameter names count as logon parameters, the
 * run stopper and the stop-signal watcher. CmdLineOutcomeTest runs whole sessions through the
 * fixture with TRecordingExecutor registered. That executor plays back the outcome, execute result
 * and callback queued in its static Steps and records each session path in Runs. A step's callback
 * can therefore inspect the session while it runs. The signal-watcher tests run in forked
 * children, so a signal that ends a process ends only the child.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <pthread.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "cmdline/CmdLineFixture.h"
#include "cmdline/RecordingExecutor.h"
#include "cmdline/UExitCode.h"
#include "cmdline/URunStopper.h"
#include "cmdline/UStopSignalWatcher.h"
#include "convert/options/UDestSetOptions.h"
#include "convert/options/UConvertMiscOptions.h"
#include "convert/options/UTableDestOptions.h"
#include "convert/session/UConvertGlobalStore.h"
#include "convert/session/UConvertTypeOptions.h"

// The runner's own logic, without servers: no test here logs on (the runs
// have no database sides), so no thread but the runner's own exists when a
// test sends the process a signal.
namespace larkspan {
namespace {

using test::TRecordingExecutor;

// The tracker reports the smallest non-zero code it was given, or Success when given none or only
// Success, whatever the order of the Note calls. For example, NotWhole then ParameterError gives
// ParameterError, and LogonFailed between two NotWhole gives LogonFailed. Each failing outcome
// listed maps to NotWhole.
TEST(ExitCode, TheLowestNonZeroCodeWins) {
  using enum TExitCode;
  const std::pair<std::vector<TExitCode>, TExitCode> cases[] = {
      {{}, Success},
      {{Success, Success}, Success},
      {{NotWhole}, NotWhole},
      {{NotWhole, Success}, NotWhole},
      {{NotWhole, ParameterError}, ParameterError},
      {{ParameterError, NotWhole}, ParameterError},
      {{NotWhole, LogonFailed, NotWhole}, LogonFailed},
  };
  for (const auto& [noted, code] : cases) {
    TExitCodeTracker tracker;
    for (TExitCode each : noted) tracker.Note(each);
    EXPECT_EQ(tracker.Code(), code) << noted.size();
  }
  const std::pair<TRunOutcome, TExitCode> outcomes[] = {
      {TRunOutcome::Success, Success},       {TRunOutcome::RowsRejected, NotWhole},
      {TRunOutcome::ErrorLimit, NotWhole},   {TRunOutcome::ItemFailed, NotWhole},
      {TRunOutcome::Stopped, NotWhole},      {TRunOutcome::VerifyFailed, NotWhole},
  };
  for (const auto& [outcome, code] : outcomes) EXPECT_EQ(ExitCodeOf(outcome), code);
}

// CR, LF and CRLF each end a line. Empty text gives no lines, a final line end adds no empty line,
// blank lines in between are kept, and trailing spaces are not trimmed.
TEST(SplitTextLines, TakesEveryLineEnd) {
  const std::pair<std::string, std::vector<std::string>> cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\nb", {"a", "b"}},
      {"a\rb\r", {"a", "b"}},
      {"\r\n\r\na \r\n", {"", "", "a "}},
  };
  for (const auto& [text, lines] : cases) EXPECT_EQ(SplitTextLines(text), lines) << text;
}

// The names the runner accepts as logon parameters are exactly those a
// logon reads: each accepted name changes one side's logon settings, and
// a name no logon reads changes none and is not accepted.
TEST(LogonParameters, AreTheNamesTheLogonsRead) {
  // Loads the same list into a fresh logon of each kind and joins what they report as their
  // command-line parameters, so a change to either side shows up as a different string.
  const auto loaded = [](const TStringList& params) {
    TMsSqlDBLogonOption source;
    TMysqlDBLogonOption target;
    source.LoadFromParams(params);
    target.LoadFromParams(params);
    return source.GetCmdLineParams() + target.GetCmdLineParams();
  };
  const auto changesALogon = [&](const std::string& name) {
    // A name counts as read if giving it the value Zq9 changes that string compared with an empty
    // list.
    return loaded(TStringList{name + "=Zq9"}) != loaded(TStringList{});
  };
  const char* read[] = {"username",       "password",       "server",         "port",           "database",
                        "auth",           "unicode",        "mssql_username", "mssql_password", "mssql_server",
                        "mssql_port",     "mssql_database", "mssql_auth",     "mysql_username", "mysql_password",
                        "mysql_server",   "mysql_port",     "mysql_database", "mysql_unicode"};
  for (const char* name : read) {
    EXPECT_TRUE(TDBConvertCmdLineProcessor::IsLogonParameter(name)) << name;
    EXPECT_TRUE(changesALogon(name)) << name;
  }
  // mysql_auth and mssql_unicode show that the prefixed names exist only for the side that reads
  // them; logfile belongs to the runner, not to a logon.
  for (const char* name : {"mysql_auth", "mssql_unicode", "user", "pwd", "ssh_password", "logfile"}) {
    EXPECT_FALSE(TDBConvertCmdLineProcessor::IsLogonParameter(name)) << name;
    EXPECT_FALSE(changesALogon(name)) << name;
  }
  // Names holding "database" or "server" switch both sides to the parameters.
  for (const char* name : {"olddatabase", "my_server_name"}) {
    EXPECT_TRUE(TDBConvertCmdLineProcessor::IsLogonParameter(name)) << name;
  }
}

// The row loop's class registers as every class does, by its own name.
TEST(SessionExecutor, IsFoundUnderTheNameItsClassRegistersWith) {
  // The name the runner looks up to create the row loop must equal TConvertSessionExecutor's
  // qualified name, or the lookup would miss it.
  EXPECT_EQ(TRttiUtil::QualifiedName("TConvertSessionExecutor"), kSessionExecutorClassName);
}

// A stop after Detach still records the request and its signal, a stopped stopper refuses any new
// Attach, and later signals do not replace the first. With an executor attached, Stop reaches it.
// WaitForStop returns the id of the thread that called Stop, here the test thread itself.
TEST(RunStopper, ReachesTheAttachedExecutorOnly) {
  TRunStopper stopper;
  TRecordingExecutor executor;
  ASSERT_TRUE(stopper.Attach(&executor));
  stopper.Detach();
  stopper.Stop(SIGINT);
  EXPECT_TRUE(stopper.StopRequested());
  EXPECT_EQ(stopper.Signal(), SIGINT);
  EXPECT_FALSE(stopper.Attach(&executor)) << "no run starts after a stop";
  stopper.Stop(SIGTERM);
  EXPECT_EQ(stopper.Signal(), SIGINT) << "the first signal is the one reported";

  TRunStopper running;
  ASSERT_TRUE(running.Attach(&executor));
  running.Stop(SIGTERM);
  EXPECT_EQ(executor.WaitForStop(), std::this_thread::get_id());
}

// How a forked child that watches the signals ends.
template <class Body>
int ChildStatus(Body body) {
  // Runs body in a forked child that exits 0 if body returns, and hands back the raw wait status
  // for the WIF macros.
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::alarm(60);  // a child that hangs ends by SIGALRM, failing the test
    body();
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return status;
}

// The first SIGTERM goes to the watcher's callback, which writes a byte to the pipe. Only after
// reading that byte is the second SIGTERM sent, and the child must then die of SIGTERM itself, not
// exit normally or by the alarm.
TEST(StopSignalWatcher, ASecondSignalEndsTheProcessAsTheSignalDoes) {
  const int status = ChildStatus([] {
    int pipe[2];
    if (::pipe(pipe) != 0) ::_exit(3);
    const TStopSignalWatcher watcher([&](int) {
      const char stopped = 's';
      if (::write(pipe[1], &stopped, 1) != 1) ::_exit(4);
    });
    ::kill(::getpid(), SIGTERM);
    char stopped = 0;
    // Signals of one kind do not queue: the second goes after the first was taken.
    if (::read(pipe[0], &stopped, 1) != 1) ::_exit(5);
    ::kill(::getpid(), SIGTERM);
    // Waits for the signal to end the process; if it never does, the alarm ends the child by
    // SIGALRM and the status check fails.
    for (;;) ::pause();
  });
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
}

// SIGINT is ignored before the watcher is made and must stay ignored, so the SIGINT sent is lost
// and the SIGTERM after it brings exit 42. An exit of 43 would show that SIGINT reached the
// callback.
TEST(StopSignalWatcher, AnIgnoredSignalStaysIgnored) {
  const int status = ChildStatus([] {
    ::signal(SIGINT, SIG_IGN);
    const TStopSignalWatcher watcher([](int signal) { ::_exit(signal == SIGTERM ? 42 : 43); });
    ::kill(::getpid(), SIGINT);
    ::kill(::getpid(), SIGTERM);
    for (;;) ::pause();
  });
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 42) << status;
}

// Sessions run with the recording executor, without database sides.
class CmdLineOutcomeTest : public test::CmdLineFixture {
protected:
  // Registered once for the suite, so every run in these tests reaches the recording executor
  // instead of ending with the missing-executor error.
  static void SetUpTestSuite() {
    CmdLineFixture::SetUpTestSuite();
    TRecordingExecutor::Register();
  }
  void SetUp() override {
    CmdLineFixture::SetUp();
    withSides_ = false;
    // Steps and Runs are static, so they are cleared before each test to keep one test's queue and
    // record out of the next.
    TRecordingExecutor::Steps.clear();
    TRecordingExecutor::Runs.clear();
  }
  // A session file with neither logon section.
  std::string Session(const std::string& name) const { return SessionFile(name, nullptr, nullptr); }
};

// The outcome the executor reports becomes the exit code, and a false execute result turns even
// Success into 4. The step checks that the running session's convert type is published during the
// run and cleared after it, and the executor's "Start Convert" output must land in the log file.
TEST_F(CmdLineOutcomeTest, TheOutcomeOfTheRunIsTheExitCode) {
  struct Case {
    TRunOutcome outcome;
    bool executeResult;
    int exitCode;
  };
  const Case cases[] = {
      {TRunOutcome::Success, true, 0},     {TRunOutcome::RowsRejected, true, 4},
      {TRunOutcome::ErrorLimit, true, 4},  {TRunOutcome::ItemFailed, true, 4},
      {TRunOutcome::Stopped, true, 4},     {TRunOutcome::Success, false, 4},
  };
  const std::string session = Session("a.uld");
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.outcome));
    std::filesystem::remove(LogFile());
    TRecordingExecutor::Runs.clear();
    std::string runningKind;
    // Runs inside the executor, where the global store must expose the running session's options;
    // "none" records that nothing was published.
    TRecordingExecutor::Steps = {{c.outcome, c.executeResult, [&](TRecordingExecutor&) {
                                    const TConvertTypeOptions* kind = TConvertGlobalStore::RunningConvertTypeOptions();
                                    runningKind = kind ? kind->ConvertType : "none";
                                  }}};
    EXPECT_EQ(Run({"session=" + session, LogParam()}), c.exitCode);
    EXPECT_EQ(TRecordingExecutor::Runs, std::vector<std::string>{session});
    EXPECT_EQ(runningKind, "TableToTable") << "the running session's kind is published while it runs";
    EXPECT_EQ(TConvertGlobalStore::RunningConvertTypeOptions(), nullptr);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"[info]\t" + session, "Start Convert"}))
        << "the run's output goes into the log file";
  }
}

// "write_strategy", "verify", "parallel" and "resume" replace the session's
// settings for the run; a value out of range is a parameter error and runs
// nothing.
TEST_F(CmdLineOutcomeTest, RunParametersOverrideTheSessions) {
  const std::string session = Session("a.uld");
  struct TCase {
    std::vector<std::string> params;
    const char* strategy;
    bool verify;
    int parallel;
    bool resume;
  };
  // The first case gives the values a run has with no override: auto, no verify, one item, no
  // resume. Later cases show that names ignore case and write_strategy values are trimmed and
  // lowercased. verify accepts 1 and yes, resume true and 0, and parallel takes values up to 16.
  const TCase cases[] = {
      {{}, "auto", false, 1, false},
      {{"write_strategy=bulk"}, "bulk", false, 1, false},
      {{"Write_Strategy= One_By_One "}, "one_by_one", false, 1, false},
      {{"write_strategy=values_array", "verify=1"}, "values_array", true, 1, false},
      {{"VERIFY=yes", "parallel=4", "resume=true"}, "auto", true, 4, true},
      {{"parallel= 16 ", "resume=0"}, "auto", false, 16, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.params));
    bool verify = false, resume = false;
    int parallel = 0;
    std::string strategy;
    // Read from inside the run, so the checks see the values the runner put into the running
    // session, not the file on disk.
    TRecordingExecutor::Steps = {{TRunOutcome::Success, true, [&](TRecordingExecutor& executor) {
                                    TConvertSession& running = *executor.RunningSession();
                                    auto& dest = dynamic_cast<TTableDestOptions&>(
                                        running.DestSetOptions().DestOptions());
                                    strategy = dest.TableOptions().WriteStrategy;
                                    verify = running.MiscOptions().Verify;
                                    parallel = running.MiscOptions().ParallelItems;
                                    resume = running.MiscOptions().Resume;
                                  }}};
    std::vector<std::string> arguments{"session=" + session, LogParam()};
    arguments.insert(arguments.end(), c.params.begin(), c.params.end());
    EXPECT_EQ(Run(arguments), 0);
    EXPECT_EQ(strategy, c.strategy);
    EXPECT_EQ(verify, c.verify);
    EXPECT_EQ(parallel, c.parallel);
    EXPECT_EQ(resume, c.resume);
  }
  // A bad value stops the run before any session starts, logging one error that names the
  // parameter and exiting 2. parallel=2x shows that the whole value must be a number, not just its
  // start.
  const std::pair<const char*, const char*> badCases[] = {
      {"write_strategy=fast",
       "[error]\twrite_strategy: Unknown write strategy \"fast\": use auto, values_array, one_by_one or bulk"},
      {"parallel=0", "[error]\tparallel: \"0\" is not a number of items from 1 to 16"},
      {"parallel=2x", "[error]\tparallel: \"2x\" is not a number of items from 1 to 16"},
      {"verify=maybe", "[error]\tverify: \"maybe\" is not one of 1, 0, true, false, yes, no"},
  };
  for (const auto& [param, message] : badCases) {
    SCOPED_TRACE(param);
    std::filesystem::remove(LogFile());
    TRecordingExecutor::Runs.clear();
    EXPECT_EQ(Run({"session=" + session, param, LogParam()}), 2);
    EXPECT_TRUE(TRecordingExecutor::Runs.empty());
    EXPECT_EQ(Messages(), (std::vector<std::string>{message}));
  }
}

// A workspace runs each listed session even after one fails, and the exit code is the lowest
// non-zero code noted. In the third case the missing file's 2 beats ItemFailed's 4. Steps are
// queued one per session that actually runs, since the missing line starts no executor.
TEST_F(CmdLineOutcomeTest, AWorkspaceRunsEverySessionAndEndsWithTheLowestCode) {
  const std::string a = Session("a.uld");
  const std::string b = Session("b.ula");
  const std::string missing = folder_.File("missing.uld");
  struct Case {
    std::vector<std::string> lines;
    std::vector<TRunOutcome> outcomes;
    std::vector<std::string> runs;
    int exitCode;
  };
  const Case cases[] = {
      {{a, b}, {TRunOutcome::Success, TRunOutcome::Success}, {a, b}, 0},
      {{a, b}, {TRunOutcome::RowsRejected, TRunOutcome::Success}, {a, b}, 4},
      {{a, missing, b}, {TRunOutcome::Success, TRunOutcome::ItemFailed}, {a, b}, 2},
  };
  for (const Case& c : cases) {
    std::string text;
    // Each path ends with LF, and the final line end adds no empty session line.
    for (const std::string& line : c.lines) text += line + "\n";
    const std::string workspace = TextFile("list.txt", text);
    TRecordingExecutor::Runs.clear();
    TRecordingExecutor::Steps.clear();
    for (TRunOutcome outcome : c.outcomes) TRecordingExecutor::Steps.push_back({outcome, true, {}});
    EXPECT_EQ(Run({"workspace=" + workspace}), c.exitCode) << text;
    EXPECT_EQ(TRecordingExecutor::Runs, c.runs) << text;
  }
}

// The step sends SIGTERM to the process and blocks until Stop reaches the executor, so session a
// ends as Stopped and session b never starts. The log ends with a line naming the signal, and the
// exit code is 4.
TEST_F(CmdLineOutcomeTest, SigtermStopsTheRunningSessionAndStartsNoOther) {
  const std::string a = Session("a.uld");
  const std::string b = Session("b.uld");
  const std::string workspace = TextFile("list.txt", a + "\n" + b + "\n");
  std::thread::id stopThread;
  TRecordingExecutor::Steps = {{TRunOutcome::Stopped, true, [&](TRecordingExecutor& executor) {
                                  ::kill(::getpid(), SIGTERM);
                                  stopThread = executor.WaitForStop();
                                }}};
  EXPECT_EQ(Run({"workspace=" + workspace, LogParam()}), 4);
  EXPECT_EQ(TRecordingExecutor::Runs, std::vector<std::string>{a});
  EXPECT_NE(stopThread, std::thread::id()) << "Stop was called";
  EXPECT_NE(stopThread, std::this_thread::get_id()) << "no code of the run ran in a signal handler";
  EXPECT_EQ(Messages(), (std::vector<std::string>{"[info]\t" + workspace, "[info]\t" + a, "Start Convert",
                                                  "[info]\tStopped by SIGTERM."}));
  // Reads the current mask without changing it. If the run left SIGTERM blocked, a later SIGTERM
  // would stay pending instead of ending the process.
  sigset_t mask;
  ::pthread_sigmask(SIG_SETMASK, nullptr, &mask);
  EXPECT_FALSE(sigismember(&mask, SIGTERM)) << "the signal mask is restored after the run";
}

}  // namespace
}  // namespace larkspan
