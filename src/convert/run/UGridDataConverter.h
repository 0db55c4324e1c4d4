#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "convert/run/UIterativeConverter.h"
#include "convert/write/UWriteEvents.h"

namespace larkspan {

class TBadFileCreator;
class TConvertItem;
class TDataReader;
class TDataWriter;
class TPartRowDataReader;
class TUniDBWriter;

// The rows of a whole run, over every item: each row read is written,
// rejected (a read, value or write error) or skipped by the destination.
struct TRunRowCounts {
  std::int64_t Read = 0;
  std::int64_t Written = 0;
  std::int64_t Rejected = 0;
  std::int64_t Skipped = 0;

  TRunRowCounts& operator+=(const TRunRowCounts& other) {
    Read += other.Read;
    Written += other.Written;
    Rejected += other.Rejected;
    Skipped += other.Skipped;
    return *this;
  }
};

// The row loop over a conversion item: each row of the item's reader goes
// to its writer, column by column; rows that fail are counted, kept in the
// bad-records file and reported.
//
// The writer reports the rows its statements refused (TWriteEvents), which
// may be several rows after they were handed over. Such a row is a row
// error of the item in progress, kept in the bad-records file with the
// values the writer got. Rows written are the rows handed over that the
// writer neither refused nor skipped.
//
// Many sources into one table: a writer an item leaves open (its
// FinishesWriter is false) stays open for the next item, together with the
// bad-records file that takes the rows it still refuses; CloseOpenWriter
// closes it when the run ends early.
class TGridDataConverter : public TIterativeConverter, private TWriteEvents {
 public:
  LARKSPAN_CLASS_NAME(TGridDataConverter)

  TGridDataConverter();
  ~TGridDataConverter() override;

  // Not owned; the executor's item.
  void SetConvertItem(TConvertItem* item) { item_ = item; }
  TConvertItem* ConvertItem() const { return item_; }
  // Where the writer's notes go (the run's output).
  std::function<void(const std::string&)> OnNote;

  // A writer opened (BeforeWork) for an earlier item and not yet closed.
  TDataWriter* OpenWriter() const { return openWriter_; }
  // Closes an open writer: what it still holds is written (or refused, and
  // then counted so); the bad-records file of its rows is closed with it.
  // An error is recorded and raised.
  void CloseOpenWriter();

  // Over every item since ResetRunCounts; Written is exact once no writer
  // is open.
  TRunRowCounts RunCounts() const;
  void ResetRunCounts();
  // The bad-records file failed in this run (rows may not have been kept).
  bool BadFileFailed() const { return badFileFailed_; }

 protected:
  void Init() override;
  void StartConvert() override;
  void EndConvert() override;
  void Finish() override;
  bool HasNext() override;
  void Next() override;
  void ConvertOneRecord() override;
  bool IsTotalUnknown() const override;
  void CalcTotalRows() override;
  std::int64_t GetRowNo() const override;
  bool IsPastLastRow() const override;

 private:
  // TWriteEvents
  void RowFailed(const TRowError& error) override;
  void Note(const std::string& text) override;

  void ReadError(int column, const std::exception& error);
  void SetValueError(int column, const std::string& value, const std::exception& error);
  // " Row " + the reader's row of the writer's row RowIndex.
  std::string WrittenRowPosition(std::int64_t writerRow) const;
  void OpenWriter(TDataWriter& writer);
  void CloseWriter();
  // Takes the writer's skipped rows since the last look; sets the item's
  // converted and written rows.
  void UpdateCounts();
  void EndBadFile(TBadFileCreator& badFile);
  void EndPendingBadFile();
  // The first failure at once (final false); at the file's end, with the
  // rows not kept.
  void ReportBadFileFailure(const TBadFileCreator& badFile, bool final);

  TConvertItem* item_ = nullptr;
  TDataReader* reader_ = nullptr;
  TDataWriter* writer_ = nullptr;
  TPartRowDataReader* window_ = nullptr;
  int columnCount_ = 0;
  // The values of the current row, reused from row to row.
  std::vector<std::string> values_;
  std::string text_;

  TDataWriter* openWriter_ = nullptr;
  TUniDBWriter* openDBWriter_ = nullptr;
  // The writer's row counter when this item's first row was handed over.
  std::int64_t writerRowBase_ = 0;
  std::int64_t writerRows_ = 0;
  std::int64_t writerSkippedSeen_ = 0;
  // The bad-records file that takes refused rows: the item's while it
  // runs, afterwards the pending one while its writer stays open.
  TBadFileCreator* badFile_ = nullptr;
  std::unique_ptr<TBadFileCreator> pendingBadFile_;
  bool badFileFailed_ = false;

  // This item's rows: handed to the writer, refused by it, and (loop
  // indices) rows never handed over because they failed before.
  std::int64_t handed_ = 0;
  std::int64_t refused_ = 0;
  std::vector<std::int64_t> notHanded_;

  std::int64_t runRead_ = 0;
  std::int64_t runHanded_ = 0;
  std::int64_t runRejectedBeforeWrite_ = 0;
  std::int64_t runRefused_ = 0;
  std::int64_t runSkipped_ = 0;
};

}  // namespace larkspan
