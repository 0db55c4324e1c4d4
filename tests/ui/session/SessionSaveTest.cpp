/*
 * Tests the session save dialog and the save, load and close flow of TConvertSessionSaveLoadAgent.
 * initTestCase loads the run database into folder_ and logs on to both sides, and the tests then
 * build table sessions against it. TScriptedUIServices records each confirmation, message and
 * error, and WhenModal answers TSessionSaveDlg when it opens modally. A TCheckedPage added to a
 * TConvertSessionFormMapper makes saving run its check first. Files go to folder_ or to a
 * TempFolder for each test, while bare names are saved under the Documents folder in HOME.
 */
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <memory>

#include "ui/AppTestMain.h"
#include "app/ULarkspan.h"
#include "app/UUnitInit.h"
#include "convert/options/UConvertMiscOptions.h"
#include "convert/session/UConvertTypeOptions.h"
#include "ui/framework/UDataConvertController.h"
#include "ui/app/UWorkbenchApplication.h"
#include "ui/framework/UConvertSessionFormMapper.h"
#include "ui/services/UUIServices.h"
#include "ui/session/UConvertSessionSaveLoadAgent.h"
#include "ui/session/USessionManager.h"
#include "ui/session/USessionSaveDlg.h"
#include "ui/widgets/TFileNameEdit.h"
#include "ui/wizard/run/RunSides.h"

namespace larkspan::test {
namespace {

using TKind = TScriptedMessageService::TKind;

// HOME must be set; the result ends with a slash, so an expected file name can be appended
// directly, e.g. "items_copy.uld".
std::string Documents() { return std::string(std::getenv("HOME")) + "/Documents/Larkspan/"; }

// A page whose check passes or fails (with its message).
class TCheckedPage : public TDataConvertController {
public:
  LARKSPAN_CLASS_NAME(TCheckedPage)
  bool Valid = true;
  // Shows its message through the message service before reporting failure, so tests can find
  // "page check failed" among the recorded messages.
  bool IsOptionsValid() override {
    if (!Valid) TUIServices::Messages().ShowMessage("page check failed");
    return Valid;
  }
};

// What the save dialog is answered with.
enum class TDialogAnswer { None, Cancel, SaveAs, SaveOverFolder };

// None registers nothing, so a dialog that opens is left unanswered; otherwise the handler counts
// each showing in shown, then either clicks Cancel or types fileName and clicks Save. SaveAs and
// SaveOverFolder act the same here and differ only in the path the caller passes; shown is
// captured by reference and must outlive the dialog.
void AnswerSaveDialog(TDialogAnswer answer, const std::string& fileName, int& shown) {
  if (answer == TDialogAnswer::None) return;
  WhenModal<TSessionSaveDlg>([answer, fileName, &shown](TSessionSaveDlg& dialog) {
    ++shown;
    if (answer == TDialogAnswer::Cancel) {
      dialog.CancelButton()->click();
      return;
    }
    dialog.SetFileName(fileName);
    dialog.SaveButton()->click();
  });
}

}  // namespace

class SessionSaveTest : public QObject {
  Q_OBJECT
private slots:
  void initTestCase() {
    // Runs once before every test; an empty string means the database loaded, and any other text
    // is the error to report.
    const std::string loadError = LoadRunDatabase(folder_);
    QVERIFY2(loadError.empty(), loadError.c_str());
    QVERIFY(LogOnRunSides());
  }

  // Checks the object names and texts that later tests find through findChild; "&&" in the button
  // text is Qt's escape for one literal ampersand.
  void dialogCarriesItsControls() {
    TSessionSaveDlg dialog;
    QCOMPARE(dialog.windowTitle(), QString("Save Session"));
    QCOMPARE(dialog.findChild<QLabel*>("lblSessionFile")->text(), QString("Session File"));
    QVERIFY(dialog.findChild<ui::TFileNameEdit*>("edtSessionFile"));
    QVERIFY(dialog.findChild<QLabel*>("lblSessionDesc"));
    QCOMPARE(dialog.SaveButton()->text(), QString("OK"));
    QVERIFY(dialog.SaveButton()->isDefault());
    QCOMPARE(dialog.BatchButton()->text(), QString("Save && Make Batch File"));
    QCOMPARE(dialog.BatchButton()->objectName(), QString("btnBatch"));
    QCOMPARE(dialog.CancelButton()->objectName(), QString("btnCancel"));
  }

