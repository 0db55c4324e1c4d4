/*
 * Tests the wizard page frame. The Next, Back and Cancel buttons and the Return and Escape keys
 * fire the OnNext, OnBack and OnWizardClose callbacks, and the frame's child widgets carry fixed
 * object names. Events records each callback's name in firing order, so each case compares a whole
 * sequence.
 */
#include <QPushButton>
#include <QTest>
#include <vector>

#include "ui/widgets/TWizardStepList.h"
#include "ui/wizard/UWizardDlg.h"

namespace larkspan::test {

// The page frame only fires its events; closing a page in any way goes
// through OnWizardClose so that the wizard decides what ends.
class WizardDlgTest : public QObject {
  Q_OBJECT

  struct Events {
    std::vector<std::string> fired;
    void Attach(TWizardDlg& page) {
      // Each callback appends its own name, so the vector keeps the order in which they fired.
      page.OnNext = [this](TWizardDlg*) { fired.push_back("next"); };
      page.OnBack = [this](TWizardDlg*) { fired.push_back("back"); };
      page.OnWizardClose = [this](TWizardDlg*) { fired.push_back("close"); };
    }
  };

private slots:
  void ButtonsFireTheirEvents() {
    TWizardDlg page;
    Events events;
    events.Attach(page);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QCOMPARE(page.windowTitle(), QString("Wizard Dlg"));
    QVERIFY(page.NextButton()->isDefault());
    QTest::mouseClick(page.NextButton(), Qt::LeftButton);
    QTest::mouseClick(page.BackButton(), Qt::LeftButton);
    // Next and Back fire their events but leave the page open.
    QVERIFY(page.isVisible());
    QTest::mouseClick(page.CancelButton(), Qt::LeftButton);
    QCOMPARE(events.fired, (std::vector<std::string>{"next", "back", "close"}));
    // Cancel fired close, and the page was hidden afterwards.
    QVERIFY(!page.isVisible());
  }

  void EnterPressesNextAndEscapeClosesThroughTheWizard() {
    TWizardDlg page;
    Events events;
    events.Attach(page);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    // Return acts as the default Next button and leaves the page open. Escape then fires close,
    // not back.
    QTest::keyClick(&page, Qt::Key_Return);
    QVERIFY(page.isVisible());
    QTest::keyClick(&page, Qt::Key_Escape);
    QCOMPARE(events.fired, (std::vector<std::string>{"next", "close"}));
    QVERIFY(!page.isVisible());
  }

  void ControlsCarryTheirNames() {
    TWizardDlg page;
    for (const char* name : {"wimg1", "Splitter1", "Splitter2", "pnlRight", "pnlBottom", "pnlWork", "btnNext",
                             "btnBack", "btnCancel"}) {
      QVERIFY2(page.findChild<QWidget*>(name) != nullptr, name);
    }
    // StepList returns the step list widget named wimg1.
    QCOMPARE(page.StepList(), page.findChild<ui::TWizardStepList*>("wimg1"));
  }
};

}  // namespace larkspan::test

// This test runs with its own QTEST_MAIN instead of the LARKSPAN_UI_TEST registration.
QTEST_MAIN(larkspan::test::WizardDlgTest)
#include "WizardDlgTest.moc"
