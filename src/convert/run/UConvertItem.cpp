/*
 * Prepares one conversion item and undoes its run. Configure points the item at the session's
 * current options. Prepare checks whether a resume is allowed, readies the source and the
 * destination, binds the reader and the writer, and then hands the writer the source's structure
 * and sample rows. Configure must come first, since Prepare throws when any option pointer is
 * null. A resumed run narrows the source before the row window is considered. EndRun drops that
 * narrowing again. DoAfterDataReaderOpen expects the reader to be open already. The bad-records
 * file can be handed away, and a new one takes its place.
 */
#include "convert/run/UConvertItem.h"

#include <stdexcept>
#include <string>

#include "convert/options/UConvertMiscOptions.h"
#include "convert/options/UConvertRowsSelectOptions.h"
#include "convert/options/UDestOptions.h"
#include "convert/options/UDestSetOptions.h"
#include "convert/options/USourceOptions.h"
#include "convert/options/USourceSetOptions.h"
#include "convert/options/UTableDestOptions.h"
#include "convert/read/UPartRowDataReader.h"
#include "convert/run/UResumePoint.h"
#include "convert/session/UConvertSession.h"
#include "convert/write/UBadFileCreator.h"
#include "convert/write/UDataWriter.h"
#include "log/ULog.h"

