#pragma once

#include <QDialog>
#include <functional>

class QCloseEvent;
class QFrame;
class QPushButton;
class QSplitter;
class QVBoxLayout;

namespace larkspan {

namespace ui {
class TWizardStepList;
}

// The frame every wizard page shares: the step list on the left, the page's
// own controls in pnlWork, and the Back / Next / Cancel buttons in pnlBottom.
// The wizard assigns the events; the page only fires them. Pages are never
// run with exec(): the wizard shows and hides them inside its own loop, so
// hiding a page cannot end the wizard.
class TWizardDlg : public QDialog {
  Q_OBJECT
public:
  explicit TWizardDlg(QWidget* parent = nullptr);

  std::function<void(TWizardDlg*)> OnNext;
  std::function<void(TWizardDlg*)> OnBack;
  // Fired when the page closes (Cancel, the close box, or the page's own
  // Close); the wizard closes the other pages.
  std::function<void(TWizardDlg*)> OnWizardClose;

  ui::TWizardStepList* StepList() const { return wimg1_; }
  QPushButton* NextButton() const { return btnNext_; }
  QPushButton* BackButton() const { return btnBack_; }
  // Absent (nullptr) on the run pages.
  QPushButton* CancelButton() const { return btnCancel_; }
  // The grid panel that holds the page's own controls.
  QFrame* WorkPanel() const { return pnlWork_; }
  QFrame* BottomPanel() const { return pnlBottom_; }

protected:
  // Run pages have no Next and no Cancel button.
  enum class TButtons { NextBackCancel, BackOnly };
  TWizardDlg(QWidget* parent, TButtons buttons);

  // Where a page adds its own buttons (left of the common ones).
  QVBoxLayout* WorkLayout() const { return workLayout_; }
  void AddBottomButton(QPushButton* button);

  void closeEvent(QCloseEvent* event) override;
  // Escape closes the page like Cancel, through OnWizardClose, instead of
  // quietly hiding it.
  void reject() override;

private:
  void Build(TButtons buttons);

  ui::TWizardStepList* wimg1_ = nullptr;
  QSplitter* Splitter1_ = nullptr;
  QFrame* pnlRight_ = nullptr;
  QFrame* pnlBottom_ = nullptr;
  QFrame* pnlWork_ = nullptr;
  QVBoxLayout* workLayout_ = nullptr;
  QPushButton* btnNext_ = nullptr;
  QPushButton* btnCancel_ = nullptr;
  QPushButton* btnBack_ = nullptr;
};

}  // namespace larkspan
