#pragma once

#include <string>

namespace larkspan {

// Creates the file, readable and writable by its owner only, when it does
// not exist yet; an existing file keeps its permissions. Run logs hold row
// values, so whoever creates one calls this before the first line. Throws
// std::system_error when the file cannot be created.
void CreatePrivateFile(const std::string& fileName);

// Receives the text lines of a run and writes them to FileName.
class TOutputer {
public:
  virtual ~TOutputer() = default;

  // Empty: no file.
  const std::string& FileName() const { return fileName_; }
  void SetFileName(std::string fileName);

  virtual void AttachStatus() = 0;
  virtual void Clear() {}
  // One line "[yyyy-mm-dd hh:mm:ss:zzz] " + text in FileName, through the
  // routine of the file log sink, so that both interleave whole lines. A
  // file this outputer creates is readable by its owner only.
  virtual void Output(const std::string& text);

private:
  std::string fileName_;
  bool filePrepared_ = false;
};

}  // namespace larkspan
