/*
 * Drives the run page: lines go to the memo and the file, while the status events move the bar and
 * fill the status and error labels.
 */
#include "convert/run/UProgressConvertOutputer.h"

#include "convert/run/UConvertStatus.h"
#include "convert/run/UOutputMemo.h"
#include "convert/run/UTickCount.h"

namespace larkspan {

void TProgressConvertOutputer::Bind(TProgressDisplay* display, TOutputMemo* memo) {
  memo_ = memo;
  monitor_.Bind(display);
}

void TProgressConvertOutputer::Clear() {
  if (memo_) memo_->Clear();
  monitor_.Reset();
}

void TProgressConvertOutputer::Output(const std::string& text) {
  if (memo_) memo_->AddLine(text);
  TConvertOutputer::Output(text);
}

std::int64_t TProgressConvertOutputer::StepFor(std::int64_t totalRows) {
  // An unknown total (-1) or 50 rows steps by 1; 250 rows by (250 + 99) / 100 = 3; 10000 by 100,
  // and larger totals stay at 100.
  if (totalRows < 100) return 1;
  if (totalRows <= 10000) return (totalRows + 99) / 100;
  return 100;
}

std::string TProgressConvertOutputer::Summary(const TConvertStatus& status) {
  std::string summary =
      std::to_string(status.ConvertedRows) + " records" + ",    Elapsed: " + FormatElapsed(status.GetElapsed());
  if (!status.SourceDesc.empty() && !status.DestDesc.empty()) {
    summary += ".    " + status.SourceDesc + ",    " + status.DestDesc;
  }
  // The full stop and four blanks are added in every case, before any failed or skipped rows: with
  // neither, "500 records,    Elapsed: <time>.    ".
  summary += ".    ";
  if (status.ErrorCount > 0) summary += std::to_string(status.ErrorCount) + " rows can not convert.";
  if (status.SkippedRows > 0) {
    summary += (status.ErrorCount > 0 ? "    " : "") + std::to_string(status.SkippedRows) + " rows skipped.";
  }
  return summary;
}

std::string TProgressConvertOutputer::ErrorText(const TConvertStatus& status) {
  std::string text;
  if (!status.LastError.empty()) text = "Error, please see log.    ";
  if (!status.StopMessage.empty()) text += status.StopMessage;
  return text;
}

void TProgressConvertOutputer::DoError() { Output(CurrentStatus().LastError); }

void TProgressConvertOutputer::DoStart() {
  const TConvertStatus& status = CurrentStatus();
  // The start tick is set here so the monitor's timing starts with this item.
  monitor_.StartTick = TickCount();
  monitor_.SetTotal(status.TotalRows);
  monitor_.SetStep(StepFor(status.TotalRows));
  monitor_.Progress(0);
}

void TProgressConvertOutputer::DoProgress() { monitor_.Progress(CurrentStatus().ConvertedRows); }

void TProgressConvertOutputer::DoEnd() {
  const TConvertStatus& status = CurrentStatus();
  monitor_.SetTotal(status.TotalRows);
  monitor_.Complete(status.ConvertedRows);
  const std::string summary = Summary(status);
  monitor_.SetStatusText(summary);
  Output(summary);
  const std::string error = ErrorText(status);
  // The error label changes only when there is something to show.
  if (!error.empty()) monitor_.SetErrorText(error);
}

}  // namespace larkspan
