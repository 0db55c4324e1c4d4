/*
 * Tests the main window's captions, commands, child tabs and viewers with no real logon dialog.
 * TEngineLogon implements the logon dialog interface by logging both sides on directly, and
 * TRecordingWizard records how a conversion wizard command ran it. Each case gets fresh sides from
 * init and a new window from NewForm; cleanup destroys the window, flushes deferred deletions,
 * then drops the sides, so no case sees another's windows or connections. Modal dialogs are
 * answered by zero-delay single-shot timers started before the call that opens them, which fire
 * inside the dialog's own event loop.
 */
#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <stdexcept>

#include "ui/browser/WorkbenchSides.h"
#include "ui/browser/UDBObjectView.h"
#include "ui/browser/UPanDBGrid.h"
#include "ui/browser/UViewDataForm.h"
#include "ui/main/UDBConvertFormManager.h"
#include "ui/main/ULogonDialog.h"
#include "ui/main/UMDIPager.h"
#include "ui/main/UMainForm.h"
#include "ui/main/UWorkbenchRegistry.h"
#include "ui/services/UUIServices.h"
#include "ui/widgets/TDataSetModel.h"

using larkspan::TMainForm;
using larkspan::TScriptedMessageService;
using larkspan::TScriptedUIServices;

namespace {

// Logs both sides on through the engine's logon layer, as the dual logon
// dialog does after its OK; a cancelled dialog logs nothing on.
class TEngineLogon : public larkspan::ILogonDialog {
public:
  TEngineLogon(larkspan::test::TWorkbenchSides& sides, bool accept) : sides_(sides), accept_(accept) {}
  bool Available() const override { return true; }
  bool Execute(QWidget*) override {
    // Shown counts every call, refused ones too. With accept false, the && skips LogOn, so nothing
    // is connected.
    ++Shown;
    return accept_ && sides_.LogOn();
  }
  int Shown = 0;

private:
  larkspan::test::TWorkbenchSides& sides_;
  bool accept_;
};

// A wizard class as the main window sees it, recording how it was run.
struct TWizardRuns {
  std::vector<std::string> Runs;
};
class TRecordingWizard : public larkspan::IConversionWizard {
public:
  TRecordingWizard(TWizardRuns& runs, std::string kind) : runs_(runs), kind_(std::move(kind)) {}
  void Execute() override { runs_.Runs.push_back("Execute " + kind_); }
  void LoadSessionFile(const std::string& fileName) override { runs_.Runs.push_back("Load " + kind_ + " " + fileName); }

private:
  TWizardRuns& runs_;
  std::string kind_;
};

// Every action that needs both databases.
const QStringList& LoggedOnActions() {
  // Every name here must be disabled before logon and after logoff, and enabled while logged on.
  static const QStringList names = {"actLogoff",           "actQuerySource",         "actQueryTarget",
                                    "actOpenSourceSql",    "actOpenTargetSql",       "actCreateBatchFile",
                                    "actSourceViewTableData", "actTargetViewTableData", "DatabaseInformation1"};
  return names;
}
// Each name must stay disabled unless logged on with a wizard class registered; a session variant
// loads a file chosen by the file dialog.
const QStringList& WizardActions() {
  static const QStringList names = {"actTableToTable",        "actQueryToTable",        "actTablesToTables",
                                    "actTablesToTable",       "actTableToTableSession", "actQueryToTableSession",
                                    "actTablesToTablesSession", "actTablesToTableSession"};
  return names;
}

// Returns the first match whose parent is the folder, or null when there is none.
QTreeWidgetItem* FindNode(QTreeWidget& tree, const char* folder, const char* name) {
  for (QTreeWidgetItem* item : tree.findItems(name, Qt::MatchExactly | Qt::MatchRecursive)) {
    if (item->parent() && item->parent()->text(0) == folder) return item;
  }
  return nullptr;
}

// Child windows closed with deleteLater are only destroyed once the posted DeferredDelete events
// are sent.
void DeleteClosedWindows() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// Matches the factory AddForm takes: it gets the parent to build under and returns the new window.
QWidget* PlainChild(QWidget* parent) { return new QWidget(parent); }

}  // namespace

