#pragma once

#include <string>
#include <string_view>

namespace larkspan {

// Reads a whole file; throws std::system_error when it cannot be read.
// Returns false (and leaves `bytes` empty) when the file does not exist.
bool ReadWholeFile(const std::string& fileName, std::string& bytes);

// Replaces the file's content atomically: the bytes go to a temporary file
// in the same folder, which is flushed and then renamed over the target, so
// a reader sees either the old or the new content, never a torn one.
void WriteFileAtomically(const std::string& fileName, std::string_view bytes);

// An exclusive lock on one file, held for the object's lifetime, that
// serialises read-modify-write cycles of that file between processes. The
// lock is an advisory lock on "<file>.lock" beside the file, so it is
// exactly as private as the file's own folder (no shared folder, no
// guessable name elsewhere). The lock file is opened without following a
// symbolic link, must be a regular file of the current user, and is
// removed again on release, so lock files do not pile up.
class TFileLock {
public:
  explicit TFileLock(const std::string& protectedFileName);
  ~TFileLock();
  TFileLock(const TFileLock&) = delete;
  TFileLock& operator=(const TFileLock&) = delete;

  static std::string LockFileName(const std::string& protectedFileName) {
    return protectedFileName + ".lock";
  }

private:
  std::string lockFileName_;
  int fd_ = -1;
};

// The folder part of a path ("" when it has none).
std::string ExtractFileDir(const std::string& path);

// A full path: relative paths are taken from the current folder.
std::string ExpandFileName(const std::string& path);

}  // namespace larkspan
