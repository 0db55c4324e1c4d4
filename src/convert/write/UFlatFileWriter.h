#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "convert/write/UFileWriter.h"
#include "convert/write/UOutputFile.h"

namespace larkspan {

// A file writer that writes text into one file per run: OpenFile in
// BeforeWork, WriteText per row, the file closed in AfterWork.
class TFlatFileWriter : public TFileWriter {
 public:
  TFlatFileWriter();
  ~TFlatFileWriter() override;

  // Creates the file at the resolved name (see TOutputFile: an older file
  // becomes "<name>.bak") and writes the encoding's byte order mark.
  void OpenFile();
  // Writes UTF-8 text in the file's encoding; a byte that is not UTF-8 is
  // written as U+FFFD in the UTF-16 encodings.
  void WriteText(std::string_view text);
  // Hands what is buffered to the file system.
  void Flush();
  // Closes the file (also when the flush before fails).
  void CloseFile();
  bool IsOpen() const { return file_ != nullptr; }

  void AfterWork() override { CloseFile(); }

 private:
  TOutputFile& File() const;

  std::unique_ptr<TOutputFile> file_;
  std::string encoded_;  // UTF-16 text, reused from line to line
};

}  // namespace larkspan
