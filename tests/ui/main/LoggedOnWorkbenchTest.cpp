// The main window with the real logon dialogs and SQL windows, against the
// SQL Server stand-in and MariaDB (the latter through the test SSH server).
// The cases run in order: the first logs on, the last logs off.

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <memory>

#include "db/UDBLogon.h"
#include "platform/data/Query.h"
#include "ui/app/USqlWindowClassInit.h"
#include "ui/app/UWindowModeHooks.h"
#include "ui/browser/UPanDBGrid.h"
#include "ui/browser/WorkbenchSides.h"
#include "ui/logon/LogonInput.h"
#include "ui/logon/UDBLogonForm.h"
#include "ui/logon/ULogonClassInit.h"
#include "ui/logon/UVestmarLogonForm.h"
#include "ui/main/UDBConvertFormManager.h"
#include "ui/main/UMDIPager.h"
#include "ui/main/UMainForm.h"
#include "ui/main/UWorkbenchRegistry.h"
#include "ui/services/UUIServices.h"
#include "ui/sql/USqlForm.h"
#include "ui/widgets/TDataSetModel.h"
#include "ui/widgets/TRecentFileList.h"
#include "ui/widgets/TSqlEditor.h"

using namespace larkspan;
using namespace larkspan::test::logon;
using larkspan::testsupport::TestMariaDb;
using larkspan::testsupport::TestMsSqlStandIn;
using larkspan::testsupport::TestSshd;
using larkspan::ui::TSqlForm;
using TKind = TScriptedMessageService::TKind;

namespace {

// Every action that needs both databases.
const QStringList& LoggedOnActions() {
  // Every name here must be disabled before logon and after logoff, and enabled while logged on.
  static const QStringList names = {"actLogoff",        "actQuerySource",     "actQueryTarget",
                                    "actOpenSourceSql", "actOpenTargetSql",   "actCreateBatchFile",
                                    "actSourceViewTableData", "actTargetViewTableData", "DatabaseInformation1"};
  return names;
}

// Collects the combo box entries in order, so a failed check can print the list it found.
QStringList Items(const QComboBox& box) {
  QStringList items;
  for (int i = 0; i < box.count(); ++i) items << box.itemText(i);
  return items;
}

// Returns an empty list unless exactly one item in the whole tree has the folder's text, so a
// missing or duplicated folder fails the caller's contains check.
QStringList Children(QTreeWidget& tree, const char* folder) {
  QStringList names;
  const auto found = tree.findItems(folder, Qt::MatchExactly | Qt::MatchRecursive);
  if (found.size() != 1) return names;
  for (int i = 0; i < found[0]->childCount(); ++i) names << found[0]->child(i)->text(0);
  return names;
}

// Makes current every match whose parent is the folder, so when several match, the last one found
// stays selected.
void Select(QTreeWidget& tree, const char* folder, const char* name) {
  for (QTreeWidgetItem* item : tree.findItems(name, Qt::MatchExactly | Qt::MatchRecursive)) {
    if (item->parent() && item->parent()->text(0) == folder) tree.setCurrentItem(item);
  }
}

// Runs the check once a modal window is up (the logon dialog opens from
// an event of the main window's first show).
void WhenModalWindowShows(QObject* context, std::function<void(QWidget&)> check) {
  // The timer is a child of context, so it is destroyed with context even if no modal window ever
  // shows.
  auto* poll = new QTimer(context);
  // The check is moved into the slot, so it outlives the caller's frame and runs at most once.
  QObject::connect(poll, &QTimer::timeout, context, [poll, check = std::move(check)] {
    QWidget* modal = QApplication::activeModalWidget();
    // Polls every 10 ms. The modal dialog's own event loop keeps the timer firing while it is
    // open.
    if (!modal || !modal->isVisible()) return;
    poll->stop();
    // The timer stops before the check runs. A check that spins events or opens another modal
    // window cannot start a second run.
    poll->deleteLater();
    check(*modal);
  });
  poll->start(10);
}

bool SaveScreenshot(QWidget& widget, const QString& name) {
  QCoreApplication::processEvents();
  // A directory that cannot be made fails the caller's QVERIFY instead of silently skipping the
  // image.
  if (!QDir().mkpath(LARKSPAN_SCREENSHOT_DIR)) return false;
  const QString path = QDir(LARKSPAN_SCREENSHOT_DIR).filePath(name + ".png");
  // An old file is removed first. Otherwise a failed save could still pass the QImage check on a
  // stale image.
  QFile::remove(path);
  return widget.grab().save(path) && !QImage(path).isNull();
}

// Reads every id of main_script as text in ascending order, so a case can see exactly which
// inserts landed.
QStringList Ids(data::TConnection& connection) {
  data::TQuery query(connection);
  query.SetSQL("select id from main_script order by id");
  query.Open();
  QStringList ids;
  for (; !query.Eof(); query.Next()) ids << QString::fromStdString(query.Field(0).AsString());
  return ids;
}

}  // namespace