class MainFormTest : public QObject {
  Q_OBJECT

  std::unique_ptr<larkspan::test::TWorkbenchSides> sides_;
  std::unique_ptr<TMainForm> form_;
  // The main window owns the logon object after SetLogonDialog. This pointer is only good while
  // form_ lives and is reset by each NewForm.
  TEngineLogon* logon_ = nullptr;

  void NewForm(bool acceptLogon) {
    form_ = std::make_unique<TMainForm>();
    auto logon = std::make_unique<TEngineLogon>(*sides_, acceptLogon);
    logon_ = logon.get();
    form_->SetLogonDialog(std::move(logon));
  }
  bool Enabled(const QString& name) const {
    QAction* action = form_->Action(name);
    // An unknown action name throws with its name instead of dereferencing null.
    if (!action) throw std::runtime_error("no action " + name.toStdString());
    return action->isEnabled();
  }
  bool ButtonEnabled(const char* name) const { return form_->findChild<QToolButton*>(name)->isEnabled(); }
  QTabBar& Tabs() const { return *form_->findChild<QTabBar*>("pgcChild"); }

private slots:
  void initTestCase() { larkspan::test::TWorkbenchSides::CreateObjects(); }
  // Runs before every case, so each starts with sides not yet logged on.
  void init() { sides_ = std::make_unique<larkspan::test::TWorkbenchSides>(); }
  // The window goes first and its deferred deletions are flushed before the sides, which its child
  // windows were built on.
  void cleanup() {
    form_.reset();
    DeleteClosedWindows();
    sides_.reset();
  }

  void captionsAndCommandsFollowLogonAndLogoff() {
    TScriptedUIServices services;
    NewForm(true);
    QCOMPARE(form_->windowTitle(), QString("Larkspan"));
    QVERIFY(Enabled("actLogon"));
    QVERIFY(Enabled("actExit"));
    QVERIFY(Enabled("ShowLog1"));
    for (const QString& name : LoggedOnActions() + WizardActions()) QVERIFY2(!Enabled(name), qPrintable(name));
    for (const char* button : {"btnExport", "btnQuery", "btnSession", "btnTaskList"}) QVERIFY(!ButtonEnabled(button));
    QCOMPARE(form_->Action("actTablesToTable")->text(), QString("Similar Tables To 1 Table"));
    QCOMPARE(form_->Action("actQuerySource")->text(), QString("Source DB Sql Query"));

    // The action goes through the TEngineLogon set by NewForm, which Shown confirms was called
    // exactly once.
    form_->Action("actLogon")->trigger();
    QCOMPARE(logon_->Shown, 1);
    const auto& db = larkspan::testsupport::TestMariaDb::Shared();
    const QString caption = form_->windowTitle();
    QVERIFY2(caption.startsWith("Larkspan -- Source SQL Server: " +
                                QString::fromStdString(sides_->Source->GetDBDictionary().GetConnectionDescription()) +
                                "  Target MySQL: "),
             qPrintable(caption));
    QVERIFY2(caption.endsWith(QString::fromStdString(db.Database())), qPrintable(caption));
    QVERIFY(!Enabled("actLogon"));
    for (const QString& name : LoggedOnActions()) QVERIFY2(Enabled(name), qPrintable(name));
    // No wizard class is registered yet: their commands stay off.
    for (const QString& name : WizardActions()) QVERIFY2(!Enabled(name), qPrintable(name));
    for (const char* button : {"btnExport", "btnQuery", "btnSession", "btnTaskList"}) QVERIFY(ButtonEnabled(button));
    auto* pgDBs = form_->findChild<QTabWidget*>("pgDBs");
    QCOMPARE(pgDBs->tabText(0), QString("SQL Server (Source)"));
    QCOMPARE(pgDBs->tabText(1), QString("MySQL (Target)"));
    // Both trees list their side's tables and views.
    for (const char* tree : {"tvSourceDB", "tvTargetDB"}) {
      auto& view = *form_->findChild<QTreeWidget*>(tree);
      QVERIFY2(FindNode(view, "Tables", "browse_items"), tree);
      QVERIFY2(FindNode(view, "Views", "browse_items_v"), tree);
    }

    // A child window is added so logoff has a window to close.
    form_->Pager().AddForm(PlainChild, "Source SQL Server: Query");
    form_->Action("actLogoff")->trigger();
    DeleteClosedWindows();
    QCOMPARE(form_->windowTitle(), QString("Larkspan -- Not Logged On"));
    QVERIFY(!sides_->Source->GetConnection().Connected());
    QVERIFY(!sides_->Target->GetConnection().Connected());
    QCOMPARE(form_->Pager().FormCount(), 0);
    QCOMPARE(form_->findChild<QTreeWidget*>("tvSourceDB")->topLevelItemCount(), 0);
    QVERIFY(Enabled("actLogon"));
    for (const QString& name : LoggedOnActions() + WizardActions()) QVERIFY2(!Enabled(name), qPrintable(name));
  }

