/*
 * Creates a new output file and writes to it through a 64 KiB buffer, after moving an old regular
 * file at the name to its backup name. Write collects small pieces in the buffer and sends a piece
 * of the buffer's size or more straight to WriteOut. Any buffered bytes are flushed first, so the
 * bytes keep their order. Flush empties the buffer even when writing fails, and Close and the
 * destructor release the descriptor on every path.
 */
#include "convert/write/UOutputFile.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <stdexcept>
#include <system_error>
#include <unistd.h>

#include "platform/FileUtil.h"

namespace larkspan {

namespace {

constexpr std::size_t kBufferSize = 64 * 1024;

[[noreturn]] void ThrowErrno(int error, const std::string& what) {
  throw std::system_error(error, std::generic_category(), what);
}

const char* KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISLNK(mode)) return "a symbolic link";
  if (S_ISFIFO(mode)) return "a fifo";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  return "not a regular file";
}

void MakeFolders(const std::string& fileName) {
  const std::string folder = ExtractFileDir(fileName);
  if (folder.empty()) return;
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) throw std::system_error(error, "Cannot create the folder \"" + folder + "\"");
}

// Moves an existing regular file out of the way; refuses anything else.
void KeepOldFile(const std::string& fileName) {
  struct stat info {};
  // lstat, unlike stat, reports a symbolic link as a link instead of following it, so a link at
  // the name is refused.
  if (::lstat(fileName.c_str(), &info) != 0) {
    if (errno == ENOENT) return;
    ThrowErrno(errno, "Cannot inspect \"" + fileName + "\"");
  }
  if (!S_ISREG(info.st_mode)) {
    throw std::runtime_error("Cannot write \"" + fileName + "\": it is " + KindOf(info.st_mode) +
                             ", not a regular file");
  }
  // rename replaces an older backup file (or link) at once, and refuses a
  // folder there, leaving both names as they were.
  const std::string backup = TOutputFile::BackupName(fileName);
  if (::rename(fileName.c_str(), backup.c_str()) != 0)
    ThrowErrno(errno, "Cannot rename \"" + fileName + "\" to \"" + backup + "\"");
}

}  // namespace

TOutputFile::TOutputFile(std::string fileName) : fileName_(std::move(fileName)) {
  MakeFolders(fileName_);
  KeepOldFile(fileName_);
  // O_EXCL with O_NOFOLLOW makes the open fail if anything appeared at the name after the rename,
  // instead of writing into it.
  fd_ = ::open(fileName_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd_ < 0) ThrowErrno(errno, "Cannot create \"" + fileName_ + "\"");
  buffer_.reserve(kBufferSize);
}

TOutputFile::~TOutputFile() {
  if (fd_ < 0) return;
  try {
    Flush();
  } catch (const std::exception&) {
    // Nothing to report to: the owner failed before it could close.
  }
  ::close(fd_);
}

void TOutputFile::Write(std::string_view bytes) {
  // For example, with 60 KiB buffered, a 10 KiB write first flushes the 60 KiB and then buffers
  // the 10 KiB.
  if (buffer_.size() + bytes.size() > kBufferSize) Flush();
  if (bytes.size() >= kBufferSize) {
    WriteOut(bytes);
  } else {
    buffer_.append(bytes);
  }
}

void TOutputFile::Flush() {
  if (buffer_.empty()) return;
  // The guard clears the buffer whether WriteOut returns or throws, so bytes from a failed write
  // are never sent twice.
  struct TClear {
    std::string& buffer;
    ~TClear() { buffer.clear(); }
  } clear{buffer_};
  WriteOut(buffer_);
}

void TOutputFile::WriteOut(std::string_view bytes) {
  if (fd_ < 0) throw std::logic_error("TOutputFile: \"" + fileName_ + "\" is closed");
  while (!bytes.empty()) {
    // write may take fewer bytes than asked, so the loop sends the rest, and it retries when a
    // signal interrupted the call.
    const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      ThrowErrno(errno, "Cannot write \"" + fileName_ + "\"");
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

void TOutputFile::Close() {
  if (fd_ < 0) return;
  const int fd = fd_;
  try {
    Flush();
  } catch (...) {
    // The descriptor is marked closed before the flush error goes on, so neither a later Close nor
    // the destructor closes it again.
    fd_ = -1;
    ::close(fd);
    throw;
  }
  fd_ = -1;
  if (::close(fd) != 0) ThrowErrno(errno, "Cannot close \"" + fileName_ + "\"");
}

}  // namespace larkspan
