/*
 * Starts server programs for tests as direct children that get SIGKILL when their forking thread
 * ends, and stops and reaps them. Start builds a PreparedLaunch (argv, merged environment, output
 * paths) before forking, has the single ForkThread run ForkAndExec so every fork comes from one
 * long-lived thread, and wraps the returned pid. The child reports any setup failure through a
 * close-on-exec pipe as a stage and errno pair, then calls _exit(127); the parent reads
 * end-of-file on a successful exec, otherwise reaps the child and throws. Ended polls with WNOHANG
 * and caches the description, and Stop escalates from SIGTERM to SIGKILL.
 */
#include "ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <utility>

// The process environment, walked to build the child's envp.
extern char** environ;

namespace larkspan::testsupport::detail {
namespace {

// PR_SET_PDEATHSIG fires when the *thread* that forked the child ends, not
// the process. A test that first touches a shared server from a short-lived
// worker thread would take the server down with that thread, so every fork
// happens on this one thread, which lives as long as the process.
class ForkThread {
 public:
  static ForkThread& Instance() {
    // Leaked on purpose: it must outlive the static servers stopped at exit.
    static ForkThread* instance = new ForkThread();
    return *instance;
  }

  // Blocks until the fork thread has run the job. An exception thrown by the job, such as
  // ForkAndExec's runtime_error, is stored in the future and rethrown here by get().
  pid_t Run(std::function<pid_t()> job) {
    std::packaged_task<pid_t()> task(std::move(job));
    std::future<pid_t> result = task.get_future();
    {
      std::lock_guard lock(mutex_);
      queue_.push_back(std::move(task));
    }
    // The notify comes after the lock is released, so the woken loop can take the mutex at once.
    wakeUp_.notify_one();
    return result.get();
  }

 private:
  ForkThread() {
    // The detached thread is never joined and loops for the life of the process.
    std::thread([this] { Loop(); }).detach();
  }

  [[noreturn]] void Loop() {
    for (;;) {
      std::unique_lock lock(mutex_);
      // The predicate covers spurious wakeups and a task queued before the wait began.
      wakeUp_.wait(lock, [this] { return !queue_.empty(); });
      std::packaged_task<pid_t()> task = std::move(queue_.front());
      queue_.pop_front();
      // Unlocking before running the task lets other callers queue work while a fork is in
      // progress.
      lock.unlock();
      task();
    }
  }

  std::mutex mutex_;
  std::condition_variable wakeUp_;
  std::deque<std::packaged_task<pid_t()>> queue_;
};

// Everything the child needs, built before fork: between fork and exec only
// async-signal-safe calls are allowed, so no allocation happens there. The
// pointers point into the options, which must outlive it.
struct PreparedLaunch {
  explicit PreparedLaunch(const LaunchOptions& options) {
    // execve does not search PATH, so only an absolute argv[0] can be run.
    if (options.argv.empty() || options.argv.front().empty() || options.argv.front()[0] != '/') {
      throw std::invalid_argument("ChildProcess: argv[0] must be an absolute path");
    }
    // The pointers borrow the option strings; execve's argument type needs char*, hence the
    // const_cast, and the list must end with nullptr.
    for (const std::string& arg : options.argv) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);

    // An inherited entry is kept only if extraEnv has no entry of the same name; the extras are
    // appended afterwards, so an overridden name appears once with its new value.
    for (char** entry = environ; *entry != nullptr; ++entry) {
      if (!Overridden(*entry, options.extraEnv)) envp.push_back(*entry);
    }
    for (const std::string& entry : options.extraEnv)
      envp.push_back(const_cast<char*>(entry.c_str()));
    envp.push_back(nullptr);

    stdoutPath = options.stdoutPath.string();
    stderrPath = options.stderrPath.string();
    workDir = options.workDir.string();
  }

