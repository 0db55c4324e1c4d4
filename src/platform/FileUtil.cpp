/*
 * Wraps POSIX file calls: whole-file reading, atomic replacement through a temporary file and
 * rename, an exclusive flock lock on a sibling lock file, and two path helpers. Each failing
 * system call becomes a std::system_error carrying errno. Each error path restores errno after
 * close or unlink, so the reported cause is the first failure. TFileLock deletes its lock file
 * while still holding it, and the constructor checks that the locked file is still the one at that
 * name; together these keep two processes from each holding a lock on a different file.
 */
#include "platform/FileUtil.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace larkspan {
namespace {

// Must be called while errno still holds the failure, which is why callers save and restore it
// around close and unlink.
[[noreturn]] void ThrowErrno(const std::string& what, const std::string& path) {
  throw std::system_error(errno, std::generic_category(), what + " \"" + path + "\"");
}

}  // namespace

bool ReadWholeFile(const std::string& fileName, std::string& bytes) {
  bytes.clear();
  const int fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    // A missing file is a normal outcome and returns false; every other open failure throws.
    if (errno == ENOENT) return false;
    ThrowErrno("Cannot open", fileName);
  }
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      // A read interrupted by a signal is retried rather than reported.
      if (errno == EINTR) continue;
      const int saved = errno;
      ::close(fd);
      errno = saved;
      ThrowErrno("Cannot read", fileName);
    }
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return true;
}

void WriteFileAtomically(const std::string& fileName, std::string_view bytes) {
  // The temporary sits beside the target so that rename stays within one file system and replaces
  // it atomically; mkstemp fills the six X characters in place.
  std::string temp = fileName + ".XXXXXX";
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) ThrowErrno("Cannot create", temp);
  std::size_t done = 0;
  while (done < bytes.size()) {
    // write may take fewer bytes than asked, so the loop continues from done until every byte is
    // written.
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int saved = errno;
      ::close(fd);
      ::unlink(temp.c_str());
      errno = saved;
      ThrowErrno("Cannot write", temp);
    }
    done += static_cast<std::size_t>(n);
  }
  // Keep the permissions of the file being replaced (mkstemp makes 0600).
  struct stat old {};
  // When the target does not exist yet, the temporary keeps mkstemp's 0600 mode.
  if (::stat(fileName.c_str(), &old) == 0) ::fchmod(fd, old.st_mode & 07777);
  // The descriptor is closed whether or not the sync worked.
  const bool synced = ::fsync(fd) == 0;
  // errno is taken right after fsync, because close may overwrite it.
  const int syncError = errno;
  const bool closed = ::close(fd) == 0;
  if (!synced || !closed) {
    // When both failed, the fsync error is reported; otherwise the error is close's.
    const int saved = synced ? errno : syncError;
    ::unlink(temp.c_str());
    errno = saved;
    ThrowErrno("Cannot write", temp);
  }
  if (::rename(temp.c_str(), fileName.c_str()) != 0) {
    const int saved = errno;
    ::unlink(temp.c_str());
    errno = saved;
    ThrowErrno("Cannot replace", fileName);
  }
}

TFileLock::TFileLock(const std::string& protectedFileName)
    : lockFileName_(LockFileName(protectedFileName)) {
  const std::string& name = lockFileName_;
  for (;;) {
    // O_CREAT without O_EXCL reuses a lock file left at the name instead of refusing it.
    fd_ = ::open(name.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd_ < 0) {
      // Under O_NOFOLLOW, open reports a symbolic link at the name as ELOOP.
      if (errno == ELOOP) {
        throw std::system_error(errno, std::generic_category(),
                                "Cannot open lock file \"" + name + "\": it is a symbolic link");
      }
      ThrowErrno("Cannot open lock file", name);
    }
    struct stat held {};
    if (::fstat(fd_, &held) != 0) {
      const int saved = errno;
      ::close(fd_);
      errno = saved;
      ThrowErrno("Cannot inspect lock file", name);
    }
    if (!S_ISREG(held.st_mode) || held.st_uid != ::geteuid()) {
      ::close(fd_);
      throw std::system_error(EPERM, std::generic_category(),
                              "Cannot use lock file \"" + name +
                                  "\": it is not a regular file of the current user");
    }
    // Blocks until no other process holds the lock; a signal interruption retries.
    while (::flock(fd_, LOCK_EX) != 0) {
      if (errno != EINTR) {
        const int saved = errno;
        ::close(fd_);
        errno = saved;
        ThrowErrno("Cannot lock", name);
      }
    }
    // The previous holder removes the file on release; a lock taken on a
    // file that is no longer at that name protects nothing, so start over.
    struct stat current {};
    if (::lstat(name.c_str(), &current) == 0 && current.st_ino == held.st_ino &&
        current.st_dev == held.st_dev) {
      return;
    }
    ::close(fd_);
  }
}

TFileLock::~TFileLock() {
  // Removed while still held, so that a waiter never ends up holding a file
  // that has gone; closing then releases the lock.
  ::unlink(lockFileName_.c_str());
  ::close(fd_);
}

// Example: "/a/b/c.ini" gives "/a/b", while both "c.ini" and "/c.ini" give "" (the slash at index
// 0 leaves nothing before it).
std::string ExtractFileDir(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string ExpandFileName(const std::string& path) {
  // The empty path is returned as is, without calling absolute.
  if (path.empty()) return path;
  return std::filesystem::absolute(path).lexically_normal().string();
}

}  // namespace larkspan