namespace larkspan {
namespace {

// Each step goes both to the global log at debug level and to the "cmdline" logger at info level,
// so the command line shows the last step that began before a failure.
void LogStep(const std::string& text) {
  TLog::GetGlobalLogger().Debug(text);
  TLog::GetLogger("cmdline").Info(text);
}

}  // namespace

// Every item starts with its own bad-records file creator, and TakeBadFileCreator replaces it when
// handing it away, so BadFileCreator() always has one to dereference.
TConvertItem::TConvertItem() : badFileCreator_(std::make_unique<TBadFileCreator>()) {}

TConvertItem::~TConvertItem() = default;

// IsBatch is true only for two or more items; for example, a one-item session gives false, so
// Prepare skips ReadSourceSample.
void TConvertItem::Configure(const TConvertSession& session) {
  SourceOptions = &session.SourceSetOptions().SourceOptions();
  DestOptions = &session.DestSetOptions().DestOptions();
  RowsSelectOptions = &session.RowsSelectOptions();
  MiscOptions = &session.MiscOptions();
  IsBatch = session.GetItemCount() > 1;
}

// All per-run state is cleared first, and any narrowing left by an earlier run is dropped, so a
// Prepare that throws at the refusal check leaves no reader or writer from the previous item.
void TConvertItem::Prepare(TDataWriter* openWriter) {
  if (!SourceOptions || !DestOptions || !RowsSelectOptions || !MiscOptions)
    throw std::logic_error("TConvertItem.Prepare: the item is not configured");
  rowWindow_.reset();
  dataReader_ = nullptr;
  dataWriter_ = nullptr;
  resumeNote_.clear();
  SourceOptions->ClearRunNarrowing();
  // The refusal is checked before either side is prepared, so a resume that cannot work fails
  // without touching the destination.
  if (const std::string refusal = ResumeRefusal(); !refusal.empty()) throw std::runtime_error(refusal);

  LogStep("SourceOptions.PrepareConvert");
  SourceOptions->PrepareConvert();
  LogStep("SourceOptions.DataReader");
  // The reader belongs to the source options; the item only keeps a pointer to it.
  dataReader_ = &SourceOptions->GetDataReader();

  // When ContinuesWriter is set but no writer is open (null openWriter), the destination is
  // prepared and its writer taken, as for a first item.
  if (ContinuesWriter && openWriter) {
    dataWriter_ = openWriter;
  } else {
    LogStep("DestOptions.PrepareConvert");
    DestOptions->PrepareConvert();
    LogStep("DestOptions.DataWriter");
    dataWriter_ = DestOptions->Writer();
    if (!dataWriter_) throw std::runtime_error("TConvertItem.Prepare: the destination has no writer");
  }

  // The narrowing needs the writer's destination to exist. It runs before the row window step, and
  // ResumeRefusal has already ruled out a window for resumed items.
  if (MiscOptions->Resume) {
    LogStep("ResumeFromDestination");
    ResumeFromDestination();
  }

  LogStep("ConfigDataReaderWithConvertRowsSelectOptions");
  ConfigDataReaderWithConvertRowsSelectOptions();

  // Only writers that ask for it get the source's table structure. By this point the reader,
  // possibly windowed, is already bound.
  if (dataWriter_->NeedInitBySourceTableStruct()) {
    LogStep("FDataWriter.InitBySourceTableStruct");
    dataWriter_->InitBySourceTableStruct(SourceOptions->TableStruct());
  }
  if (IsBatch && dataWriter_->NeedReadSourceSample()) {
    LogStep("FDataWriter.ReadSourceSample");
    dataWriter_->ReadSourceSample(SourceOptions->SampleRows);
  }

  // The descriptions are built only when debug logging is enabled. The same string receives each
  // GetDescription result in turn.
  TLogger& log = TLog::GetGlobalLogger();
  if (log.IsEnabled(TLogLevel::Debug)) {
    std::string text;
    SourceOptions->GetDescription(text);
    log.Debug(text);
    DestOptions->GetDescription(text);
    log.Debug(text);
    dataReader_->GetDescription(text);
    log.Debug(text);
    log.Debug(dataWriter_->GetWriterInfo());
  }
}

// The window starts at the 1-based row RowsToSkip + 1, with the addition done in 64 bits. For
// example, RowsToSkip 10 and RowsToLoad 100 give StartRow 11 and MaxRows 100. rowWindow_ owns the
// wrapper, which replaces dataReader_ but reads through the source's reader.
void TConvertItem::ConfigDataReaderWithConvertRowsSelectOptions() {
  if (!RowsSelectOptions->IsPart()) return;
  rowWindow_ = std::make_unique<TPartRowDataReader>(*dataReader_);
  rowWindow_->StartRow = static_cast<std::int64_t>(RowsSelectOptions->RowsToSkip) + 1;
  rowWindow_->MaxRows = RowsSelectOptions->RowsToLoad;
  dataReader_ = rowWindow_.get();
}

// The checks run in order and the first one that fails gives the text. An empty LoadType counts as
// allowed. For example, a table destination with an empty LoadType, no SQL file, no shared writer
// and no row window returns empty.
std::string TConvertItem::ResumeRefusal() const {
  if (!MiscOptions || !MiscOptions->Resume) return {};
  const auto* dest = dynamic_cast<const TTableDestOptions*>(DestOptions);
  if (!dest) return "Resume needs a destination table.";
  const std::string& loadType = dest->TableOptions().LoadType;
  if (!loadType.empty() && loadType != kLoadTypeAppend)
    return "Resume needs an Append load type; this item is " + loadType + ".";
  if (!dest->TableOptions().SqlFileName.empty())
    return "Resume needs a destination table; this item writes the SQL file \"" +
           dest->TableOptions().SqlFileName + "\".";
  if (SharesWriter)
    return "Resume needs one source per destination table; this session writes several sources into one "
           "table.";
  if (RowsSelectOptions && RowsSelectOptions->IsPart())
    return "Resume reads every source row above the destination's largest key; it cannot be combined "
           "with a row window (rows to skip or to load).";
  return {};
}

// The reference dynamic_cast throws std::bad_cast for a non-table destination. Prepare calls this
// only after ResumeRefusal passed, and that check rules such a destination out. The point's range
// narrows the source's run reader, and its note is kept for the run's output.
void TConvertItem::ResumeFromDestination() {
  const auto& dest = dynamic_cast<const TTableDestOptions&>(*DestOptions);
  const TResumePoint point = TResumePoint::Find(SourceOptions->GetSelectedColumnNames(), dest);
  SourceOptions->NarrowRunReader(point.Range);
  resumeNote_ = point.Note();
}

// Does nothing before Configure. A failure while clearing is only logged, so ending a run never
// throws from this step.
void TConvertItem::EndRun() {
  if (!SourceOptions) return;
  try {
    SourceOptions->ClearRunNarrowing();
  } catch (const std::exception& error) {
    // The next PrepareConvert builds the statement afresh anyway.
    TLog::GetGlobalLogger().Debug("TConvertItem.EndRun: " + std::string(error.what()));
  }
}

// For example, 5 read columns and 4 writer fields throw with both counts and the source's selected
// and origin column counts. A writer with as many or more fields passes.
void TConvertItem::DoAfterDataReaderOpen() {
  badFileCreator_->InitBadFile(*dataReader_);
  const int readColumns = dataReader_->GetColumnCount();
  const int writeFields = static_cast<int>(dataWriter_->GetWriteFieldNames().Count());
  if (writeFields < readColumns) {
    throw std::runtime_error("ReadColumnCount: " + std::to_string(readColumns) +
                             " > WriteColumnCount: " + std::to_string(writeFields) +
                             ", SourceOptions.SelectedColumnCount: " +
                             std::to_string(SourceOptions->SelectedColumnCount()) +
                             ", SourceOptions.OriginColumnCount: " +
                             std::to_string(SourceOptions->OriginColumnCount()) + ". ");
  }
}

// The caller owns the returned creator; this item goes on with a fresh one.
std::unique_ptr<TBadFileCreator> TConvertItem::TakeBadFileCreator() {
  auto taken = std::move(badFileCreator_);
  badFileCreator_ = std::make_unique<TBadFileCreator>();
  return taken;
}

}  // namespace larkspan
