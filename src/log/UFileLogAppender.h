#pragma once

#include <string>

#include "log/ULogAppender.h"

namespace larkspan {

// Appends one line "[yyyy-mm-dd hh:mm:ss:zzz] " + Text + CR LF to FileName.
// The file is opened and closed for every line under one process-wide lock,
// so it is always complete on disk and lines of two writers never interleave.
// An empty FileName writes nothing. Throws std::system_error on I/O failure.
void AppendLogLine(const std::string& fileName, const std::string& text);

class TFileLogAppender : public TLogAppender {
public:
  explicit TFileLogAppender(std::string fileName) : FileName(std::move(fileName)) {}

  const std::string FileName;

  void Append(const std::string& text) override;
};

}  // namespace larkspan
