#pragma once

#include <string>
#include <string_view>

namespace larkspan {

// A new file written through a buffer of its own, owned while open.
//
// Opening never loses or follows anything: missing folders are made; an
// existing regular file at the name is renamed to the name + ".bak"
// (replacing an older ".bak" file); anything else at the name (a folder, a
// symbolic link, a fifo, a device) is refused and left alone. The new file is
// then created exclusively, without following a link, readable and writable
// by its owner only (0600), since it holds row values.
//
// Errors name the path: std::system_error for what the system refused,
// std::runtime_error for a name held by something other than a file.
class TOutputFile {
 public:
  explicit TOutputFile(std::string fileName);
  ~TOutputFile();  // writes out what is buffered; errors there are lost
  TOutputFile(const TOutputFile&) = delete;
  TOutputFile& operator=(const TOutputFile&) = delete;

  const std::string& FileName() const { return fileName_; }
  static std::string BackupName(const std::string& fileName) { return fileName + ".bak"; }

  void Write(std::string_view bytes);
  // Hands the buffered bytes to the file system. After a failure the
  // buffered bytes are dropped, so that the next write starts clean.
  void Flush();
  // Flushes and closes; the descriptor is closed even when that fails.
  void Close();

 private:
  void WriteOut(std::string_view bytes);

  std::string fileName_;
  int fd_ = -1;
  std::string buffer_;
};

}  // namespace larkspan
