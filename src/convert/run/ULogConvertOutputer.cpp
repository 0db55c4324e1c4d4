/*
 * Writes a run's errors, stop message and item summaries to the log file, and passes the row
 * counts to an optional progress monitor.
 */
#include "convert/run/ULogConvertOutputer.h"

#include "convert/run/UConvertStatus.h"
#include "convert/run/UProgressMonitor.h"
#include "convert/run/UTickCount.h"

namespace larkspan {

std::string TLogConvertOutputer::Summary(const TConvertStatus& status) {
  std::string summary =
      std::to_string(status.ConvertedRows) + " records" + "    Elapsed: " + FormatElapsed(status.GetElapsed());
  // With 1200 rows, 3 failed and 2 skipped: "1200 records    Elapsed: <time>.  3 rows can not
  // convert.  2 rows skipped."; with none failed the full stop moves before the skipped part.
  if (status.ErrorCount > 0) summary += ".  " + std::to_string(status.ErrorCount) + " rows can not convert.";
  if (status.SkippedRows > 0) {
    summary += (status.ErrorCount > 0 ? "  " : ".  ") + std::to_string(status.SkippedRows) + " rows skipped.";
  }
  return summary;
}

void TLogConvertOutputer::DoError() { Output(CurrentStatus().LastError); }

void TLogConvertOutputer::DoMessage() { Output(CurrentStatus().StopMessage); }

void TLogConvertOutputer::DoStart() {
  if (!monitor_) return;
  monitor_->Reset();
  monitor_->SetTotal(CurrentStatus().TotalRows);
  monitor_->Progress(0);
}

void TLogConvertOutputer::DoProgress() {
  if (monitor_) monitor_->Progress(CurrentStatus().ConvertedRows);
}

void TLogConvertOutputer::DoEnd() {
  const TConvertStatus& status = CurrentStatus();
  if (monitor_) {
    monitor_->SetTotal(status.TotalRows);
    monitor_->Complete(status.ConvertedRows);
  }
  const std::string summary = Summary(status);
  // The descriptions are written only when both are set, on their own lines before the summary.
  if (!status.SourceDesc.empty() && !status.DestDesc.empty()) {
    Output(status.SourceDesc);
    Output(status.DestDesc);
  }
  Output(summary);
}

}  // namespace larkspan
