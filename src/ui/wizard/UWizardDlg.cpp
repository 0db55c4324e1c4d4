/*
 * Builds the frame every wizard page shares. A horizontal splitter holds the step list on the left
 * and a right panel; that panel stacks a vertical splitter around pnlWork above the button row
 * pnlBottom. Back and Next call OnBack and OnNext when they are set. Cancel, Escape (via reject)
 * and the close box all pass through closeEvent, which fires OnWizardClose.
 */
#include "ui/wizard/UWizardDlg.h"

#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QVBoxLayout>

#include "ui/widgets/TWizardStepList.h"

namespace larkspan {

// The public constructor always builds all three buttons.
TWizardDlg::TWizardDlg(QWidget* parent) : TWizardDlg(parent, TButtons::NextBackCancel) {}

TWizardDlg::TWizardDlg(QWidget* parent, TButtons buttons) : QDialog(parent) {
  setObjectName("WizardDlg");
  setWindowTitle("Wizard Dlg");
  Build(buttons);
  resize(820, 560);
}

void TWizardDlg::Build(TButtons buttons) {
  Splitter1_ = new QSplitter(Qt::Horizontal, this);
  Splitter1_->setObjectName("Splitter1");
  wimg1_ = new ui::TWizardStepList(Splitter1_);
  wimg1_->setObjectName("wimg1");
  wimg1_->setMinimumWidth(150);

  pnlRight_ = new QFrame(Splitter1_);
  pnlRight_->setObjectName("pnlRight");
  auto* right = new QVBoxLayout(pnlRight_);
  right->setContentsMargins(0, 0, 0, 0);
  auto* Splitter2 = new QSplitter(Qt::Vertical, pnlRight_);
  Splitter2->setObjectName("Splitter2");
  Splitter2->setChildrenCollapsible(false);
  pnlWork_ = new QFrame(Splitter2);
  pnlWork_->setObjectName("pnlWork");
  workLayout_ = new QVBoxLayout(pnlWork_);
  right->addWidget(Splitter2, 1);

  pnlBottom_ = new QFrame(pnlRight_);
  pnlBottom_->setObjectName("pnlBottom");
  auto* bottom = new QHBoxLayout(pnlBottom_);
  // The leading stretch pushes every button added after it, including those from AddBottomButton,
  // to the right.
  bottom->addStretch();
  right->addWidget(pnlBottom_);

  Splitter1_->addWidget(wimg1_);
  Splitter1_->addWidget(pnlRight_);
  // On resize the right pane takes the extra width; 170 and 650 are only the starting sizes.
  Splitter1_->setStretchFactor(1, 1);
  Splitter1_->setSizes({170, 650});
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Splitter1_);

  btnBack_ = new QPushButton("Back", pnlBottom_);
  btnBack_->setObjectName("btnBack");
  // Without auto-default, a focused Back button does not take over Enter, which stays with Next,
  // the default button.
  btnBack_->setAutoDefault(false);
  bottom->addWidget(btnBack_);
  connect(btnBack_, &QPushButton::clicked, this, [this] {
    if (OnBack) OnBack(this);
  });
  // On BackOnly pages btnNext_ and btnCancel_ stay nullptr, so NextButton and CancelButton must be
  // checked.
  if (buttons == TButtons::BackOnly) return;

  btnNext_ = new QPushButton("Next", pnlBottom_);
  btnNext_->setObjectName("btnNext");
  btnNext_->setDefault(true);
  bottom->addWidget(btnNext_);
  connect(btnNext_, &QPushButton::clicked, this, [this] {
    if (OnNext) OnNext(this);
  });
  btnCancel_ = new QPushButton("Cancel", pnlBottom_);
  btnCancel_->setObjectName("btnCancel");
  btnCancel_->setAutoDefault(false);
  bottom->addWidget(btnCancel_);
  // close() goes through closeEvent, so Cancel fires OnWizardClose just like the close box.
  connect(btnCancel_, &QPushButton::clicked, this, &QWidget::close);
}

void TWizardDlg::AddBottomButton(QPushButton* button) {
  // The static_cast relies on Build having given pnlBottom_ a QHBoxLayout.
  auto* bottom = static_cast<QHBoxLayout*>(pnlBottom_->layout());
  button->setParent(pnlBottom_);
  button->setAutoDefault(false);
  bottom->addWidget(button);
}

void TWizardDlg::closeEvent(QCloseEvent* event) {
  event->accept();
  // The close is always accepted, and the callback fires on every close.
  if (OnWizardClose) OnWizardClose(this);
}

void TWizardDlg::reject() { close(); }

}  // namespace larkspan