  // Blank input is rejected. A bare name is trimmed, its inner blanks become underscores and it is
  // placed under Documents, with ".uld" added only when it has no dot ("copy.v2" is kept as
  // typed). A full path keeps its blanks, and a missing folder is rejected with a message that
  // names the path. existing.uld is written here, so it exists when the rows run; message texts
  // are compared exactly.
  void fileNameRules_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("completed");  // the edit afterwards
    QTest::addColumn<QString>("message");    // empty: accepted
    const std::string existing = folder_.File("existing.uld");
    WriteBytes(existing, "[Load]\r\n");
    const QString missing = QString::fromStdString(folder_.File("no/such/x.uld"));
    QTest::newRow("empty") << "" << "" << "Please choose/enter Sessoin file.";
    QTest::newRow("blanks only") << "   " << "   " << "Please choose/enter Sessoin file.";
    QTest::newRow("bare name with blanks")
        << " my night copy " << QString::fromStdString(Documents() + "my_night_copy.uld") << "";
    QTest::newRow("bare name with extension")
        << "copy.v2" << QString::fromStdString(Documents() + "copy.v2") << "";
    QTest::newRow("folder kept, blanks too")
        << QString::fromStdString(folder_.File("a b")) << QString::fromStdString(folder_.File("a b.uld")) << "";
    QTest::newRow("existing file") << QString::fromStdString(existing) << QString::fromStdString(existing) << "";
    QTest::newRow("folder missing")
        << missing << missing
        << "Can not create Session file \"" + missing + "\": No such file or directory, please select another file.";
  }
  // When a name is rejected, the dialog stays open with focus back in the edit; when it is
  // accepted, the dialog closes with Saved true. Either way, checking writes nothing to disk.
  void fileNameRules() {
    QFETCH(QString, typed);
    QFETCH(QString, completed);
    QFETCH(QString, message);
    TScriptedUIServices services;
    TSessionSaveDlg dialog;
    dialog.SetFileSetting("Import From Table Session(*.uld)|*.uld", "uld");
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    dialog.FileNameEdit()->Edit()->setText(typed);
    dialog.SaveButton()->click();
    QCOMPARE(dialog.FileNameEdit()->FileName(), completed);
    QCOMPARE(dialog.Saved(), message.isEmpty());
    QCOMPARE(dialog.isVisible(), !message.isEmpty());
    if (message.isEmpty()) {
      QVERIFY(services.Messages.Shown.empty());
    } else {
      QCOMPARE(services.Messages.Texts(TKind::Message), std::vector<std::string>{message.toStdString()});
      QCOMPARE(QApplication::focusWidget(), dialog.FileNameEdit()->Edit());
    }
    // Checking a name creates no file.
    if (completed != QString::fromStdString(folder_.File("existing.uld"))) {
      QVERIFY(!std::filesystem::exists(completed.toStdString()));
    }
  }

  // The batch button saves like OK and also sets MakeBatch; "batch run" becomes
  // Documents/batch_run.uld.
  void batchButtonSavesAndAsksForABatchFile() {
    TScriptedUIServices services;
    TSessionSaveDlg dialog;
    dialog.SetFileSetting("Import From Table Session(*.uld)|*.uld", "uld");
    dialog.SetFileName("batch run");
    dialog.BatchButton()->click();
    QVERIFY(dialog.Saved());
    QVERIFY(dialog.MakeBatch());
    QCOMPARE(dialog.FileName(), Documents() + "batch_run.uld");
  }