  // A child window that will not close (its work still runs) keeps both
  // connections.
  void logoffWaitsForAChildThatRefusesToClose() {
    TScriptedUIServices services;
    NewForm(true);
    form_->Logon();
    class TBusyWindow : public QWidget {
    protected:
      // Ignoring every close event makes the window refuse closing, so Logoff cannot clear the
      // pager.
      void closeEvent(QCloseEvent* event) override { event->ignore(); }
    };
    form_->Pager().AddForm([](QWidget*) -> QWidget* { return new TBusyWindow; }, "busy");
    form_->Logoff();
    QVERIFY(sides_->Source->GetConnection().Connected());
    QVERIFY(sides_->Target->GetConnection().Connected());
    QVERIFY(!Enabled("actLogon"));
    QCOMPARE(form_->Pager().FormCount(), 1);
  }

  void wizardCommandsRunTheRegisteredWizard() {
    TScriptedUIServices services;
    TWizardRuns runs;
    // The factory gets the kind string from the main window. Only the commands tied to this class
    // name are enabled.
    larkspan::TWizardRegistry::Register("UNTo1Wizard.TNTo1Wizard", [&runs](const std::string& kind, QWidget*) {
      return std::make_unique<TRecordingWizard>(runs, kind);
    });
    NewForm(true);
    form_->Logon();
    QVERIFY(Enabled("actTablesToTable"));
    QVERIFY(Enabled("actTablesToTableSession"));
    // actTableToTable belongs to another wizard class that is not registered, so it stays off.
    QVERIFY(!Enabled("actTableToTable"));
    form_->Action("actTablesToTable")->trigger();
    // The answer is set before the session command, which asks for a session file first.
    services.FileDialogs.Answers = {std::string("/tmp/similar")};
    form_->Action("actTablesToTableSession")->trigger();
    // Unregistering before the comparisons keeps a failed check from leaving the class registered
    // for later cases.
    larkspan::TWizardRegistry::Unregister("UNTo1Wizard.TNTo1Wizard");
    // The session file gains the default extension: /tmp/similar becomes /tmp/similar.uls.
    QCOMPARE(runs.Runs, (std::vector<std::string>{"Execute TableSetToTable", "Load TableSetToTable /tmp/similar.uls"}));
    QCOMPARE(services.FileDialogs.Requests.at(0).Filter,
             std::string("Import Similar Tables Session File (*.uls)|*.uls"));
    QCOMPARE(services.FileDialogs.Requests.at(0).DefaultExt, std::string("uls"));
  }

  void cancelledFirstLogonLeavesTheCommandsOff() {
    TScriptedUIServices services;
    NewForm(false);
    // The first show opens the logon; processEvents lets that event run, and the refused logon
    // leaves the window logged off.
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    QCoreApplication::processEvents();
    QCOMPARE(logon_->Shown, 1);
    QCOMPARE(form_->windowTitle(), QString("Larkspan"));
    QVERIFY(Enabled("actLogon"));
    for (const QString& name : LoggedOnActions() + WizardActions()) QVERIFY2(!Enabled(name), qPrintable(name));
  }

