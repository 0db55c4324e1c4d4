/*
 * Builds and writes the shell script that reruns a session without a window. Validate checks that
 * the three paths are given. GetBatchText puts together a shebang line and one command from the
 * program path and the session and log files, passing each value through ShellQuote.
 * WriteBatchFile writes that text to BatchFile and then adds execute bits. ProposedLogFile and
 * ProposedBatchFile derive default names from the session file.
 */
#include "cmdline/UBatchOptions.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace larkspan {
namespace {

[[noreturn]] void ThrowErrno(const std::string& what, const std::string& path) {
  throw std::system_error(errno, std::generic_category(), what + " \"" + path + "\"");
}

// Only ASCII letters, digits and '_' pass, and an empty name fails, so a passing name can stand
// unquoted before the '=' without any shell meaning.
bool IsPlainName(const std::string& name) {
  if (name.empty()) return false;
  for (const char c : name) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    if (!plain) return false;
  }
  return true;
}

// name=value as one shell word, the value quoted (the name too when it is
// not a plain name).
std::string ShellParameter(const std::string& name, const std::string& value) {
  // For example, ("session", "/d/a b.uld") gives session='/d/a b.uld', while ("x-y", "/d") gives
  // 'x-y=/d'.
  if (IsPlainName(name)) return name + "=" + TBatchOptions::ShellQuote(value);
  return TBatchOptions::ShellQuote(name + "=" + value);
}

// For example, "/data/orders.uld" with ".log" gives "/data/orders.log"; a name without an
// extension gets it appended.
std::string WithExtension(const std::string& fileName, const char* extension) {
  return std::filesystem::path(fileName).replace_extension(extension).string();
}

}  // namespace

// The paths are checked in order, so only the first missing one's message is kept.
bool TBatchOptions::Validate() {
  if (SessionFile.empty()) {
    ErrorMessage = "Please enter sessoin file name.";
  } else if (LogFile.empty()) {
    ErrorMessage = "Please enter log file name.";
  } else if (BatchFile.empty()) {
    ErrorMessage = "Please enter batch file name.";
  } else {
    return true;
  }
  return false;
}

std::string TBatchOptions::GetExePath() {
  std::error_code error;
  // This is Linux-specific: the /proc link resolves to the path of the executable that is running.
  const auto path = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) throw std::system_error(error, "Cannot find the running program");
  return path.string();
}

std::string TBatchOptions::GetProgramPath() const { return ProgramPath.empty() ? GetExePath() : ProgramPath; }

// The quote is closed, an escaped quote is added, and the quote is reopened. For example, it's
// becomes 'it'\''s', and empty text becomes ''.
std::string TBatchOptions::ShellQuote(const std::string& text) {
  std::string quoted = "'";
  for (const char c : text) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

std::string TBatchOptions::GetBatchText() const {
  return "#!/bin/sh\n" + ShellQuote(GetProgramPath()) + "  " + ShellParameter(BatchType, SessionFile) + " " +
         ShellParameter("logfile", LogFile) + "\n";
}

std::string TBatchOptions::ProposedLogFile(const std::string& sessionFile) { return WithExtension(sessionFile, ".log"); }

std::string TBatchOptions::ProposedBatchFile(const std::string& sessionFile) {
  return WithExtension(sessionFile, ".sh");
}

void TBatchOptions::WriteBatchFile() const {
  const std::string text = GetBatchText();
  // Mode 0755 (less the umask) applies only when the file is created. O_TRUNC empties an existing
  // file but keeps its mode, which is why the chmod step below follows.
  const int fd = ::open(BatchFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0755);
  if (fd < 0) ThrowErrno("Cannot create batch file", BatchFile);
  std::size_t done = 0;
  bool failed = false;
  // The loop repeats because write may take only part of the text, and a write interrupted by a
  // signal (EINTR) is retried.
  while (!failed && done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      failed = true;
    } else {
      done += static_cast<std::size_t>(n);
    }
  }
  // A file that existed keeps its mode, but must be runnable: execute
  // wherever it may be read.
  if (!failed) {
    struct stat info {};
    failed = ::fstat(fd, &info) != 0;
    // Execute bits follow the read bits: 0644 becomes 0755 and 0600 becomes 0700. fchmod runs only
    // when the mode actually changes.
    const mode_t old = info.st_mode & 07777;
    mode_t mode = old | S_IXUSR;
    if (mode & S_IRGRP) mode |= S_IXGRP;
    if (mode & S_IROTH) mode |= S_IXOTH;
    if (!failed && mode != old) failed = ::fchmod(fd, mode) != 0;
  }
  // close may overwrite errno, so the failed step's errno is saved and restored. When only close
  // failed, its own errno is reported.
  const int savedErrno = errno;
  const bool closed = ::close(fd) == 0;
  if (failed || !closed) {
    if (failed) errno = savedErrno;
    ThrowErrno("Cannot write batch file", BatchFile);
  }
}

}  // namespace larkspan
