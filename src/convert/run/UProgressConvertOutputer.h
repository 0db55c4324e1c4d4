#pragma once

#include <cstdint>
#include <string>

#include "convert/run/UConvertOutputer.h"
#include "convert/run/UGUIProgressMonitor.h"

namespace larkspan {

class TOutputMemo;
class TProgressDisplay;

// The outputer of the wizards' run page: lines go to the output memo (and
// to FileName when set); the status drives a progress bar and labels.
class TProgressConvertOutputer : public TConvertOutputer {
public:
  // Neither is owned; the monitor is bound to the display.
  void Bind(TProgressDisplay* display, TOutputMemo* memo);

  TGUIProgressMonitor& Monitor() { return monitor_; }

  void Clear() override;
  void Output(const std::string& text) override;

  // Refresh every row below 100 rows, about 100 times in all up to 10000
  // rows, every 100 rows above.
  static std::int64_t StepFor(std::int64_t totalRows);
  // "<rows> records,    Elapsed: hh:mm:ss.    " with the descriptions and
  // the failed and skipped rows.
  static std::string Summary(const TConvertStatus& status);
  // "Error, please see log.    " when an error was recorded, then the stop
  // message; empty when there is neither.
  static std::string ErrorText(const TConvertStatus& status);

protected:
  void DoError() override;
  void DoStart() override;
  void DoProgress() override;
  void DoEnd() override;

private:
  TGUIProgressMonitor monitor_;
  TOutputMemo* memo_ = nullptr;
};

}  // namespace larkspan