  // The table's rows open in the data viewer (no SQL window class here).
  void viewTableDataOpensTheSelectedTable() {
    TScriptedUIServices services;
    NewForm(true);
    form_->Logon();
    auto& tree = *form_->findChild<QTreeWidget*>("tvTargetDB");
    // With nothing selected, the action shows a message and opens no viewer.
    form_->Action("actTargetViewTableData")->trigger();
    QCOMPARE(services.Messages.Texts(TScriptedMessageService::TKind::Message),
             std::vector<std::string>{"Please select a MySQL table or view."});

    tree.setCurrentItem(FindNode(tree, "Tables", "browse_items"));
    int rows = -1;
    QString title;
    // The timer fires inside the viewer's modal loop. accept ends that loop, so trigger returns
    // with rows and title set.
    QTimer::singleShot(0, form_.get(), [&] {
      auto* viewer = qobject_cast<larkspan::TViewDataForm*>(QApplication::activeModalWidget());
      if (!viewer) return;
      rows = viewer->Grid().DataSet()->rowCount();
      title = viewer->windowTitle();
      viewer->accept();
    });
    form_->Action("actTargetViewTableData")->trigger();
    QCOMPARE(rows, 3);
    QCOMPARE(title, QString("Target MySQL: browse_items"));
  }

  // Closing the first of three activates the last; closing the middle one
  // activates the first; the strip hides with the last window.
  void tabsFollowTheChildWindows() {
    TScriptedUIServices services;
    NewForm(true);
    auto& pager = form_->Pager();
    QVERIFY(Tabs().isHidden());
    QWidget* first = pager.AddForm(PlainChild, "one");
    QWidget* second = pager.AddForm(PlainChild, "two");
    QWidget* third = pager.AddForm(PlainChild, "three");
    QVERIFY(first && second && third);
    QVERIFY(!Tabs().isHidden());
    QCOMPARE(Tabs().count(), 3);

    // AddForm returns the child; its parent is the sub-window frame, which is what gets closed.
    first->parentWidget()->close();
    DeleteClosedWindows();
    QCOMPARE(Tabs().count(), 2);
    QCOMPARE(Tabs().tabText(Tabs().currentIndex()), QString("three"));
    QCOMPARE(pager.ActiveForm(), third);

    // With one gone, index 1 is "three"; closing it leaves "two" current.
    pager.SelectTab(1);
    third->parentWidget()->close();
    DeleteClosedWindows();
    QCOMPARE(Tabs().tabText(Tabs().currentIndex()), QString("two"));
    QCOMPARE(pager.ActiveForm(), second);

    second->parentWidget()->close();
    DeleteClosedWindows();
    QCOMPARE(Tabs().count(), 0);
    QVERIFY(Tabs().isHidden());
  }