// The cases share one main window and both logged-on sides. Each one builds on what the earlier
// cases left open, so they must run in their declared order.
class LoggedOnWorkbenchTest : public QObject {
  Q_OBJECT

  std::unique_ptr<test::TWorkbenchSides> sides_;
  // Holds the scripted UI services whose recorded messages, clipboard text and file-dialog answers
  // the cases read and set.
  std::unique_ptr<TScriptedUIServices> services_;
  std::unique_ptr<TWindowModeHooks> hooks_;
  std::unique_ptr<TMainForm> form_;
  QTemporaryDir files_;

  // Takes form_ as set by the first case; called before that, it dereferences a null pointer.
  bool Enabled(const QString& name) const { return form_->Action(name)->isEnabled(); }
  QTreeWidget& Tree(bool source) const {
    return *form_->findChild<QTreeWidget*>(source ? "tvSourceDB" : "tvTargetDB");
  }
  // Throws instead of returning null, so a case that expected an SQL window fails with this
  // message.
  TSqlForm& ActiveSqlForm() const {
    auto* form = qobject_cast<TSqlForm*>(form_->Pager().ActiveForm());
    if (!form) throw std::runtime_error("the active child window is no SQL window");
    return *form;
  }
  // Joins every recorded error, one per line, for the failure message of a QVERIFY2.
  std::string ErrorsShown() const {
    std::string text;
    for (const std::string& error : services_->Messages.Texts(TKind::Error)) text += error + "\n";
    return text;
  }

  // Gives the data-driven cases two rows, so each runs once for the source side and once for the
  // target side.
  static void sides_data() {
    QTest::addColumn<bool>("source");
    QTest::newRow("Source") << true;
    QTest::newRow("Target") << false;
  }

private slots:
  void initTestCase() {
    test::TWorkbenchSides::CreateObjects();
    sides_ = std::make_unique<test::TWorkbenchSides>();
    services_ = std::make_unique<TScriptedUIServices>();
    // Exceptions handed to the hooks become error messages of the scripted services, where
    // ErrorsShown and the error checks find them.
    hooks_ = std::make_unique<TWindowModeHooks>(
        [](const std::exception& e) { TUIServices::Messages().ShowError(e.what()); });
    RegisterLogonFormClasses();
    RegisterSqlWindowClass();
    QVERIFY(TSqlWindowRegistry::IsRegistered());
    // The table is created only when it is missing, so repeated runs keep it; the script case
    // empties it before use.
    test::OpenMsSqlTestDatabase()->ExecSQL(
        "if object_id('main_script') is null create table main_script (id int not null)");
    test::OpenMysql()->ExecSQL("create table if not exists main_script (id int not null)");
  }
  void cleanupTestCase() {
    form_.reset();
    // Windows closed with deleteLater are destroyed here, while the hooks, services and sides are
    // still alive.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    hooks_.reset();
    services_.reset();
    sides_.reset();
  }

