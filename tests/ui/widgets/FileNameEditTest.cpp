/*
 * Tests TFileNameEdit by swapping its file dialog for a lambda that records each request and
 * returns a fixed answer, then clicking the browse button. A non-empty answer replaces the text
 * and emits fileNameChanged once. An empty answer, as a cancelled dialog gives, keeps the old text
 * and emits nothing. A second test checks that typing reports every change.
 */
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include "TestMain.h"
#include "ui/widgets/TFileNameEdit.h"

using larkspan::ui::TFileNameEdit;

class FileNameEditTest : public QObject {
  Q_OBJECT

private slots:
  void theBrowseResultLandsInTheEdit_data() {
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("expected");
    QTest::newRow("a chosen file replaces the text") << "/data/run/larkspan.log" << "/data/run/larkspan.log";
    // An empty answer is how a cancelled dialog is represented here.
    QTest::newRow("cancelling keeps the text") << "" << "/tmp/old.log";
  }
  void theBrowseResultLandsInTheEdit() {
    QFETCH(QString, answer);
    QFETCH(QString, expected);
    TFileNameEdit edit;
    edit.SetDialogKind(TFileNameEdit::TDialogKind::Save);
    edit.SetDialogCaption("Log File");
    edit.SetFilter("Log file (*.log)");
    edit.SetFileName("/tmp/old.log");
    std::vector<TFileNameEdit::TDialogRequest> asked;
    std::vector<QWidget*> parents;
    // The lambda captures by reference, so answer and both vectors must outlive the click; the
    // parent it receives is checked to be the edit itself.
    edit.SetFileDialog([&](QWidget* parent, const TFileNameEdit::TDialogRequest& request) {
      parents.push_back(parent);
      asked.push_back(request);
      return answer;
    });
    QSignalSpy changed(&edit, &TFileNameEdit::fileNameChanged);
    QTest::mouseClick(edit.BrowseButton(), Qt::LeftButton);
    QCOMPARE(asked.size(), std::size_t{1});
    QCOMPARE(parents[0], static_cast<QWidget*>(&edit));
    QCOMPARE(asked[0].kind, TFileNameEdit::TDialogKind::Save);
    QCOMPARE(asked[0].caption, QString("Log File"));
    QCOMPARE(asked[0].fileName, QString("/tmp/old.log"));
    QCOMPARE(asked[0].filter, QString("Log file (*.log)"));
    QCOMPARE(edit.FileName(), expected);
    // The signal fires only when the text actually changes.
    QCOMPARE(changed.count(), answer.isEmpty() ? 0 : 1);
  }

  void typingReportsTheName() {
    TFileNameEdit edit;
    QSignalSpy changed(&edit, &TFileNameEdit::fileNameChanged);
    QTest::keyClicks(edit.Edit(), "a.sql");
    QCOMPARE(edit.FileName(), QString("a.sql"));
    // One signal per keystroke: the five characters of a.sql give five emissions, the last
    // carrying the full name.
    QCOMPARE(changed.count(), 5);
    QCOMPARE(changed.last().at(0).toString(), QString("a.sql"));
  }
};

LARKSPAN_UI_TEST(FileNameEditTest);
#include "FileNameEditTest.moc"
