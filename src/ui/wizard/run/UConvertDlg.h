#pragma once

#include <functional>

#include "ui/wizard/UWizardDlg.h"

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace larkspan {

// The run page: Back, Stop, Close, Save Session and View, a progress bar
// with its labels and the run's output. No Next and no Cancel.
//
// Between BeginConvert and EndConvert a run is going: only Stop is enabled
// and the page cannot be closed. Stop only asks the run to stop; Close comes
// back when the run has really ended (EndConvert).
class TConvertDlg : public TWizardDlg {
  Q_OBJECT
public:
  explicit TConvertDlg(QWidget* parent = nullptr);

  std::function<void(TConvertDlg*)> OnStop;
  std::function<void(TConvertDlg*)> OnSaveSession;
  // May the page close? Asked by Close and by the window's close box.
  std::function<bool(TConvertDlg*)> OnCloseQuery;
  std::function<void(TConvertDlg*)> OnView;

  virtual void BeginConvert();
  virtual void EndConvert();
  bool Converting() const { return converting_; }

  QPushButton* StopButton() const { return btnStop_; }
  QPushButton* CloseButton() const { return btnClose_; }
  QPushButton* SaveSessionButton() const { return btnSaveConfig_; }
  QPushButton* ViewButton() const { return btnView_; }
  QPlainTextEdit* OutputMemo() const { return memOutput_; }

protected:
  void closeEvent(QCloseEvent* event) override;
  // Where a page puts controls below the run's progress (the per-item
  // progress of the set kinds).
  void AddProgressRow(QLabel* notify, QProgressBar* bar, QLabel* percent, QLabel* message);

private:
  void SetRunButtons(bool running);

  QPushButton* btnStop_ = nullptr;
  QPushButton* btnClose_ = nullptr;
  QPushButton* btnSaveConfig_ = nullptr;
  QPushButton* btnView_ = nullptr;
  QPlainTextEdit* memOutput_ = nullptr;
  bool converting_ = false;
  int progressRows_ = 0;
};

// The run page of one item.
class TOutputDlg : public TConvertDlg {
  Q_OBJECT
public:
  explicit TOutputDlg(QWidget* parent = nullptr);
};

// The run page of several items: a second progress bar counts the items.
class TOutputAllDlg : public TConvertDlg {
  Q_OBJECT
public:
  explicit TOutputAllDlg(QWidget* parent = nullptr);
};

}  // namespace larkspan