  // At start the dual logon dialog opens; the source logs on directly, the
  // target through the SSH tunnel once its host key is accepted.
  void logOnThroughTheDialogs() {
    form_ = std::make_unique<TMainForm>();
    QCOMPARE(form_->windowTitle(), QString("Larkspan"));
    QVERIFY(Enabled("actLogon"));
    for (const QString& name : LoggedOnActions()) QVERIFY2(!Enabled(name), qPrintable(name));
    QVERIFY(!form_->findChild<QToolButton*>("btnQuery")->isEnabled());

    QString dialogClass;
    QStringList statuses;
    // One yes answer for the single confirmation expected, the SSH host-key question checked
    // below.
    services_->Messages.ConfirmAnswers = {true};
    // The check captures locals by reference. The wait further down keeps this frame alive until
    // the dialog has closed.
    WhenModalWindowShows(form_.get(), [&](QWidget& modal) {
      auto* dialog = qobject_cast<TVestmarLogonForm*>(&modal);
      dialogClass = modal.metaObject()->className();
      // Any other modal window is closed so the wait can end; the class-name comparison then
      // reports the wrong dialog.
      if (!dialog) {
        modal.close();
        return;
      }
      // A failed check must not leave the modal dialog waiting.
      const std::unique_ptr<TVestmarLogonForm, void (*)(TVestmarLogonForm*)> closer(
          dialog, [](TVestmarLogonForm* shown) {
            // The deleter runs on every exit from the check, including the early return of a
            // failed QVERIFY. It only rejects a dialog still shown and never deletes it.
            if (shown->isVisible()) shown->reject();
          });
      QVERIFY(SaveScreenshot(*dialog, "logon-dialog-source"));
      FillMsSql(dialog->SourceForm(), TestMsSqlStandIn::Shared().Password());
      Click(dialog->SourceForm(), "btnConnect");
      FillMysql(dialog->TargetForm(), TestMariaDb::Shared().User(), TestMariaDb::Shared().Password(),
                TestMariaDb::Shared().Database());
      SetText(dialog->TargetForm(), "edServer", "database.invalid");  // reached through the tunnel
      FillSSH(dialog->TargetForm(), TestSshd::Shared().Password());
      Click(dialog->TargetForm(), "btnConnect");
      statuses << Status(dialog->SourceForm()) << Status(dialog->TargetForm());
      QVERIFY(SaveScreenshot(*dialog, "logon-dialog-target-ssh"));
      // btConnect on the dual dialog itself accepts both logons; the earlier clicks connected each
      // form separately.
      Click(*dialog, "btConnect");
    });
    // Showing the main window opens the logon dialog, which the polling check above then drives.
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    // Waits up to 120000 ms until the check has recorded a class and no modal window is left.
    QTRY_VERIFY_WITH_TIMEOUT(!dialogClass.isEmpty() && !QApplication::activeModalWidget(), 120000);
    QCOMPARE(dialogClass, QString("larkspan::TVestmarLogonForm"));
    QVERIFY2(services_->Messages.Texts(TKind::Error).empty(), ErrorsShown().c_str());
    QCOMPARE(statuses, QStringList({"Connected.", "Connected."}));
    const auto questions = services_->Messages.Texts(TKind::Confirmation);
    QCOMPARE(questions.size(), std::size_t{1});
    QVERIFY(questions[0].starts_with("The authenticity of server can not be verified."));
    // The target connection runs through the tunnel, which must still be up once the dialog is
    // gone.
    QVERIFY(sides_->Target->GetDBLogon().GetSSHConnection().Active());

    QVERIFY(form_->LoggedOn());
    const QString caption = form_->windowTitle();
    // The caption joins the source's connection description and the target's part with two spaces;
    // its end is checked to be the MariaDB database name.
    QVERIFY2(caption.startsWith("Larkspan -- Source SQL Server: " +
                                QString::fromStdString(sides_->Source->GetDBDictionary().GetConnectionDescription()) +
                                "  Target MySQL: "),
             qPrintable(caption));
    QVERIFY2(caption.endsWith(QString::fromStdString(TestMariaDb::Shared().Database())), qPrintable(caption));
    QVERIFY(!Enabled("actLogon"));
    for (const QString& name : LoggedOnActions()) QVERIFY2(Enabled(name), qPrintable(name));
    QVERIFY(form_->findChild<QToolButton*>("btnQuery")->isEnabled());
    auto* pgDBs = form_->findChild<QTabWidget*>("pgDBs");
    QCOMPARE(pgDBs->tabText(0), QString("SQL Server (Source)"));
    QCOMPARE(pgDBs->tabText(1), QString("MySQL (Target)"));
  }

  void bothTreesListSchemasTablesAndViews_data() { sides_data(); }
  void bothTreesListSchemasTablesAndViews() {
    QFETCH(bool, source);
    // On SQL Server the test schema is dbo; on MySQL the schema list holds databases, so the test
    // database is expected.
    const QString schema = source ? "dbo" : QString::fromStdString(TestMariaDb::Shared().Database());
    auto& schemas = *form_->findChild<QComboBox*>(source ? "cbbSourceSchema" : "cbbTargetSchema");
    QVERIFY2(Items(schemas).contains(schema), qPrintable(Items(schemas).join(',')));
    QCOMPARE(schemas.currentText(), schema);
    QVERIFY(Children(Tree(source), "Tables").contains("browse_items"));
    // The view must show up under Views, and the next line checks it is not listed under Tables as
    // well.
    QVERIFY(Children(Tree(source), "Views").contains("browse_items_v"));
    QVERIFY(!Children(Tree(source), "Tables").contains("browse_items_v"));
  }

