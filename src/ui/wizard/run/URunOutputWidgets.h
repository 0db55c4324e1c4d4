#pragma once

#include "convert/run/UOutputMemo.h"
#include "convert/run/UProgressDisplay.h"

class QLabel;
class QPlainTextEdit;
class QProgressBar;

namespace larkspan {

// A progress bar with its status, percent and error labels, as the run's
// progress monitors drive them. The status and error labels show their text
// as a tooltip too; the error label is blue.
class TWidgetProgressDisplay : public TProgressDisplay {
public:
  TWidgetProgressDisplay(QProgressBar& bar, QLabel& status, QLabel& percent, QLabel& error);

  void SetBarMaximum(std::int64_t maximum) override;
  void SetBarPosition(std::int64_t position) override;
  void SetPercentText(const std::string& text) override;
  void SetStatusText(const std::string& text) override;
  void SetErrorText(const std::string& text) override;

private:
  QProgressBar& bar_;
  QLabel& status_;
  QLabel& percent_;
  QLabel& error_;
};

// The output memo: one line per call.
class TMemoOutput : public TOutputMemo {
public:
  explicit TMemoOutput(QPlainTextEdit& memo) : memo_(memo) {}

  void Clear() override;
  void AddLine(const std::string& text) override;

private:
  QPlainTextEdit& memo_;
};

}  // namespace larkspan
