#pragma once

#include "ui/wizard/UWizardDlg.h"

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QSpinBox;
class QTableWidget;

namespace larkspan {

class TConvertSession;

namespace ui {
class TFileNameEdit;
}

// The summary page: what the session converts, which rows, how many failed
// rows it allows and where the run's log goes.
class TSummaryDlg : public TWizardDlg {
  Q_OBJECT
public:
  explicit TSummaryDlg(QWidget* parent = nullptr);

  // The session's description ("From : ..." and "To : ...").
  virtual void ShowSummary(const TConvertSession& session);

  QPlainTextEdit* SummaryMemo() const { return memSummary_; }

private:
  QPlainTextEdit* memSummary_ = nullptr;
};

// The summary of a kind without a one-table destination.
class TSimpleSummaryDlg : public TSummaryDlg {
  Q_OBJECT
public:
  explicit TSimpleSummaryDlg(QWidget* parent = nullptr);
};

// The summary with the preview grid of a one-table destination: the source's
// sample rows under the destination fields they will be written to.
class TPreviewSummaryDlg : public TSummaryDlg {
  Q_OBJECT
public:
  explicit TPreviewSummaryDlg(QWidget* parent = nullptr);

  QTableWidget* PreviewGrid() const { return grdPreview_; }

private:
  QTableWidget* grdPreview_ = nullptr;
};

}  // namespace larkspan