  // Compares names up to the '=' (the whole entry when there is none). For "PATH=/bin" the name
  // length is 4: "PATH=/x" matches because position 4 is '=' and the first four characters agree,
  // while "PATHX=1" does not.
  static bool Overridden(const char* entry, const std::vector<std::string>& extraEnv) {
    const char* equals = std::strchr(entry, '=');
    const size_t nameLength = equals ? static_cast<size_t>(equals - entry) : std::strlen(entry);
    for (const std::string& extra : extraEnv) {
      if (extra.size() > nameLength && extra[nameLength] == '=' &&
          extra.compare(0, nameLength, entry, nameLength) == 0) {
        return true;
      }
    }
    return false;
  }

  std::vector<char*> argv;
  std::vector<char*> envp;
  std::string stdoutPath;
  std::string stderrPath;
  std::string workDir;
};

[[noreturn]] void ReportAndExit(int errorPipe, int stage) {
  // errno is captured before write, which could change it.
  const int failure[2] = {stage, errno};
  [[maybe_unused]] ssize_t written = write(errorPipe, failure, sizeof failure);
  // _exit skips atexit handlers and the stdio buffers copied from the parent; 127 marks a start
  // that never reached the program.
  _exit(127);
}

// Stages start at 1; StageText gives "start" for any other number.
enum Stage { kPdeathsig = 1, kParentGone, kStdin, kStdout, kStderr, kChdir, kExec };

const char* StageText(int stage) {
  switch (stage) {
    case kPdeathsig:
      return "prctl(PR_SET_PDEATHSIG)";
    case kParentGone:
      return "parent check";
    case kStdin:
      return "opening /dev/null";
    case kStdout:
      return "opening the stdout file";
    case kStderr:
      return "opening the stderr file";
    case kChdir:
      return "changing to the working folder";
    case kExec:
      return "exec";
    default:
      return "start";
  }
}

// Runs in the forked child: async-signal-safe calls only.
[[noreturn]] void BecomeChild(const PreparedLaunch& launch, pid_t parent, int errorPipe) {
  if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0) ReportAndExit(errorPipe, kPdeathsig);
  // The parent may have died before prctl took effect.
  if (getppid() != parent) ReportAndExit(errorPipe, kParentGone);

  // Do not pass on the test's blocked or ignored signals (SIGPIPE, say) to the server.
  sigset_t none;
  sigemptyset(&none);
  // An empty mask and SIG_DFL for every signal except SIGKILL and SIGSTOP, which cannot be
  // changed; blocked masks and ignored signals would otherwise survive execve.
  sigprocmask(SIG_SETMASK, &none, nullptr);
  struct sigaction defaults {};
  defaults.sa_handler = SIG_DFL;
  for (int sig = 1; sig < NSIG; ++sig) {
    if (sig != SIGKILL && sig != SIGSTOP) sigaction(sig, &defaults, nullptr);
  }

  const int input = open("/dev/null", O_RDONLY);
  if (input < 0 || dup2(input, STDIN_FILENO) < 0) ReportAndExit(errorPipe, kStdin);
  // Output is appended and the file is created with mode 0644 when missing.
  const int output = open(launch.stdoutPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  if (output < 0 || dup2(output, STDOUT_FILENO) < 0) ReportAndExit(errorPipe, kStdout);
  // When both paths are the same, stderr shares stdout's descriptor and file offset instead of
  // opening the file a second time.
  if (launch.stderrPath == launch.stdoutPath) {
    if (dup2(output, STDERR_FILENO) < 0) ReportAndExit(errorPipe, kStderr);
  } else {
    const int errors = open(launch.stderrPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (errors < 0 || dup2(errors, STDERR_FILENO) < 0) ReportAndExit(errorPipe, kStderr);
  }
  // An empty workDir keeps the parent's current directory.
  if (!launch.workDir.empty() && chdir(launch.workDir.c_str()) != 0)
    ReportAndExit(errorPipe, kChdir);

  // Keep the test's own sockets and files (other servers' connections) out of the server.
  if (close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) != 0) {
    for (int fd = 3; fd < 1024; ++fd) {
      if (fd != errorPipe) close(fd);
    }
  }
  // On success execve does not return and the close-on-exec pipe closes, which the parent reads as
  // end-of-file.
  execve(launch.argv[0], launch.argv.data(), launch.envp.data());
  ReportAndExit(errorPipe, kExec);
}

pid_t ForkAndExec(const PreparedLaunch& launch) {
  int errorPipe[2];
  // O_CLOEXEC on both ends keeps the pipe out of the executed program.
  if (pipe2(errorPipe, O_CLOEXEC) != 0) {
    throw std::runtime_error(std::string("ChildProcess: pipe2 failed: ") + std::strerror(errno));
  }
  // Read before the fork so the child can compare it with getppid.
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid < 0) {
    const int error = errno;
    close(errorPipe[0]);
    close(errorPipe[1]);
    throw std::runtime_error(std::string("ChildProcess: fork failed: ") + std::strerror(error));
  }
  // BecomeChild never returns, so the child never reaches the parent's code below.
  if (pid == 0) {
    close(errorPipe[0]);
    BecomeChild(launch, parent, errorPipe[1]);
  }
  // With the parent's write end closed, read returns 0 once the child's copy closes at exec or
  // exit.
  close(errorPipe[1]);

