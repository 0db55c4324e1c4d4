/*
 * Carries one conversion item's rows from its reader to its writer, one record at a time, and
 * keeps the row counts and the bad-records file in step. Init prepares the item and opens the
 * reader and the bad file. StartConvert opens the writer unless an earlier item left it open,
 * ConvertOneRecord copies each column's raw value, and EndConvert or Finish closes the writer when
 * the item finishes it. A writer can outlive its item and refuse that item's rows later through
 * RowFailed, so the item's bad file is kept pending until the writer closes. Counts are kept per
 * item (handed_, refused_) and per run (the run* fields).
 */
#include "convert/run/UGridDataConverter.h"

#include <algorithm>
#include <stdexcept>

#include "convert/options/UConvertMiscOptions.h"
#include "convert/options/UConvertRowsSelectOptions.h"
#include "convert/read/UDataReader.h"
#include "convert/read/UPartRowDataReader.h"
#include "convert/run/UConvertItem.h"
#include "convert/write/UBadFileCreator.h"
#include "convert/write/UDataWriter.h"
#include "convert/write/UUniDBWriter.h"
#include "log/ULog.h"
#include "platform/Utf8.h"

namespace larkspan {
namespace {

// A refusal that arrives while ErrorCount is below this gets its own debug line, one that arrives
// at exactly this count gets a single summary line, and later ones get none.
constexpr std::int64_t kDetailedWriteErrors = 20;

void Step(const char* text) { TLog::GetGlobalLogger().Debug(text); }

}  // namespace

TGridDataConverter::TGridDataConverter() = default;

TGridDataConverter::~TGridDataConverter() {
  // A run that escaped without closing still detaches from the writer.
  if (openWriter_ && openWriter_->WriteEvents() == this) openWriter_->SetWriteEvents(nullptr);
}

void TGridDataConverter::Init() {
  if (!item_) throw std::logic_error("TGridDataConverter.Init: no conversion item");
  reader_ = nullptr;
  writer_ = nullptr;
  window_ = nullptr;
  Step("TGridDataConverter.Init ConvertItem.Prepare");
  // Prepare is given the writer an earlier item left open, or null.
  item_->Prepare(openWriter_);
  if (!item_->ResumeNote().empty()) Note(item_->ResumeNote());
  Step("TGridDataConverter.Init DataReader");
  reader_ = item_->DataReader();
  window_ = item_->RowWindow();
  Step("TGridDataConverter.Init DataWriter");
  writer_ = item_->DataWriter();
  Step("TGridDataConverter.Init BadFileCreator");
  // Rows the open writer still refuses from now on belong to this item.
  EndPendingBadFile();
  badFile_ = nullptr;
  ErrorsToAllow = item_->MiscOptions->ErrorsToAllow;
  reader_->GetDesc(Status().SourceDesc);
  Status().DestDesc = writer_->GetDescription();
  TLog::GetGlobalLogger().Debug("TGridDataConverter.SetupNeedDebugOnRecordLevel: -1");
  Step("TGridDataConverter.Init DataReader.Open");
  // The reader opens after the descriptions are taken, and the column count is read only after
  // Open.
  reader_->Open();
  Step("TGridDataConverter.Init ConvertItem.DoAfterDataReaderOpen");
  item_->DoAfterDataReaderOpen();
  Step("TGridDataConverter.Init BadFileCreator.StartCreate");
  item_->BadFileCreator().StartCreate();
  badFile_ = &item_->BadFileCreator();
  columnCount_ = reader_->GetColumnCount();
  // One buffer per column, reused for every row.
  values_.resize(static_cast<std::size_t>(columnCount_));
}

void TGridDataConverter::CalcTotalRows() {
  Status().TotalRows = reader_->GetRecordCount();
  TLog::GetGlobalLogger().Debug("CalcTotalRows: " + std::to_string(Status().TotalRows));
  // A window that skips every row of a source with a known count fails
  // before anything is written.
  if (window_) item_->RowsSelectOptions->CheckSkipRows(window_->InnerReader().GetRecordCount());
}

void TGridDataConverter::StartConvert() {
  // The per-item counters restart here, while the run* counters keep adding across items until
  // ResetRunCounts.
  handed_ = 0;
  refused_ = 0;
  notHanded_.clear();
  TIterativeConverter::StartConvert();
  try {
    // A writer left open by an earlier item is reused, so this item's rows go into the same
    // writer.
    if (!openWriter_) {
      Step("TGridDataConverter.StartConvert DataWriter.BeforeWork");
      OpenWriter(*writer_);
    }
    // Marks where this item's rows start in the writer's own numbering, which WrittenRowPosition
    // needs.
    writerRowBase_ = writerRows_;
    Step("TGridDataConverter.StartConvert DataReader.GotoIndex");
    // A window always moves to its first row, whether or not the source
    // could be counted.
    if (window_ || Status().TotalRows > 0) reader_->GotoIndex(1);
    Step("TGridDataConverter.StartConvert Done");
  } catch (const std::exception& error) {
    RecordException(error.what());
    // Rethrown as runtime_error after recording, whatever the original exception type.
    throw std::runtime_error(error.what());
  }
}

void TGridDataConverter::OpenWriter(TDataWriter& writer) {
  writer.SetWriteEvents(this);
  writerRows_ = 0;
  writerSkippedSeen_ = 0;
  writer.BeforeWork();
  // Set only after BeforeWork returns, so a writer that fails to start is not held as open.
  openWriter_ = &writer;
  // Null for writers that are not a TUniDBWriter; only those report skipped rows to UpdateCounts.
  openDBWriter_ = dynamic_cast<TUniDBWriter*>(&writer);
}

void TGridDataConverter::CloseWriter() {
  TDataWriter* writer = openWriter_;
  // Cleared before AfterWork, so a throwing AfterWork does not leave the writer recorded as open.
  openWriter_ = nullptr;
  struct TTakeCounts {
    TGridDataConverter& converter;
    TUniDBWriter* writer;
    // Runs on return and on exception alike, so the counts take in refusals made during AfterWork
    // even when it fails.
    ~TTakeCounts() {
      converter.UpdateCounts();
      converter.openDBWriter_ = nullptr;
    }
  } takeCounts{*this, openDBWriter_};
  writer->AfterWork();
}

void TGridDataConverter::CloseOpenWriter() {
  if (!openWriter_) return;
  try {
    Step("TGridDataConverter.CloseOpenWriter DataWriter.AfterWork");
    CloseWriter();
  } catch (const std::exception& error) {
    RecordException(error.what());
    // The pending bad file ends on both paths, because a closed writer can refuse no more rows.
    EndPendingBadFile();
    throw;
  }
  EndPendingBadFile();
}

bool TGridDataConverter::HasNext() { return reader_->HasNext(); }

void TGridDataConverter::Next() { reader_->Next(); }

bool TGridDataConverter::IsTotalUnknown() const { return reader_->IsTotalUnknown(); }

std::int64_t TGridDataConverter::GetRowNo() const { return reader_ ? reader_->GetRowNo() : 0; }

// Without a window this is always false.
bool TGridDataConverter::IsPastLastRow() const { return window_ && window_->GetRowNo() > window_->MaxRows; }

void TGridDataConverter::ConvertOneRecord() {
  writer_->BeginRecord();
  for (int i = 0; i < columnCount_; ++i) {
    std::string& value = values_[static_cast<std::size_t>(i)];
    bool isNull = false;
    try {
      reader_->GetRawValue(i, value);
      isNull = reader_->IsNull(i);
    } catch (const std::exception& error) {
      // A column that cannot be read leaves the record unwritten, and the row never reaches Write.
      ReadError(i, error);
      return;
    }
    try {
      writer_->SetValue(i, value, isNull);
    } catch (const std::exception& error) {
      SetValueError(i, value, error);
      return;
    }
  }
  // Counted before Write: a row whose statement fails later is refused
  // through the events, so every row handed over is written, refused or
  // skipped. An exception from Write fails the item as a whole.
  ++handed_;
  ++runHanded_;
  // runHanded_ feeds RunCounts across items, and writerRows_ counts in the writer's numbering,
  // which runs on across items that share the writer.
  ++writerRows_;
  writer_->Write();
}

void TGridDataConverter::ReadError(int column, const std::exception& error) {
  TLog::GetGlobalLogger().Debug("TGridDataConverter.ConvertOneRecord DataReader.FilteredValue(" +
                                std::to_string(column) + ")");
  // The loop index of a row the writer never saw; WrittenRowPosition steps over these to map
  // writer rows back to loop rows.
  notHanded_.push_back(DataIndex());
  ++runRejectedBeforeWrite_;
  reader_->GetPositionText(text_);
  RecordRowError("Read Data Error, at: " + text_, error.what());
}

void TGridDataConverter::SetValueError(int column, const std::string& value, const std::exception& error) {
  TLog::GetGlobalLogger().Debug("TGridDataConverter.ConvertOneRecord DataWriter.SetValue(" +
                                std::to_string(column) + ")");
  notHanded_.push_back(DataIndex());
  ++runRejectedBeforeWrite_;
  // The writer never sees this row, so it is put into the bad file from here.
  if (!badFile_->AddBadRecord()) ReportBadFileFailure(*badFile_, false);
  std::string position, name;
  reader_->GetPositionText(position);
  reader_->GetColumnName(column, name);
  RecordRowError("Set Value Error, at " + position + ", Col: " + std::to_string(column) + " [" + name + "]" +
                     ", Value: " + value,
                 error.what());
}

std::string TGridDataConverter::WrittenRowPosition(std::int64_t writerRow) const {
  // A row below writerRowBase_ was handed over by an earlier item that shares the writer, so only
  // the writer's own 1-based number is given.
  if (writerRow < writerRowBase_) return " Row " + std::to_string(writerRow + 1) + " of the writer";
  // The loop index of the k-th row handed over: rows that failed before
  // they were handed over are not counted by the writer.
  std::int64_t index = writerRow - writerRowBase_;
  // Each index in notHanded_ at or below the running index pushes it one further. Example: base 0,
  // writer row 2, notHanded_ {1}: index 2 becomes 3, which gives " Row 4" without a window.
  for (const std::int64_t skipped : notHanded_) {
    if (skipped > index) break;
    ++index;
  }
  // With a window, loop indices count from its StartRow.
  const std::int64_t firstRow = window_ ? window_->StartRow : 1;
  return " Row " + std::to_string(index + firstRow);
}

void TGridDataConverter::RowFailed(const TRowError& error) {
  const std::int64_t errorsBefore = Status().ErrorCount;
  ++refused_;
  ++runRefused_;
  // With no bad file open the failure is marked here directly, because ReportBadFileFailure needs
  // a file.
  if (!badFile_ || !badFile_->AddBadRecord(error.Values, error.NullFlags)) {
    if (badFile_) {
      ReportBadFileFailure(*badFile_, false);
    } else {
      badFileFailed_ = true;
      TLog::GetGlobalLogger().Error("A refused row could not be kept: no bad-records file is open");
    }
  }
  const std::string position = WrittenRowPosition(error.RowIndex);
  if (errorsBefore < kDetailedWriteErrors) {
    TLog::GetGlobalLogger().Debug("TGridDataConverter.ConvertOneRecord DataWriter.Write" + position + ": " +
                                  error.Message);
  } else if (errorsBefore == kDetailedWriteErrors) {
    TLog::GetGlobalLogger().Debug("TGridDataConverter.ConvertOneRecord DataWriter.Write Error Count>20");
  }
  std::string text = "Write Data Error, at: " + position + "\r\n";
  for (std::size_t i = 0; i < error.Values.size(); ++i) {
    const std::string_view value = TrimBlanks(error.Values[i]);
    text.append("Col: ").append(std::to_string(i)).append("  Value: ").append(value);
    text.append("  Length: ").append(std::to_string(Utf8Length(value))).append("\r\n");
  }
  RecordRowError(text, error.Message);
}

void TGridDataConverter::Note(const std::string& text) {
  TLog::GetGlobalLogger().Info(text);
  if (OnNote) OnNote(text);
}

void TGridDataConverter::UpdateCounts() {
  if (openDBWriter_) {
    const std::int64_t skipped = openDBWriter_->SkippedRows();
    // The writer's skipped count is cumulative, so only its growth since the last look is added: 7
    // seen before and 10 now adds 3.
    const std::int64_t added = std::max<std::int64_t>(0, skipped - writerSkippedSeen_);
    writerSkippedSeen_ = skipped;
    Status().SkippedRows += added;
    runSkipped_ += added;
  }
  TConvertStatus& status = Status();
  // Rows looped minus errors, floored at 0: DataIndex 100 with 4 errors gives 96.
  status.ConvertedRows = std::max<std::int64_t>(0, DataIndex() - status.ErrorCount);
  // Handed over minus refused minus skipped: 96 handed, 2 refused and 3 skipped give 91.
  status.WrittenRows = std::max<std::int64_t>(0, handed_ - refused_ - status.SkippedRows);
}

void TGridDataConverter::EndConvert() {
  try {
    // Only an item marked FinishesWriter closes the writer; otherwise the writer stays open for
    // the next item and only the counts are brought up to date.
    if (item_->FinishesWriter && openWriter_) {
      Step("TGridDataConverter.EndConvert DataWriter.AfterWork");
      CloseWriter();
    } else {
      UpdateCounts();
    }
    Step("TGridDataConverter.EndConvert Done");
  } catch (const std::exception& error) {
    // The rows the writer held may not have reached the table: the item
    // failed, whatever its rows did.
    RecordException(error.what());
    throw;
  }
  // Covers rows the bad file holds by now; rows refused after this point are reported when
  // EndPendingBadFile ends the pending file.
  if (badFile_ && badFile_->HasBadRecords()) {
    RecordException("Please see the Bad File: " + badFile_->BadFileName() + ".");
  }
  TIterativeConverter::EndConvert();
}

void TGridDataConverter::Finish() {
  if (openWriter_ && item_->FinishesWriter) {
    // The item failed before its end: the rows it handed over are flushed
    // and committed, or refused and counted, rather than left behind.
    try {
      CloseWriter();
    } catch (const std::exception& error) {
      // A close failure is recorded but not thrown, so the reader is still closed and EndRun still
      // runs.
      RecordException(error.what());
    }
  } else if (openWriter_) {
    UpdateCounts();
  }
  TBadFileCreator& badFile = item_->BadFileCreator();
  // Only the item's own bad file is handled here; badFile_ stays null when Init failed before
  // StartCreate.
  if (badFile_ == &badFile) {
    if (openWriter_) {
      // The open writer may still refuse rows of this item.
      pendingBadFile_ = item_->TakeBadFileCreator();
      badFile_ = pendingBadFile_.get();
    } else {
      EndBadFile(badFile);
      badFile_ = nullptr;
    }
  }
  if (reader_) {
    try {
      reader_->Close();
    } catch (const std::exception& error) {
      // A close failure only goes to the debug log.
      TLog::GetGlobalLogger().Debug("TGridDataConverter.Finish DataReader.Close: " + std::string(error.what()));
    }
  }
  item_->EndRun();
}

void TGridDataConverter::EndBadFile(TBadFileCreator& badFile) {
  badFile.EndCreate();
  if (badFile.HasFailed()) ReportBadFileFailure(badFile, true);
}

void TGridDataConverter::EndPendingBadFile() {
  if (!pendingBadFile_) return;
  // badFile_ is cleared first when it points at the pending file, so no refusal goes into a file
  // that is being ended.
  if (badFile_ == pendingBadFile_.get()) badFile_ = nullptr;
  EndBadFile(*pendingBadFile_);
  if (pendingBadFile_->HasBadRecords()) {
    RecordException("Please see the Bad File: " + pendingBadFile_->BadFileName() + ".");
  }
  pendingBadFile_.reset();
}

void TGridDataConverter::ReportBadFileFailure(const TBadFileCreator& badFile, bool final) {
  // The first failure is told at once; the file's end tells how many rows
  // were not kept.
  if (!final && badFileFailed_) return;
  badFileFailed_ = true;
  std::string text = "Bad file error: " + badFile.LastError();
  // The final report adds how many rejected rows the file could not keep.
  if (final && badFile.UnsavedRecords() > 0) {
    text += " (" + std::to_string(badFile.UnsavedRecords()) + " rejected rows are not kept in \"" +
            badFile.BadFileName() + "\")";
  }
  TLog::GetGlobalLogger().Error(text);
  // Told to the global log and to the "cmdline" logger, then to the status, whose OnError fires.
  TLog::GetLogger("cmdline").Error(text);
  Status().SetLastError(text);
}

TRunRowCounts TGridDataConverter::RunCounts() const {
  TRunRowCounts counts;
  counts.Rejected = runRejectedBeforeWrite_ + runRefused_;
  counts.Skipped = runSkipped_;
  // Example: 50 handed over, 5 rejected before the writer, 2 refused and 1 skipped give Rejected
  // 7, Written 47 and Read 55.
  counts.Written = runHanded_ - runRefused_ - runSkipped_;
  counts.Read = runHanded_ + runRejectedBeforeWrite_;
  return counts;
}

void TGridDataConverter::ResetRunCounts() {
  runHanded_ = 0;
  runRejectedBeforeWrite_ = 0;
  runRefused_ = 0;
  runSkipped_ = 0;
  // badFileFailed_ also restarts, so each run tells its first bad-file failure again.
  badFileFailed_ = false;
}

}  // namespace larkspan
