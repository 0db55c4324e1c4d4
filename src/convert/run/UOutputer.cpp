/*
 * Appends a run's text lines to an optional file, creating that file for its owner only before the
 * first line.
 */
#include "convert/run/UOutputer.h"

#include <cerrno>
#include <fcntl.h>
#include <system_error>
#include <unistd.h>
#include <utility>

#include "log/UFileLogAppender.h"

namespace larkspan {

void CreatePrivateFile(const std::string& fileName) {
  // The mode applies only when the file is created; the descriptor is closed at once, since
  // AppendLogLine writes the lines.
  const int fd = ::open(fileName.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd < 0) {
    throw std::system_error(errno, std::generic_category(), "Cannot open log file \"" + fileName + "\"");
  }
  ::close(fd);
}

void TOutputer::SetFileName(std::string fileName) {
  fileName_ = std::move(fileName);
  filePrepared_ = false;
}

void TOutputer::Output(const std::string& text) {
  if (fileName_.empty()) return;
  if (!filePrepared_) {
    CreatePrivateFile(fileName_);
    filePrepared_ = true;
  }
  AppendLogLine(fileName_, text);
}

}  // namespace larkspan