  // The pipe closes without data on a successful exec (O_CLOEXEC).
  int failure[2] = {0, 0};
  ssize_t got;
  // Retried when a signal interrupts the read.
  do {
    got = read(errorPipe[0], failure, sizeof failure);
  } while (got < 0 && errno == EINTR);
  close(errorPipe[0]);
  // End-of-file means the exec succeeded; a read error is also returned as a started pid.
  if (got <= 0) return pid;

  int status = 0;
  // The failed child is reaped before throwing so it leaves no zombie; the message gives the stage
  // and the child's errno.
  waitpid(pid, &status, 0);
  throw std::runtime_error("ChildProcess: cannot start " + std::string(launch.argv[0]) + ": " +
                           StageText(failure[0]) + " failed: " + std::strerror(failure[1]));
}

std::string DescribeStatus(int status) {
  if (WIFEXITED(status)) return "exited with status " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) {
    return "was killed by signal " + std::to_string(WTERMSIG(status)) + " (" +
           strsignal(WTERMSIG(status)) + ")";
  }
  return "ended with wait status " + std::to_string(status);
}

}  // namespace

ChildProcess ChildProcess::Start(const LaunchOptions& options) {
  const PreparedLaunch launch(options);
  // Run blocks until the fork is done, so the lambda's reference to launch on this stack stays
  // valid throughout.
  return ChildProcess(ForkThread::Instance().Run([&launch] { return ForkAndExec(launch); }));
}

// The moved-from object gets pid -1, so its destructor's Stop does nothing.
ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)), ending_(std::move(other.ending_)) {}

ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept {
  if (this != &other) {
    // The child this object already owns is stopped before the other's is taken over.
    Stop();
    pid_ = std::exchange(other.pid_, -1);
    ending_ = std::move(other.ending_);
  }
  return *this;
}

ChildProcess::~ChildProcess() { Stop(); }

std::optional<std::string> ChildProcess::Ended() {
  // A cached ending is returned without another waitpid; with no child the empty ending_ is
  // returned.
  if (pid_ < 0 || ending_) return ending_;
  int status = 0;
  // WNOHANG returns 0 while the child runs, leaving ending_ empty.
  const pid_t reaped = waitpid(pid_, &status, WNOHANG);
  if (reaped == pid_) {
    ending_ = DescribeStatus(status);
  } else if (reaped < 0 && errno == ECHILD) {
    ending_ = "is gone (reaped elsewhere)";
  }
  return ending_;
}

void ChildProcess::Stop(std::chrono::milliseconds grace) {
  // Nothing is signalled when there is no child or it has already been reaped.
  if (pid_ < 0 || Ended()) return;
  kill(pid_, SIGTERM);
  const auto deadline = std::chrono::steady_clock::now() + grace;
  // Polls every 5 ms until the grace period ends, then sends SIGKILL and waits without WNOHANG,
  // retrying on EINTR.
  while (!Ended()) {
    if (std::chrono::steady_clock::now() >= deadline) {
      kill(pid_, SIGKILL);
      int status = 0;
      while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
      }
      ending_ = DescribeStatus(status);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

}  // namespace larkspan::testsupport::detail
