#pragma once

#include <sys/inotify.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace larkspan::test {

// Counts, from outside the code under test, how often a file is written:
// each atomic replacement (a rename onto the name) and each direct write
// (a close after writing) is one inotify event of the file's folder. The
// kernel queues the events as the calls happen, so Count() after the
// operation sees all of them.
class FileReplacements {
public:
  explicit FileReplacements(const std::string& file)
      : name_(std::filesystem::path(file).filename().string()) {
    fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ < 0) throw std::runtime_error("inotify_init1 failed");
    const std::string folder = std::filesystem::path(file).parent_path().string();
    if (::inotify_add_watch(fd_, folder.c_str(), IN_MOVED_TO | IN_CLOSE_WRITE) < 0) {
      ::close(fd_);
      throw std::runtime_error("cannot watch " + folder);
    }
  }
  ~FileReplacements() { ::close(fd_); }
  FileReplacements(const FileReplacements&) = delete;
  FileReplacements& operator=(const FileReplacements&) = delete;

  // Writes of the file since the last call.
  int Count() {
    int count = 0;
    alignas(inotify_event) char buffer[16 * (sizeof(inotify_event) + NAME_MAX + 1)];
    for (;;) {
      const ssize_t n = ::read(fd_, buffer, sizeof buffer);
      if (n <= 0) return count;
      for (ssize_t at = 0; at < n;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        if (event->len > 0 && name_ == event->name) ++count;
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
    }
  }

private:
  std::string name_;
  int fd_ = -1;
};

}  // namespace larkspan::test
