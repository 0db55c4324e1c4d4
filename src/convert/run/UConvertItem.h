#pragma once

#include <memory>
#include <string>

#include "platform/Object.h"

namespace larkspan {

class TBadFileCreator;
class TConvertMiscOptions;
class TConvertRowsSelectOptions;
class TConvertSession;
class TDataReader;
class TDataWriter;
class TDestOptions;
class TPartRowDataReader;
class TSourceOptions;

// One source-to-destination conversion: the current options of a session,
// and the reader, writer and bad-records file of its run.
class TConvertItem : public TObject {
 public:
  LARKSPAN_CLASS_NAME(TConvertItem)

  TConvertItem();
  ~TConvertItem() override;

  // The session's current options (not owned), set by Configure.
  TSourceOptions* SourceOptions = nullptr;
  TDestOptions* DestOptions = nullptr;
  TConvertRowsSelectOptions* RowsSelectOptions = nullptr;
  TConvertMiscOptions* MiscOptions = nullptr;
  // The session has more than one item.
  bool IsBatch = false;
  // The writer of an earlier item is still open and takes this item's rows
  // too (many sources into one table): it is neither prepared nor opened
  // again.
  bool ContinuesWriter = false;
  // The writer is closed after this item.
  bool FinishesWriter = true;
  // Many sources go into one table through one writer.
  bool SharesWriter = false;

  // Points the item at the session's current options; the session made
  // the item current (ConfigOne) just before.
  void Configure(const TConvertSession& session);

  // Readies the source and the destination, takes the reader (in a row
  // window when the rows selection asks for one) and the writer (the open
  // one when ContinuesWriter), and gives the writer the source's structure
  // and sample rows.
  void Prepare(TDataWriter* openWriter);
  // Why the item cannot resume as the session asks, from its options
  // alone (load type, destination, row window, shared writer); empty when
  // it is not asked to resume or may.
  std::string ResumeRefusal() const;
  // Where a resumed run started, for the run's output; empty otherwise.
  const std::string& ResumeNote() const { return resumeNote_; }
  // The run of the item ended: its source reads the whole source again.
  void EndRun();
  // After the reader opened: the bad-records file learns its columns, and
  // a writer with fewer fields than the reader's columns fails the item.
  void DoAfterDataReaderOpen();

  TDataReader* DataReader() const { return dataReader_; }
  TDataWriter* DataWriter() const { return dataWriter_; }
  // The row window, or nullptr when the whole source is read.
  TPartRowDataReader* RowWindow() const { return rowWindow_.get(); }
  TBadFileCreator& BadFileCreator() const { return *badFileCreator_; }
  // Hands the bad-records file over (it may have to outlive the item) and
  // makes a new one for the next item.
  std::unique_ptr<TBadFileCreator> TakeBadFileCreator();

 private:
  void ConfigDataReaderWithConvertRowsSelectOptions();
  // Narrows the reader to the source rows above the destination's largest
  // key, in key order.
  void ResumeFromDestination();

  TDataReader* dataReader_ = nullptr;
  TDataWriter* dataWriter_ = nullptr;
  std::unique_ptr<TPartRowDataReader> rowWindow_;
  std::unique_ptr<TBadFileCreator> badFileCreator_;
  std::string resumeNote_;
};

}  // namespace larkspan
