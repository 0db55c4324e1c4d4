/*
 * Checks that a left-button press and release inside a TClickableLabel emits clicked once. It also
 * checks that the right button or a release outside the label emits nothing, and that a label
 * showing a pixmap works the same as one showing text.
 */
#include <QSignalSpy>
#include <QTest>

#include "TestMain.h"
#include "ui/widgets/TClickableLabel.h"

using larkspan::ui::TClickableLabel;

class ClickableLabelTest : public QObject {
  Q_OBJECT

private slots:
  void aLeftClickFiresClicked() {
    TClickableLabel label("Import From Table");
    label.resize(160, 24);
    QSignalSpy clicked(&label, &TClickableLabel::clicked);
    QTest::mouseClick(&label, Qt::LeftButton);
    QCOMPARE(clicked.count(), 1);
    // The count stays at one after this, so only the left button produces a click.
    QTest::mouseClick(&label, Qt::RightButton);
    QCOMPARE(clicked.count(), 1);
  }

  void releasingOutsideCancelsTheClick() {
    TClickableLabel label("Import From Query");
    label.resize(160, 24);
    QSignalSpy clicked(&label, &TClickableLabel::clicked);
    QTest::mousePress(&label, Qt::LeftButton, {}, QPoint(10, 10));
    // x 400 lies beyond the 160-pixel width set above, so the release lands outside the label.
    QTest::mouseRelease(&label, Qt::LeftButton, {}, QPoint(400, 10));
    QCOMPARE(clicked.count(), 0);
  }

  void anImageLabelIsClickableToo() {
    TClickableLabel image;
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::darkGreen);
    image.setPixmap(pixmap);
    image.resize(32, 32);
    QSignalSpy clicked(&image, &TClickableLabel::clicked);
    QTest::mouseClick(&image, Qt::LeftButton);
    QCOMPARE(clicked.count(), 1);
  }
};

LARKSPAN_UI_TEST(ClickableLabelTest);
#include "ClickableLabelTest.moc"
