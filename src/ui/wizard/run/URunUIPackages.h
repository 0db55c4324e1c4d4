#pragma once

#include "ui/framework/UUIPackage.h"

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;

namespace larkspan {

// The run's progress bar, its labels and the output memo.
class TOutputUIPackage : public TPartUIPackage {
public:
  LARKSPAN_CLASS_NAME(TOutputUIPackage)
  void BindControls(QObject& owner) override;

  QProgressBar* pbConvert = nullptr;
  QLabel* lblMessage = nullptr;
  QLabel* lblNotify = nullptr;
  QLabel* lblPercent = nullptr;
  QPlainTextEdit* memOutput = nullptr;
};

// The per-item progress of the set kinds.
class TProgressBatchOutputUIPackage : public TPartUIPackage {
public:
  LARKSPAN_CLASS_NAME(TProgressBatchOutputUIPackage)
  void BindControls(QObject& owner) override;

  QProgressBar* pbBatch = nullptr;
  QLabel* lblBatchMessage = nullptr;
  QLabel* lblBatchNotify = nullptr;
  QLabel* lblBatchPercent = nullptr;
};

// The run page of one item: the output and the View button.
class TConvertExecuteUIPackage : public TPartUIPackage {
public:
  LARKSPAN_CLASS_NAME(TConvertExecuteUIPackage)
  void BindControls(QObject& owner) override;

  TOutputUIPackage& OutputPackage() { return output_; }
  QPushButton* btnView = nullptr;

private:
  TOutputUIPackage output_;
};

// The run page of several items: also the per-item progress.
class TNItemConvertExecuteUIPackage : public TConvertExecuteUIPackage {
public:
  LARKSPAN_CLASS_NAME(TNItemConvertExecuteUIPackage)
  void BindControls(QObject& owner) override;

  TProgressBatchOutputUIPackage& ProgressPackage() { return progress_; }

private:
  TProgressBatchOutputUIPackage progress_;
};

// The preview grid of the summary page.
class TGridPreviewUIPackage : public TPartUIPackage {
public:
  LARKSPAN_CLASS_NAME(TGridPreviewUIPackage)
  void BindControls(QObject& owner) override;

  QTableWidget* grdPreview = nullptr;
};

}  // namespace larkspan