  // The table's rows open in an SQL window of the frame; its grid's Copy
  // gives the picked column.
  void tableDataOpensInAnSqlWindow_data() { sides_data(); }
  void tableDataOpensInAnSqlWindow() {
    QFETCH(bool, source);
    // Counting first proves the action adds exactly one child window.
    const int before = form_->Pager().FormCount();
    Select(Tree(source), "Tables", "browse_items");
    form_->Action(source ? "actSourceViewTableData" : "actTargetViewTableData")->trigger();
    QCOMPARE(form_->Pager().FormCount(), before + 1);
    TSqlForm& window = ActiveSqlForm();
    QSignalSpy finished(&window, &TSqlForm::runFinished);
    // The run of the generated statement finishes asynchronously; the wait allows it 120000 ms.
    QVERIFY(finished.wait(120000));
    // SQL Server quotes with brackets and names schema dbo; MySQL quotes with backticks and uses
    // the database as the schema.
    const QString statement =
        source ? "select * from [dbo].[browse_items]"
               : "select * from `" + QString::fromStdString(TestMariaDb::Shared().Database()) + "`.`browse_items`";
    QCOMPARE(window.Editor()->toPlainText(), statement);
    auto& tabs = *form_->findChild<QTabBar*>("pgcChild");
    // The tab text is the side's prefix followed by the statement.
    QCOMPARE(tabs.tabText(tabs.currentIndex()),
             (source ? "Source SQL Server: " : "Target MySQL: ") + statement);
    QVERIFY(window.GridShown());
    QCOMPARE(window.Grid()->DataSet()->rowCount(), 3);
    QVERIFY(window.StatusText().startsWith("3 record(s)  "));

    // Column 1 is name. The copy gives its header, then one value per row, each line ended by
    // CRLF: name, a, b, c.
    window.Grid()->SelectColumn(1);
    window.CopyGridAction()->trigger();
    QCOMPARE(services_->Clipboard.Text, std::string("name\r\na\r\nb\r\nc\r\n"));
  }

  // Other windows show a statement's rows in an SQL window of its own.
  void aStatementsRowsShowInAViewer() {
    // Made with no parent and owned here, so the viewer is deleted when the case ends.
    std::unique_ptr<QWidget> created(TSqlWindowRegistry::Create(*sides_->Target, nullptr));
    auto* viewer = qobject_cast<TSqlForm*>(created.get());
    QVERIFY(viewer);
    int rows = -1;
    bool modal = false;
    bool screenshot = false;
    // The viewer is examined from inside runFinished while it is still shown. The checks after
    // ShowAsViewer expect this slot to have run and closed the window by the time the call
    // returns.
    connect(viewer, &TSqlForm::runFinished, this, [&] {
      rows = viewer->Grid()->DataSet()->rowCount();
      modal = viewer->isWindow() && viewer->isModal() && QApplication::activeModalWidget() == viewer;
      screenshot = SaveScreenshot(*viewer, "data-viewer");
      viewer->close();
    });
    viewer->ShowAsViewer("select id, name, note from browse_items order by id");
    QVERIFY(!viewer->isVisible());
    QCOMPARE(rows, 3);
    QVERIFY(modal);
    QVERIFY(screenshot);
  }

  void mainWindowScreenshot() {
    // Relies on the SQL windows left open by the table-data cases: the count and the active grid
    // come from them.
    Select(Tree(true), "Tables", "browse_items");
    QVERIFY(form_->Pager().FormCount() > 0);
    QVERIFY(ActiveSqlForm().GridShown());
    QVERIFY(SaveScreenshot(*form_, "main-window-logged-on"));
  }

