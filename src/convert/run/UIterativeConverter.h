#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "convert/run/UConvertStatus.h"
#include "platform/Object.h"

namespace larkspan {

// The generic row loop: takes one row after the other until the source
// ends, a stop is requested, or more rows failed than allowed. Subclasses
// say where rows come from and what converting one means.
class TIterativeConverter : public TObject {
 public:
  // More failed rows than this stop the item; 0 or less allows any number.
  int ErrorsToAllow = 0;

  TConvertStatus& Status() { return status_; }
  const TConvertStatus& Status() const { return status_; }
  // Rows taken by the loop in this run.
  std::int64_t DataIndex() const { return dataIndex_; }
  // The step the loop is in ("HasNext", "ConvertOneRecord",
  // "DoAfterConvertOneRecord" or "Next"), empty outside the loop.
  const char* StepName() const { return stepName_; }

  // Init, StartConvert, ConvertRecords, EndConvert; Finish in every case.
  // An error of a step propagates after Finish.
  void Execute();

  // Ends the loop before its next row. Only sets a flag: safe from any
  // thread while Execute runs. The flag stays until ClearStop.
  void Stop() { stopRequested_.store(true, std::memory_order_relaxed); }
  void ClearStop() { stopRequested_.store(false, std::memory_order_relaxed); }
  bool StopRequested() const { return stopRequested_.load(std::memory_order_relaxed); }
  // Whether the last run ended on the error limit.
  bool StoppedByErrorLimit() const { return stoppedByErrorLimit_; }

 protected:
  virtual void Init() = 0;
  // The generic start: the total counted, the status reset, OnStart.
  virtual void StartConvert();
  // The generic end: the total corrected to the rows converted when none
  // failed, EndTick, OnEnd.
  virtual void EndConvert();
  virtual void Finish() {}
  virtual bool HasNext() = 0;
  virtual void Next() = 0;
  virtual void ConvertOneRecord() = 0;
  virtual bool IsTotalUnknown() const { return status_.TotalRows == -1; }
  virtual void CalcTotalRows() = 0;
  virtual std::int64_t GetRowNo() const = 0;
  // Whether the loop went past the last row it may take (a row window);
  // the end of the source ends it anyway.
  virtual bool IsPastLastRow() const { return false; }

  // Counts a failed row and tells the outputers: LastError := text + CR LF
  // + message, OnError; the first five of a run are logged at error level.
  void RecordRowError(const std::string& text, const std::string& message);
  // An error of the item as a whole, for the outputers and the log.
  void RecordException(const std::string& message);

 private:
  void ConvertRecords();
  bool ShouldStop();
  void UpdateProgress();

  TConvertStatus status_;
  std::atomic<bool> stopRequested_{false};
  bool stoppedByErrorLimit_ = false;
  int loggedErrors_ = 0;
  std::int64_t dataIndex_ = 0;
  const char* stepName_ = "";
};

}  // namespace larkspan
