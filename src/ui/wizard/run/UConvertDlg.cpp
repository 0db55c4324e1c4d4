/*
 * Builds the wizard's run page: progress rows above a read-only output memo, and Stop, Close, Save
 * Session and View buttons at the bottom. BeginConvert and EndConvert switch the buttons and the
 * converting flag, which closeEvent reads to refuse closing while a run is going. Button clicks
 * are forwarded to the optional On* callbacks, and Close goes through closeEvent like the window's
 * close box. TOutputAllDlg adds a second progress row for the item count.
 */
#include "ui/wizard/run/UConvertDlg.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/services/UExceptionGuard.h"

namespace larkspan {
namespace {

QLabel* NewLabel(const char* name, const char* caption, QWidget* parent) {
  auto* label = new QLabel(caption, parent);
  label->setObjectName(name);
  return label;
}

QProgressBar* NewProgressBar(const char* name, QWidget* parent) {
  auto* bar = new QProgressBar(parent);
  bar->setObjectName(name);
  // A 0..0 range makes Qt show a busy bar until a real maximum is set.
  bar->setRange(0, 0);
  bar->setValue(0);
  bar->setTextVisible(false);
  return bar;
}

QPushButton* NewButton(const char* name, const char* caption) {
  auto* button = new QPushButton(caption);
  button->setObjectName(name);
  return button;
}

}  // namespace

// Only Back comes from the wizard frame; Next and Cancel are left out.
TConvertDlg::TConvertDlg(QWidget* parent) : TWizardDlg(parent, TButtons::BackOnly) {
  QWidget* work = WorkPanel();
  AddProgressRow(NewLabel("lblNotify", "", work), NewProgressBar("pbConvert", work), NewLabel("lblPercent", "", work),
                 NewLabel("lblMessage", "", work));
  WorkLayout()->addWidget(NewLabel("lbl1", "Output", work));
  memOutput_ = new QPlainTextEdit(work);
  memOutput_->setObjectName("memOutput");
  memOutput_->setReadOnly(true);
  // Stretch 1 gives the memo all the spare height of the work panel.
  WorkLayout()->addWidget(memOutput_, 1);

  btnStop_ = NewButton("btnStop", "Stop");
  // Stop is enabled only during a run and View only after one, as SetRunButtons sets them.
  btnStop_->setEnabled(false);
  btnClose_ = NewButton("btnClose", "Close");
  btnClose_->setToolTip("Close wizard and see import results");
  btnSaveConfig_ = NewButton("btnSaveConfig", "Save Session");
  btnView_ = NewButton("btnView", "View");
  btnView_->setEnabled(false);
  for (QPushButton* button : {btnStop_, btnClose_, btnSaveConfig_, btnView_}) AddBottomButton(button);

  connect(btnStop_, &QPushButton::clicked, this, Guarded([this] {
    if (OnStop) OnStop(this);
  }));
  connect(btnSaveConfig_, &QPushButton::clicked, this, Guarded([this] {
    if (OnSaveSession) OnSaveSession(this);
  }));
  connect(btnView_, &QPushButton::clicked, this, Guarded([this] {
    if (OnView) OnView(this);
  }));
  // Close calls close(), so the running check and OnCloseQuery in closeEvent still apply.
  connect(btnClose_, &QPushButton::clicked, this, &QWidget::close);
}

void TConvertDlg::AddProgressRow(QLabel* notify, QProgressBar* bar, QLabel* percent, QLabel* message) {
  auto* grid = new QGridLayout;
  // Notify spans the top row, the bar and percent share the middle row, and the message spans the
  // bottom row; column 0 stretches, so the bar takes the width.
  grid->addWidget(notify, 0, 0, 1, 2);
  grid->addWidget(bar, 1, 0);
  grid->addWidget(percent, 1, 1);
  grid->addWidget(message, 2, 0, 1, 2);
  grid->setColumnStretch(0, 1);
  percent->setMinimumWidth(48);
  message->setWordWrap(true);
  notify->setWordWrap(true);
  // Progress rows stay above the output, in the order added.
  WorkLayout()->insertLayout(progressRows_++, grid);
}

void TConvertDlg::SetRunButtons(bool running) {
  // closeEvent reads this flag to refuse closing during a run.
  converting_ = running;
  BackButton()->setEnabled(!running);
  btnClose_->setEnabled(!running);
  btnSaveConfig_->setEnabled(!running);
  btnView_->setEnabled(!running);
  btnStop_->setEnabled(running);
}

void TConvertDlg::BeginConvert() { SetRunButtons(true); }

void TConvertDlg::EndConvert() { SetRunButtons(false); }

void TConvertDlg::closeEvent(QCloseEvent* event) {
  // A running conversion ends first (Stop); the page and its session must
  // outlive it.
  if (converting_) {
    event->ignore();
    return;
  }
  // Only a page the user closes asks: a hidden run page that the wizard
  // closes along with another page does not.
  bool canClose = true;
  if (isVisible() && OnCloseQuery) {
    try {
      // If the query throws, the error is handled and canClose stays true, so the page closes.
      canClose = OnCloseQuery(this);
    } catch (...) {
      HandleCurrentException();
    }
  }
  if (!canClose) {
    event->ignore();
    return;
  }
  TWizardDlg::closeEvent(event);
}

TOutputDlg::TOutputDlg(QWidget* parent) : TConvertDlg(parent) { setObjectName("OutputDlg"); }

TOutputAllDlg::TOutputAllDlg(QWidget* parent) : TConvertDlg(parent) {
  setObjectName("OutputAllDlg");
  QWidget* work = WorkPanel();
  AddProgressRow(NewLabel("lblBatchNotify", "", work), NewProgressBar("pbBatch", work),
                 NewLabel("lblBatchPercent", "", work), NewLabel("lblBatchMessage", "", work));
}

}  // namespace larkspan