  void renameKeepsTheNameAsTypedAndIgnoresBlanks_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("name");
    // A blank entry keeps the old name. A name with spaces around it is kept exactly as typed.
    QTest::newRow("blanks") << "   " << "Source SQL Server: Query";
    QTest::newRow("spaces kept") << " X " << " X ";
  }
  void renameKeepsTheNameAsTypedAndIgnoresBlanks() {
    QFETCH(QString, typed);
    QFETCH(QString, name);
    TScriptedUIServices services;
    NewForm(true);
    QWidget* child = form_->Pager().AddForm(PlainChild, "Source SQL Server: Query");
    QString shownName;
    // Reads the name the dialog offered, types the row's text and presses OK from inside the
    // dialog's loop.
    QTimer::singleShot(0, form_.get(), [&] {
      QWidget* dialog = QApplication::activeModalWidget();
      if (!dialog) return;
      shownName = dialog->findChild<QLineEdit*>("edtNewName")->text();
      dialog->findChild<QLineEdit*>("edtNewName")->setText(typed);
      dialog->findChild<QAbstractButton*>("OKBtn")->click();
    });
    form_->Pager().RenameTab(0);
    QCOMPARE(shownName, QString("Source SQL Server: Query"));
    QCOMPARE(Tabs().tabText(0), name);
    QCOMPARE(child->windowTitle(), name);
  }

  // A window that cannot be made is reported and nothing is added.
  void aChildThatCannotBeCreatedIsReportedAndNotAdded() {
    TScriptedUIServices services;
    NewForm(true);
    form_->Logon();
    // The factory throws; AddForm must report it and return null with no tab added.
    QWidget* added = form_->Pager().AddForm(
        [](QWidget*) -> QWidget* { throw std::runtime_error("out of window handles"); }, "broken");
    QVERIFY(added == nullptr);
    QCOMPARE(form_->Pager().FormCount(), 0);
    QVERIFY(Tabs().isHidden());
    // The SQL window commands when no SQL window class is there.
    form_->Action("actQuerySource")->trigger();
    services.FileDialogs.Answers = {std::string("/tmp/some.sql")};
    form_->Action("actOpenTargetSql")->trigger();
    QVERIFY(form_->FormManager().ShowTableData(*sides_->Source, "select 1", "Source SQL Server:") == nullptr);
    QCOMPARE(form_->Pager().FormCount(), 0);
    const auto errors = services.Messages.Texts(TScriptedMessageService::TKind::Error);
    QCOMPARE(errors.size(), std::size_t{4});
    // The first error carries the thrown text after the fixed prefix.
    QCOMPARE(errors[0], std::string("Form create error: out of window handles\nPlease write to support@tavorin.example about it."));
    for (std::size_t i = 1; i < errors.size(); ++i)
      QVERIFY2(errors[i].starts_with("Form create error: Can not find class type: USqlForm.TSqlForm\n"), errors[i].c_str());
    // The window still works: a child can be added after the failures.
    QVERIFY(form_->Pager().AddForm(PlainChild, "fine"));
    QCOMPARE(form_->Pager().FormCount(), 1);
  }

  void viewersShowTheLogAndTheDatabaseInformation() {
    TScriptedUIServices services;
    NewForm(true);
    form_->Logon();
    // The log viewer shows whatever text this source returns.
    form_->SetLogTextSource([] { return std::string("[debug] line one\n[debug] line two"); });
    QString logText;
    QTimer::singleShot(0, form_.get(), [&] {
      QWidget* viewer = QApplication::activeModalWidget();
      if (!viewer) return;
      logText = viewer->windowTitle() + "|" + viewer->findChild<QPlainTextEdit*>("memLog")->toPlainText();
      viewer->close();
    });
    form_->Action("ShowLog1")->trigger();
    QCOMPARE(logText, QString("Log|[debug] line one\n[debug] line two"));

    QString info;
    QTimer::singleShot(0, form_.get(), [&] {
      QWidget* dialog = QApplication::activeModalWidget();
      if (!dialog) return;
      info = dialog->windowTitle() + "|" + dialog->findChild<QPlainTextEdit*>("memInfo")->toPlainText();
      dialog->close();
    });
    form_->Action("DatabaseInformation1")->trigger();
    // The information lists the source block, a blank line, then the target block, each starting
    // with its DB type and version.
    QVERIFY2(info.startsWith("Database Information|[Source DB]\nDB Type: MsSql\nVersion: "), qPrintable(info));
    QVERIFY2(info.contains("\n\n[Target DB]\nDB Type: Mysql\nVersion: "), qPrintable(info));
  }

  void mainWindowScreenshot() {
    TScriptedUIServices services;
    NewForm(true);
    form_->Logon();
    auto& tree = *form_->findChild<QTreeWidget*>("tvSourceDB");
    tree.setCurrentItem(FindNode(tree, "Tables", "browse_items"));
    form_->Pager().AddForm(PlainChild, "Source SQL Server: Query");
    // Two child windows give the screenshot a visible tab strip.
    form_->Pager().AddForm(PlainChild, "Target MySQL: Query");
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    QVERIFY(QDir().mkpath(LARKSPAN_SCREENSHOT_DIR));
    const QString path = QDir(LARKSPAN_SCREENSHOT_DIR).filePath("main-window.png");
    // The saved file is read back, so an empty or unreadable image fails the case.
    QVERIFY(form_->grab().save(path));
    QVERIFY(!QImage(path).isNull());
  }
};

QTEST_MAIN(MainFormTest)
#include "MainFormTest.moc"
