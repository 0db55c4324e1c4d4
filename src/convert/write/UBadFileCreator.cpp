/*
 * Writes the rows a run rejects into a comma-separated bad file, opening it on the first bad row
 * and removing it at the end of a run that kept none. InitBadFile takes the reader's file name,
 * header flag and column names, and StartCreate resets the per-run state. Each AddBadRecord goes
 * through WriteRecord, which opens the file via OpenIfNeeded and flushes every row, and EndCreate
 * closes and cleans up. Every failure goes through Fail, which keeps the message in lastError_ and
 * logs it.
 */
#include "convert/write/UBadFileCreator.h"

#include <cerrno>
#include <filesystem>
#include <stdexcept>
#include <system_error>
#include <sys/stat.h>
#include <unistd.h>

#include "convert/read/UBadFileName.h"
#include "convert/read/UDataReader.h"
#include "log/ULog.h"
#include "platform/FileUtil.h"

namespace larkspan {

TBadFileCreator::TBadFileCreator() {
  writer_.SetEncoding("UTF-8 + BOM");
  writer_.Delimiter = ",";
  writer_.QuoteChar = "\"";
}

void TBadFileCreator::InitBadFile(TDataReader& reader) {
  reader_ = &reader;
  reader.GetBadFileName(badFileName_);
  writer_.Delimiter = ",";
  writer_.QuoteChar = "\"";
  // The reader's column names become the bad file's field names, so a header, when written,
  // matches the source columns in their order.
  writer_.WithHeader = reader.HasHeader();
  columnCount_ = reader.GetColumnCount();
  TStringList names;
  std::string name;
  for (int i = 0; i < columnCount_; ++i) {
    reader.GetColumnName(i, name);
    names.Add(name);
  }
  writer_.SetWriteFieldNames(names);
}

void TBadFileCreator::StartCreate() {
  hasBadRecords_ = false;
  // Clearing openFailed_ lets a new run try to open the file again after an earlier run failed to.
  openFailed_ = false;
  lastError_.clear();
  unsavedRecords_ = 0;
}

void TBadFileCreator::Fail(const std::string& prefix, const std::string& message) {
  lastError_ = prefix + message;
  TLog::GetGlobalLogger().Error(lastError_);
}

bool TBadFileCreator::CanWriteBeside(const std::string& fileName) {
  const std::string folder = ExtractFileDir(fileName);
  std::error_code ignored;
  if (!folder.empty()) std::filesystem::create_directories(folder, ignored);
  // mkstemp replaces the six X's with a unique suffix, so the probe never takes the name of the
  // bad file or of any other existing file; it is closed and removed right away.
  std::string probe = fileName + ".XXXXXX";
  const int fd = ::mkstemp(probe.data());
  if (fd < 0) return false;
  ::close(fd);
  ::unlink(probe.c_str());
  return true;
}

bool TBadFileCreator::OpenIfNeeded() {
  if (fileOpen_) return true;
  // One failed opening per run is reported; the rows after it are counted.
  if (openFailed_) return false;
  try {
    hasBadRecords_ = false;
    if (badFileName_.empty()) throw std::runtime_error("no bad file name is set");
    // When the folder of the given name cannot take a file, only the bare file name is kept and
    // put after GetBadFileFolder(); a name with no usable file part (empty, "." or "..") fails
    // instead.
    if (!CanWriteBeside(badFileName_)) {
      const std::string name = std::filesystem::path(badFileName_).filename().string();
      if (name.empty() || name == "." || name == "..")
        throw std::runtime_error("cannot write \"" + badFileName_ + "\"");
      badFileName_ = GetBadFileFolder() + name;
    }
    // The name comes from data: a "#" in it is no date token.
    writer_.SetExactFileName(badFileName_);
    writer_.BeforeWork();
    fileOpen_ = true;
    return true;
  } catch (const std::exception& error) {
    // openFailed_ stops later rows from retrying the opening, so the failure is logged once and
    // the rows after it are only counted in unsavedRecords_.
    openFailed_ = true;
    Fail("Create bad file error: ", error.what());
    return false;
  }
}

bool TBadFileCreator::WriteRecord(const auto& setValues) {
  if (!OpenIfNeeded()) {
    ++unsavedRecords_;
    return false;
  }
  try {
    writer_.BeginRecord();
    setValues();
    writer_.Write();
    // Each row reaches the file at once: a failure belongs to this row, and
    // the file can be read while the run goes on.
    writer_.Flush();
    hasBadRecords_ = true;
    return true;
  } catch (const std::exception& error) {
    // A throw from setValues also lands here, such as the logic_error of the reader-based
    // AddBadRecord when InitBadFile was not called.
    ++unsavedRecords_;
    Fail("Write bad file error: ", error.what());
    return false;
  }
}

bool TBadFileCreator::AddBadRecord() {
  return WriteRecord([&] {
    if (!reader_) throw std::logic_error("TBadFileCreator: InitBadFile was not called");
    for (int i = 0; i < columnCount_; ++i) {
      reader_->GetRawValue(i, value_);
      writer_.SetValue(i, value_, reader_->IsNull(i));
    }
  });
}

bool TBadFileCreator::AddBadRecord(const std::vector<std::string>& values,
                                   const std::vector<bool>& nullFlags) {
  return WriteRecord([&] {
    for (std::size_t i = 0; i < values.size(); ++i)
      writer_.SetValue(static_cast<int>(i), values[i], i < nullFlags.size() && nullFlags[i]);
  });
}

void TBadFileCreator::EndCreate() {
  if (fileOpen_) {
    fileOpen_ = false;
    try {
      writer_.AfterWork();
    } catch (const std::exception& error) {
      Fail("Close bad file error: ", error.what());
    }
  }
  // A run that kept a row leaves its file in place; with no name there is nothing to remove.
  if (hasBadRecords_ || badFileName_.empty()) return;
  // Only a regular file is removed: whatever else has that name is no file
  // of ours.
  struct stat info {};
  if (::lstat(badFileName_.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return;
  // ENOENT is not reported, since a file that is already gone is the wanted result.
  if (::unlink(badFileName_.c_str()) != 0 && errno != ENOENT) {
    // errno is saved before the message is built, because the string operations may change it.
    const int error = errno;
    Fail("Delete bad file error: ", "cannot remove \"" + badFileName_ + "\": " +
                                        std::generic_category().message(error));
  }
}

}  // namespace larkspan