  void savingUnderABareNameGoesToTheDocumentsFolder() {
    TScriptedUIServices services;
    auto session = TableSession(folder_, "run_items", "run_items_copy", "bare");
    session->FileName.clear();
    int shown = 0;
    QString description;
    WhenModal<TSessionSaveDlg>([&](TSessionSaveDlg& dialog) {
      ++shown;
      description = dialog.findChild<QLabel*>("lblSessionDesc")->text();
      dialog.SetFileName("items copy");
      dialog.SaveButton()->click();
    });
    // A session with no file name makes SaveWithDialog open the dialog exactly once, and the label
    // shows the session description.
    QVERIFY(TSessionManager::Application().SaveWithDialog(*session));
    QCOMPARE(shown, 1);
    const std::string saved = Documents() + "items_copy.uld";
    QCOMPARE(session->FileName, saved);
    QVERIFY(std::filesystem::exists(saved));
    std::string text;
    session->GetDescription(text);
    // Each CRLF becomes two spaces to match the label; searching from the start again is safe
    // because the replacement contains no CRLF.
    for (auto at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n")) text.replace(at, 2, "  ");
    QCOMPARE(description, QString::fromStdString("Save Session (" + text + ")"));

    // Saving again keeps the previous file as ".bak".
    const std::string before = ReadBytes(saved);
    // The second save targets the existing file, whose old bytes must then appear in the ".bak"
    // copy.
    AnswerSaveDialog(TDialogAnswer::SaveAs, saved, shown);
    QVERIFY(TSessionManager::Application().SaveWithDialog(*session));
    QCOMPARE(ReadBytes(saved + ".bak"), before);
  }

  // Closing the run page: the agent's answer, the questions asked and what
  // is left on disk.
  void queryClose_data() {
    // "saved" was written and left unchanged, and "empty" is a fresh session, so neither asks
    // anything. "new" has no file name and "changed" has one option altered, so both ask.
    // questions counts confirmations, dialogs counts save dialogs opened, and "error" in shown
    // means exactly one error of any text.
    QTest::addColumn<QString>("session");  // "saved", "new", "empty", "changed"
    QTest::addColumn<QList<bool>>("answers");
    QTest::addColumn<bool>("pageValid");
    QTest::addColumn<int>("dialog");  // TDialogAnswer
    QTest::addColumn<bool>("mayClose");
    QTest::addColumn<int>("questions");
    QTest::addColumn<int>("dialogs");
    QTest::addColumn<QString>("shown");  // message or error shown, or empty
    using A = TDialogAnswer;
    QTest::newRow("saved, unchanged") << "saved" << QList<bool>{} << true << int(A::None) << true << 0 << 0 << "";
    QTest::newRow("empty") << "empty" << QList<bool>{} << true << int(A::None) << true << 0 << 0 << "";
    QTest::newRow("new, No") << "new" << QList<bool>{false} << true << int(A::None) << true << 1 << 0 << "";
    QTest::newRow("new, Yes, saved") << "new" << QList<bool>{true} << true << int(A::SaveAs) << true << 1 << 1 << "";
    QTest::newRow("new, Yes, invalid page")
        << "new" << QList<bool>{true} << false << int(A::None) << false << 1 << 0 << "page check failed";
    QTest::newRow("new, Yes, cancelled") << "new" << QList<bool>{true} << true << int(A::Cancel) << false << 1 << 1
                                         << "";
    QTest::newRow("changed, Yes, cancelled")
        << "changed" << QList<bool>{true} << true << int(A::Cancel) << false << 1 << 1 << "";
    QTest::newRow("new, Yes, save failed")
        << "new" << QList<bool>{true} << true << int(A::SaveOverFolder) << false << 1 << 1 << "error";
  }
  void queryClose() {
    QFETCH(QString, session);
    QFETCH(QList<bool>, answers);
    QFETCH(bool, pageValid);
    QFETCH(int, dialog);
    QFETCH(bool, mayClose);
    QFETCH(int, questions);
    QFETCH(int, dialogs);
    QFETCH(QString, shown);
    TempFolder files;
    TScriptedUIServices services;
    // Each Confirm call uses up one queued answer, and a question beyond the list would throw.
    for (bool answer : answers) services.Messages.ConfirmAnswers.push_back(answer);
    std::unique_ptr<TConvertSession> subject;
    if (session == "empty") {
      subject = TConvertGlobalStore::SessionObjectFactory()->NewSession(
          TConvertTypeOptions::CreateByConvertType("TableToTable"));
    } else {
      subject = TableSession(files, "run_items", "run_items_copy", "close");
      if (session == "new") subject->FileName.clear();
      if (session == "saved") subject->SaveToFile(subject->FileName);
      if (session == "changed") subject->MiscOptions().ErrorsToAllow = 3;
    }
    TCheckedPage page;
    page.Valid = pageValid;
    TConvertSessionFormMapper mapper;
    mapper.AddController(page);
    TConvertSessionSaveLoadAgent agent(*subject, mapper, TSessionManager::Application());

    const auto answer = static_cast<TDialogAnswer>(dialog);
    // A folder named like a session file passes the name check, and saving
    // over it fails.
    std::filesystem::create_directory(files.File("folder.uld"));
    const std::string target =
        answer == TDialogAnswer::SaveOverFolder ? files.File("folder.uld") : files.File("closed.uld");
    int dialogsShown = 0;
    AnswerSaveDialog(answer, target, dialogsShown);
    const std::string displayName = GetDisplayName(*subject);
    QCOMPARE(agent.QueryClose(), mayClose);
    QCOMPARE(dialogsShown, dialogs);
    QCOMPARE(static_cast<int>(services.Messages.Texts(TKind::Confirmation).size()), questions);
    if (questions > 0) {
      // The expected question is the fixed prompt, then CRLF, then the display name taken before
      // closing.
      QCOMPARE(services.Messages.Texts(TKind::Confirmation)[0],
               "Save changed session now?\r\n" + displayName);
    }
    const auto messages = services.Messages.Texts(TKind::Message);
    const auto errors = services.Messages.Texts(TKind::Error);
    if (shown.isEmpty()) {
      QVERIFY(messages.empty() && errors.empty());
    } else if (shown == "error") {
      QCOMPARE(errors.size(), std::size_t{1});
    } else {
      QCOMPARE(messages, std::vector<std::string>{shown.toStdString()});
    }
    // closed.uld exists only when the dialog saved normally; cancelling, an invalid page or a
    // failed save leave no file.
    QCOMPARE(std::filesystem::exists(files.File("closed.uld")), answer == TDialogAnswer::SaveAs);
  }

  void saveSessionChecksThePagesFirst() {
    TScriptedUIServices services;
    auto session = TableSession(folder_, "run_items", "run_items_copy", "check");
    TCheckedPage page;
    page.Valid = false;
    TConvertSessionFormMapper mapper;
    mapper.AddController(page);
    TConvertSessionSaveLoadAgent agent(*session, mapper, TSessionManager::Application());
    // The invalid page stops the save before any dialog opens, because no WhenModal handler is
    // registered yet.
    QVERIFY(!agent.SaveSession());
    QCOMPARE(services.Messages.Texts(TKind::Message), std::vector<std::string>{"page check failed"});

    page.Valid = true;
    int shown = 0;
    AnswerSaveDialog(TDialogAnswer::SaveAs, folder_.File("checked.uld"), shown);
    QVERIFY(agent.SaveSession());
    QCOMPARE(session->FileName, folder_.File("checked.uld"));

    // Loading it back reads the file into the session and refreshes the pages.
    session->MiscOptions().ErrorsToAllow = 99;
    agent.LoadSession(folder_.File("checked.uld"));
    QCOMPARE(session->MiscOptions().ErrorsToAllow, 50);
  }

private:
  // Shared by every test: it holds the run database and the session files that tests save, and it
  // lives as long as the test object.
  TempFolder folder_;
};

}  // namespace larkspan::test

int main(int argc, char** argv) {
  return larkspan::test::RunInApplication<larkspan::test::SessionSaveTest>(argc, argv);
}

#include "SessionSaveTest.moc"
