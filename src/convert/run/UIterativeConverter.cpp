/*
 * Runs the generic row loop: Execute calls the subclass's Init, the start, the loop and the end,
 * and calls Finish on success and failure alike; the loop keeps the status counts and the error
 * limit that the outputers see.
 */
#include "convert/run/UIterativeConverter.h"

#include <algorithm>

#include "log/ULog.h"

namespace larkspan {
namespace {

constexpr int kLoggedRowErrors = 5;

}  // namespace

void TIterativeConverter::Execute() {
  stepName_ = "";
  dataIndex_ = 0;
  try {
    Init();
    StartConvert();
    ConvertRecords();
    EndConvert();
  } catch (...) {
    Finish();
    throw;
  }
  Finish();
}

void TIterativeConverter::StartConvert() {
  loggedErrors_ = 0;
  stoppedByErrorLimit_ = false;
  CalcTotalRows();
  status_.Reset();
  status_.FireStart();
}

void TIterativeConverter::ConvertRecords() {
  dataIndex_ = 0;
  stepName_ = "HasNext";
  // HasNext comes first, so ShouldStop is checked only when a row waits; a stop or the error limit
  // thus ends the loop before that row.
  while (HasNext() && !ShouldStop()) {
    stepName_ = "ConvertOneRecord";
    ConvertOneRecord();
    stepName_ = "DoAfterConvertOneRecord";
    UpdateProgress();
    stepName_ = "Next";
    Next();
    ++dataIndex_;
    stepName_ = "HasNext";
  }
}

bool TIterativeConverter::ShouldStop() {
  if (StopRequested()) return true;
  // With ErrorsToAllow 3 the loop stops once the fourth row has failed, before the next row.
  if (ErrorsToAllow > 0 && status_.ErrorCount > ErrorsToAllow) {
    stoppedByErrorLimit_ = true;
    const std::string message = "Maxinum error count (" + std::to_string(ErrorsToAllow) + ") exceeded. ";
    TLog::GetGlobalLogger().Info(message);
    status_.SetStopMessage(message);
    return true;
  }
  // The row count only drives the progress: a count that failed (or that a
  // query cannot give) must not end the copy; only a row window does.
  return IsPastLastRow();
}

void TIterativeConverter::UpdateProgress() {
  // Rows taken minus rows failed, never below zero: after the tenth row (dataIndex_ 9) with 2
  // errors it is 8.
  status_.ConvertedRows = std::max<std::int64_t>(0, dataIndex_ + 1 - status_.ErrorCount);
  status_.FireProgress();
}

void TIterativeConverter::EndConvert() {
  // Unstopped and error-free, the run converted every row it saw, so the total becomes that count:
  // an estimate of 1000 with 950 converted ends as 950.
  if (!StopRequested() && status_.ConvertedRows != status_.TotalRows && status_.ErrorCount == 0) {
    status_.TotalRows = status_.ConvertedRows;
  }
  status_.MarkEnd();
  status_.FireEnd();
}

void TIterativeConverter::RecordRowError(const std::string& text, const std::string& message) {
  ++status_.ErrorCount;
  status_.SetLastError(text + "\r\n" + message);
  if (loggedErrors_ < kLoggedRowErrors) {
    ++loggedErrors_;
    TLog::GetGlobalLogger().Error(message);
  }
}

void TIterativeConverter::RecordException(const std::string& message) {
  status_.SetLastError("On record index " + std::to_string(GetRowNo()) + ", " + message);
  TLog::GetGlobalLogger().Error(message);
}

}  // namespace larkspan
