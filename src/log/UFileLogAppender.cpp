/*
 * Formats one timestamped log line and appends it to a file under a single process-wide mutex.
 * errno is turned into std::system_error when opening, writing or closing fails. TFileLogAppender
 * forwards each message to it with its own FileName.
 */
#include "log/UFileLogAppender.h"

#include <cerrno>
#include <cstdio>
#include <mutex>
#include <system_error>

#include "log/ULogTime.h"

namespace larkspan {
namespace {

std::mutex& AppendLock() {
  // A function-local static is created once, in a thread-safe way, on first use.
  static std::mutex lock;
  return lock;
}

[[noreturn]] void ThrowIoError(const std::string& what, const std::string& fileName) {
  throw std::system_error(errno, std::generic_category(), what + " \"" + fileName + "\"");
}

}  // namespace

void AppendLogLine(const std::string& fileName, const std::string& text) {
  if (fileName.empty()) return;
  std::string line;
  // The extra 32 covers "[yyyy-mm-dd hh:mm:ss:zzz] " (26 characters) plus CR LF (2 characters).
  line.reserve(text.size() + 32);
  line.append("[").append(FormatLogTime()).append("] ").append(text).append("\r\n");

  std::lock_guard guard(AppendLock());
  std::FILE* file = std::fopen(fileName.c_str(), "ab");
  if (!file) ThrowIoError("Cannot open log file", fileName);
  const bool written = std::fwrite(line.data(), 1, line.size(), file) == line.size();
  // The close is checked too, because buffered data can fail to reach the file at that point.
  const bool closed = std::fclose(file) == 0;
  if (!written || !closed) ThrowIoError("Cannot write log file", fileName);
}

void TFileLogAppender::Append(const std::string& text) { AppendLogLine(FileName, text); }

}  // namespace larkspan
