/*
 * Tests a wizard step list widget. Each step holds a caption and comment lines, shown together as
 * one item. Only the current step looks highlighted, bold on the palette's highlight brush, and
 * only that step reports itself as highlighted. Clicking a step cannot change the current step.
 * AddSteps builds the same three steps for every case: one with one comment, one with two and one
 * with none.
 */
#include <QTest>

#include "TestMain.h"
#include "ui/widgets/TWizardStepList.h"

using larkspan::ui::TWizardStepList;

class WizardStepListTest : public QObject {
  Q_OBJECT

  static void AddSteps(TWizardStepList& steps) {
    steps.AddStep("Source", {"Choose the source table"});
    steps.AddStep("Target", {"Choose the target table", "and map its fields"});
    steps.AddStep("Convert");
  }
  // Highlighted: bold, on the highlight colour.
  static bool LooksHighlighted(const TWizardStepList& steps, int step) {
    const QListWidgetItem* item = steps.item(step);
    return item->font().bold() && item->background() == steps.palette().brush(QPalette::Highlight);
  }

private slots:
  void stepsKeepCaptionAndComments() {
    TWizardStepList steps;
    AddSteps(steps);
    QCOMPARE(steps.StepCount(), 3);
    QCOMPARE(steps.StepCaption(1), QString("Target"));
    QCOMPARE(steps.StepComments(1), QStringList({"Choose the target table", "and map its fields"}));
    // An item's text is the caption followed by each comment on its own line. A step without
    // comments shows only its caption.
    QCOMPARE(steps.item(1)->text(), QString("Target\nChoose the target table\nand map its fields"));
    QCOMPARE(steps.item(2)->text(), QString("Convert"));
  }

  void exactlyTheCurrentStepIsHighlighted_data() {
    QTest::addColumn<QList<int>>("indexes");  // set in turn; the last one counts
    QTest::addColumn<int>("highlighted");
    QTest::newRow("none at first") << QList<int>{} << -1;
    QTest::newRow("first") << QList<int>{0} << 0;
    QTest::newRow("moved on") << QList<int>{0, 1, 2} << 2;
    QTest::newRow("moved back") << QList<int>{2, 1} << 1;
    // Index 7 lies past the three steps. After it, no step is highlighted, not even the index 1
    // set just before.
    QTest::newRow("outside the steps") << QList<int>{1, 7} << -1;
  }
  void exactlyTheCurrentStepIsHighlighted() {
    QFETCH(QList<int>, indexes);
    QFETCH(int, highlighted);
    TWizardStepList steps;
    AddSteps(steps);
    for (int index : indexes) steps.SetItemIndex(index);
    for (int step = 0; step < steps.StepCount(); ++step) {
      QCOMPARE(LooksHighlighted(steps, step), step == highlighted);
      // The look and IsHighlighted must agree for every step.
      QCOMPARE(steps.IsHighlighted(step), step == highlighted);
    }
  }

  void theUserCannotSelectAStep() {
    TWizardStepList steps;
    AddSteps(steps);
    steps.SetItemIndex(0);
    steps.show();
    QVERIFY(QTest::qWaitForWindowExposed(&steps));
    // Clicks the centre of the third step's rectangle, yet the current index stays at 0 and the
    // highlight does not move.
    QTest::mouseClick(steps.viewport(), Qt::LeftButton, {}, steps.visualItemRect(steps.item(2)).center());
    QCOMPARE(steps.ItemIndex(), 0);
    QVERIFY(LooksHighlighted(steps, 0));
    QVERIFY(!LooksHighlighted(steps, 2));
  }
};

LARKSPAN_UI_TEST(WizardStepListTest);
#include "WizardStepListTest.moc"
