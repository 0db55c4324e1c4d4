#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <utility>
#include <vector>

#include "common/FileBytes.h"
#include "support/TestServers.h"

extern char** environ;

// The larkspan program started as a scheduled job starts it: a child
// process with this process's environment, its standard output and error
// kept in files.
namespace larkspan::e2e {

struct ProgramEnding {
  // -1 when the program did not end by exit.
  int exitCode = -1;
  std::string out;
  std::string err;
};

class RunningProgram {
 public:
  // Starts larkspan with the parameters; outputs go to folder/stdout and
  // folder/stderr.
  RunningProgram(const std::vector<std::string>& params, const std::string& folder)
      : RunningProgram(LARKSPAN_EXECUTABLE, params, folder) {}

  // Starts another program by its full path.
  RunningProgram(const std::string& program, const std::vector<std::string>& params,
                 const std::string& folder)
      : out_(folder + "/stdout"), err_(folder + "/stderr") {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out_.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err_.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& param : params) argv.push_back(const_cast<char*>(param.c_str()));
    argv.push_back(nullptr);
    started_ = posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ) == 0;
    if (!started_) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~RunningProgram() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  RunningProgram(const RunningProgram&) = delete;
  RunningProgram& operator=(const RunningProgram&) = delete;

  bool Started() const { return started_; }
  void Signal(int signal) const { ::kill(pid_, signal); }

  // True once the program has ended (it is then reaped).
  bool Ended() {
    if (pid_ <= 0) return true;
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) != pid_) return false;
    Reaped(status);
    return true;
  }

  // Waits for the program to end.
  ProgramEnding Wait() {
    if (pid_ > 0) {
      int status = 0;
      pid_t ended = -1;
      do {
        ended = ::waitpid(pid_, &status, 0);
      } while (ended < 0 && errno == EINTR);
      if (ended == pid_) Reaped(status);
      pid_ = -1;
    }
    ending_.out = test::ReadBytes(out_);
    ending_.err = test::ReadBytes(err_);
    return ending_;
  }

 private:
  void Reaped(int status) {
    pid_ = -1;
    if (WIFEXITED(status)) ending_.exitCode = WEXITSTATUS(status);
  }

  std::string out_;
  std::string err_;
  pid_t pid_ = -1;
  bool started_ = false;
  ProgramEnding ending_;
};

inline ProgramEnding RunProgram(const std::vector<std::string>& params, const std::string& folder) {
  return RunningProgram(params, folder).Wait();
}

// The logon parameters of both sides for the given servers.
inline std::vector<std::string> LogonParams(const testsupport::TestMsSqlStandIn& source,
                                            const std::string& sourceDatabase,
                                            const testsupport::TestMariaDb& target) {
  return {
      "mssql_server=" + source.Host(),
      "mssql_port=" + std::to_string(source.Port()),
      "mssql_auth=server",
      "mssql_username=" + source.User(),
      "mssql_password=" + source.Password(),
      "mssql_database=" + sourceDatabase,
      "mysql_server=" + target.Host(),
      "mysql_port=" + std::to_string(target.Port()),
      "mysql_unicode=true",
      "mysql_username=" + target.User(),
      "mysql_password=" + target.Password(),
      "mysql_database=" + target.Database(),
  };
}

inline std::vector<std::string> Concat(std::vector<std::string> a,
                                       const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

}  // namespace larkspan::e2e