  // A script with DEFINE values, from a file opened by the main window,
  // runs up to its first failing statement.
  void aDefineScriptStopsAtItsFirstError_data() { sides_data(); }
  void aDefineScriptStopsAtItsFirstError() {
    QFETCH(bool, source);
    data::TConnection& connection = sides_->Side(source).GetConnection();
    // Emptying the table first means Ids shows only what this script inserted.
    connection.ExecSQL("delete from main_script");
    // SQL Server scripts separate statements with GO on its own line; MySQL scripts use
    // semicolons.
    const QString end = source ? "\nGO\n" : ";\n";
    const QString path = files_.filePath(source ? "source.sql" : "target.sql");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The DEFINE line sets t and missing, and each &&name takes its value. The first insert lands,
    // the second fails on the missing table, and the third never runs, so Ids is just 1.
    file.write(("DEFINE t=main_script missing=no_such_table\n"
                "insert into &&t (id) values (1)" + end +
                "insert into &&missing (id) values (2)" + end +
                "insert into &&t (id) values (3)")
                   .toUtf8());
    file.close();

    // The scripted file dialog answers the open request with this path instead of asking.
    services_->FileDialogs.Answers = {path.toStdString()};
    form_->Action(source ? "actOpenSourceSql" : "actOpenTargetSql")->trigger();
    // The filter is kept in description|pattern form.
    QCOMPARE(services_->FileDialogs.Requests.back().Filter, std::string("Sql File (*.sql)|*.sql"));
    TSqlForm& window = ActiveSqlForm();
    auto& tabs = *form_->findChild<QTabBar*>("pgcChild");
    QCOMPARE(tabs.tabText(tabs.currentIndex()),
             QString(source ? "Source SQL Server: " : "Target MySQL: ") + QFileInfo(path).fileName());
    QSignalSpy finished(&window, &TSqlForm::runFinished);
    window.RunAction()->trigger();
    QVERIFY(finished.wait(120000));
    QCOMPARE(Ids(connection), QStringList({"1"}));
    // The memo's first line carries the failing statement's error, shown in red; a later line
    // reports the first insert.
    const QStringList lines = window.InfoMemo()->toPlainText().split('\n');
    QVERIFY2(lines.first().contains("no_such_table"), qPrintable(lines.join('/')));
    QCOMPARE(window.InfoMemo()->palette().color(QPalette::Text), QColor(Qt::red));
    QVERIFY(lines.contains("1 Affected"));
  }

  // The SQL files opened in a window are listed again after a restart.
  void recentSqlFilesSurviveARestart() {
    const QString path = files_.filePath("history.sql");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("select id from main_script");
    file.close();
    // Opens an empty target SQL window that the loaded file then fills.
    form_->Action("actQueryTarget")->trigger();
    services_->FileDialogs.Answers = {path.toStdString()};
    ActiveSqlForm().findChild<QAction*>("tbLoad")->trigger();
    QCOMPARE(ActiveSqlForm().Editor()->toPlainText(), QString("select id from main_script"));
    // CloseAll must report success; a window that refused to close would fail the case here.
    QVERIFY(form_->FormManager().CloseAll());
    // Runs the deferred deletions, so the closed windows are gone before a second main window is
    // made.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // A second main window on the stack stands for the restart and is destroyed when the case
    // ends.
    TMainForm restarted;
    QWidget* window = restarted.FormManager().NewSqlForm(*sides_->Target, "Target MySQL:");
    QVERIFY(window);
    auto* sqlForm = qobject_cast<TSqlForm*>(window);
    QVERIFY(sqlForm);
    QCOMPARE(sqlForm->History()->Key(), QString("Software\\Tavorin\\Larkspan\\SqlFileList"));
    // The loaded path must be first in the list. value returns an empty string on an empty list,
    // so no history also fails here.
    QCOMPARE(sqlForm->History()->Files().value(0), path);
  }

  void logOffClosesTheWindowsAndTheConnections() {
    // The previous case closed every window, so this query window is the only one.
    form_->Action("actQuerySource")->trigger();
    QCOMPARE(form_->Pager().FormCount(), 1);
    form_->Action("actLogoff")->trigger();
    // Logoff closes child windows through deferred deletion; flushing it lets the count reach 0.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(form_->windowTitle(), QString("Larkspan -- Not Logged On"));
    QCOMPARE(form_->Pager().FormCount(), 0);
    QVERIFY(!sides_->Source->GetConnection().Connected());
    QVERIFY(!sides_->Target->GetConnection().Connected());
    // Logoff must also take down the SSH tunnel under the target connection.
    QVERIFY(!sides_->Target->GetDBLogon().GetSSHConnection().Active());
    QCOMPARE(Tree(true).topLevelItemCount(), 0);
    QCOMPARE(Tree(false).topLevelItemCount(), 0);
    QVERIFY(Enabled("actLogon"));
    for (const QString& name : LoggedOnActions()) QVERIFY2(!Enabled(name), qPrintable(name));
    QVERIFY(!form_->findChild<QToolButton*>("btnQuery")->isEnabled());
  }
};

QTEST_MAIN(LoggedOnWorkbenchTest)
#include "LoggedOnWorkbenchTest.moc"
