#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "convert/write/UTxtWriter.h"
#include "platform/Object.h"

namespace larkspan {

class TDataReader;

// Keeps the rows a run could not read or write in a comma-separated file
// (UTF-8 with byte order mark, see TTxtWriter for the quoting; a NULL is an
// empty field without quotes, an empty text is ""), named after the source
// table by its reader. The file is made by the first bad row of a run (an
// older one becomes "<name>.bak") and removed again by a run without any.
//
// A failure here never stops the run, but it is never silent either: it is
// logged at error level on "Global" ("Create bad file error: ...", "Write
// bad file error: ...", "Close bad file error: ...", "Delete bad file
// error: ..."), AddBadRecord returns false for a row that was not kept, and
// HasFailed, LastError and UnsavedRecords tell the run afterwards.
//
// Calling order: InitBadFile and StartCreate when a run starts,
// AddBadRecord per failed row, EndCreate when it ends.
class TBadFileCreator : public TObject {
 public:
  LARKSPAN_CLASS_NAME(TBadFileCreator)

  TBadFileCreator();

  // Takes the reader (not owned) for its bad-file name, header flag, column
  // names and count.
  void InitBadFile(TDataReader& reader);
  void StartCreate();
  // Keeps the reader's current row (its raw values). True when the row is
  // in the file.
  bool AddBadRecord();
  // Keeps a row given by its values in source column order (a row a writer
  // refused after the reader moved on).
  bool AddBadRecord(const std::vector<std::string>& values, const std::vector<bool>& nullFlags);
  // Closes the file; removes it when the run kept no row.
  void EndCreate();

  const std::string& BadFileName() const { return badFileName_; }
  // Whether this run kept a row in the file.
  bool HasBadRecords() const { return hasBadRecords_; }
  // Whether anything failed in this run, the last failure's message, and
  // how many bad rows could not be kept.
  bool HasFailed() const { return !lastError_.empty(); }
  const std::string& LastError() const { return lastError_; }
  std::int64_t UnsavedRecords() const { return unsavedRecords_; }

  const TTxtWriter& Writer() const { return writer_; }
  int ColumnCount() const { return columnCount_; }

 private:
  bool OpenIfNeeded();
  // Whether a file can be made in the folder of `fileName`, which is made
  // when missing; an existing file there is not touched.
  static bool CanWriteBeside(const std::string& fileName);
  bool WriteRecord(const auto& setValues);
  void Fail(const std::string& prefix, const std::string& message);

  std::string badFileName_;
  bool fileOpen_ = false;
  bool openFailed_ = false;
  bool hasBadRecords_ = false;
  TDataReader* reader_ = nullptr;
  TTxtWriter writer_;
  int columnCount_ = 0;
  std::string lastError_;
  std::int64_t unsavedRecords_ = 0;
  std::string value_;  // reused from value to value
};

}  // namespace larkspan
