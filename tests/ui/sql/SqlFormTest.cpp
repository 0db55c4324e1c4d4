/*
 * Drives the SQL window against live SQL Server and MySQL test databases, repeating each
 * data-driven test once per provider. init recreates an empty sql_window table on both servers;
 * the window is created lazily on first use and destroyed in cleanup together with the scripted UI
 * services. A run sets the editor text, calls RunSql and waits for runFinished. The test then
 * reads rows back over the same connection and checks the info memo, grid, status text and
 * actions. Tests that need a script still running hold a MySQL named lock from a second connection
 * until they release it.
 */
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDialog>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <map>

#include "common/TempFolder.h"
#include "common/TestConnections.h"
#include "db/mssql/UMsSqlDBClassInit.h"
#include "db/mysql/UMysqlDBClassInit.h"
#include "log/ULog.h"
#include "log/UMemoryLogAppender.h"
#include "platform/data/Query.h"
#include "ui/browser/UPanDBGrid.h"
#include "ui/services/UUIServices.h"
#include "ui/sql/USqlForm.h"
#include "ui/sql/USqlMessageForm.h"
#include "ui/widgets/TDataSetModel.h"
#include "ui/widgets/TRecentFileList.h"
#include "ui/widgets/TSqlEditor.h"

using larkspan::TScriptedMessageService;
using larkspan::TScriptedUIServices;
using larkspan::data::TConnection;
using larkspan::data::TQuery;
using larkspan::ui::TSqlForm;
using larkspan::ui::TSqlMessageForm;

namespace {

// What the two servers spell differently.
struct TProvider {
  // Opens this provider's test connection; called once per provider in initTestCase.
  std::function<std::unique_ptr<TConnection>()> open;
  // Run before every test in this server's syntax, so the following create table always starts
  // from nothing.
  const char* dropTable;
  const char* statementEnd;  // between two statements of a script
  // A statement carrying a password literal, used only to check that the log masks it.
  const char* passwordStatement;
};

// Built once on first call. The keys double as row names in the per-provider data tables, so rows
// run in key order: MySQL before SqlServer.
const std::map<QString, TProvider>& Providers() {
  static const std::map<QString, TProvider> providers = {
      {"SqlServer",
       {[] { return larkspan::test::OpenMsSqlTestDatabase(); },
        "if object_id('sql_window') is not null drop table sql_window", "\nGO\n",
        "alter login no_such_login with password = 'Sekr3t-pw'"}},
      {"MySQL",
       {[] { return larkspan::test::OpenMysql(); }, "drop table if exists sql_window", ";\n",
        "set password for 'no_such_user'@'localhost' = password('Sekr3t-pw')"}},
  };
  return providers;
}

// The lock a MySQL script waits for while a test holds it, so that the test
// acts while the script is known to be running.
constexpr const char* kLock = "larkspan_sql_window";

}  // namespace

// Owns one open connection per provider for the whole case, plus per-test UI services and one
// window. The window is created lazily and stays bound to the connection it was first given.
class SqlFormTest : public QObject {
  Q_OBJECT

  std::map<QString, std::unique_ptr<TConnection>> connections_;
  // Recreated in init, so scripted answers and recorded prompts, messages and requests never carry
  // from one test into the next.
  std::unique_ptr<TScriptedUIServices> services_;
  std::unique_ptr<TSqlForm> form_;

  // Each data-driven test's _data slot calls this. Provider, Connection and the no-argument Form
  // read the provider row through QFETCH, so they work only inside such a test.
  static void providers_data() {
    QTest::addColumn<QString>("provider");
    for (const auto& [name, provider] : Providers()) QTest::newRow(qPrintable(name)) << name;
  }
  static const TProvider& Provider() {
    QFETCH(QString, provider);
    return Providers().at(provider);
  }
  TConnection& Connection() {
    QFETCH(QString, provider);
    return *connections_.at(provider);
  }
  TSqlForm& Form() { return Form(Connection()); }
  // The window is created and shown only on the first call; later calls return it even if another
  // connection is passed. A window that is never exposed aborts the whole run.
  TSqlForm& Form(TConnection& connection) {
    if (!form_) {
      form_ = std::make_unique<TSqlForm>(connection);
      form_->show();
      if (!QTest::qWaitForWindowExposed(form_.get())) qFatal("the SQL window was not shown");
    }
    return *form_;
  }
  // Runs the editor's text and waits for the run to end.
  bool Run(const QString& text) {
    Form().SetSqlText(text);
    QSignalSpy finished(&Form(), &TSqlForm::runFinished);
    Form().RunSql();
    return finished.wait(120000);
  }
  // Returns the ids in ascending order as strings, so checks compare against lists like
  // {"1","2","3"} whatever the insert order was.
  QStringList Ids(TConnection& connection) {
    TQuery query(connection);
    query.SetSQL("select id from sql_window order by id");
    query.Open();
    QStringList ids;
    for (; !query.Eof(); query.Next()) ids << QString::fromStdString(query.Field(0).AsString());
    return ids;
  }
  // Puts the provider's separator between statements but not after the last one. Two inserts a and
  // b become "a;\nb" on MySQL and "a\nGO\nb" on SQL Server.
  QString Script(std::initializer_list<const char*> statements) {
    QStringList list;
    for (const char* statement : statements) list << statement;
    return list.join(Provider().statementEnd);
  }
  // Shows the window, saves its picture and checks the file reads back.
  static void Save(QWidget& widget, const QString& name) {
    // An older file is removed first, so the read-back can only succeed for the new picture. The
    // image must have the widget's size times its pixel ratio: 800x600 at ratio 2 reads back as
    // 1600x1200.
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    QCoreApplication::processEvents();
    QVERIFY(QDir().mkpath(LARKSPAN_SCREENSHOT_DIR));
    const QString path = QDir(LARKSPAN_SCREENSHOT_DIR).filePath(name + ".png");
    QFile::remove(path);
    QVERIFY(widget.grab().save(path));
    const QImage image(path);
    QCOMPARE(image.size(), widget.size() * widget.devicePixelRatio());
  }
  // Splits the memo into lines so tests can check the error, blank, affected count and timing
  // lines by index.
  QStringList InfoLines() const { return form_->InfoMemo()->toPlainText().split('\n'); }
  // True only when the memo's text colour is exactly red.
  bool InfoIsRed() const { return form_->InfoMemo()->palette().color(QPalette::Text) == QColor(Qt::red); }

private slots:
  // Both database kinds are registered before any connection opens; the connections then live
  // until cleanupTestCase.
  void initTestCase() {
    larkspan::RegisterMysqlDBClasses();
    larkspan::RegisterMsSqlDBClasses();
    for (const auto& [name, provider] : Providers()) connections_[name] = provider.open();
  }
  // Both servers are reset before every test, whichever provider it uses.
  void init() {
    services_ = std::make_unique<TScriptedUIServices>();
    for (const auto& [name, provider] : Providers()) {
      connections_.at(name)->ExecSQL(provider.dropTable);
      connections_.at(name)->ExecSQL("create table sql_window (id int not null)");
    }
  }
  void cleanup() {
    // The window is destroyed before the services that existed when it was made.
    form_.reset();
    services_.reset();
  }
  void cleanupTestCase() { connections_.clear(); }

  void aScriptWithDefinesStopsAtItsFirstError_data() { providers_data(); }
  void aScriptWithDefinesStopsAtItsFirstError() {
    // A DEFINE line sent to the server would fail the first statement.
    QVERIFY(Run("DEFINE t=sql_window t2=no_such_table\n" +
                Script({"insert into &&t (id) values (1)", "insert into &&t (id) select 2 union all select 3",
                        "insert into &&t2 (id) values (4)", "insert into &&t (id) values (5)"})));
    // The first two statements ran and inserted ids 1, 2 and 3. The third failed on the missing
    // table, so the fourth, with id 5, never ran.
    QCOMPARE(Ids(Connection()), QStringList({"1", "2", "3"}));
    QVERIFY(!Form().GridShown());
    QVERIFY(InfoIsRed());
    // Expected layout: the error first rather than an Executing line, then a blank line, then the
    // affected rows summed over the statements that ran (1 + 2 = 3), then the timing.
    const QStringList lines = InfoLines();
    QVERIFY2(lines.first().contains("no_such_table"), qPrintable(lines.join('/')));
    QVERIFY(!lines.first().startsWith("Executing"));
    QCOMPARE(lines.at(1), QString());
    QCOMPARE(lines.at(2), QString("3 Affected"));
    QVERIFY(lines.at(3).endsWith(" seconds. "));
    QVERIFY(!Form().Running());
    QVERIFY(Form().RunAction()->isEnabled());
  }

  void aScriptWithoutErrorsCountsItsRows_data() { providers_data(); }
  void aScriptWithoutErrorsCountsItsRows() {
    QVERIFY(Run(Script({"insert into sql_window (id) values (1)", "insert into sql_window (id) values (2)"})));
    QCOMPARE(Ids(Connection()), QStringList({"1", "2"}));
    QVERIFY(!InfoIsRed());
    const QStringList lines = InfoLines();
    // Without an error the memo holds only the summed count and the time: two single-row inserts
    // give 1 + 1 = 2 Affected.
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines.at(0), QString("2 Affected"));
    QVERIFY(lines.at(1).endsWith(" seconds. "));
  }

  void aQueryShowsItsRows_data() { providers_data(); }
  void aQueryShowsItsRows() {
    Connection().ExecSQL("insert into sql_window (id) values (7)");
    Connection().ExecSQL("insert into sql_window (id) values (8)");
    // Leading blank lines and an upper-case SELECT must still put the result in the grid.
    QVERIFY(Run("\n\n  SELECT id FROM sql_window WHERE id > 0"));
    QVERIFY(Form().GridShown());
    const auto* rows = Form().Grid()->DataSet();
    QCOMPARE(rows->rowCount(), 2);
    QStringList ids = {rows->data(rows->index(0, 0)).toString(), rows->data(rows->index(1, 0)).toString()};
    // Sorted because the query has no order by.
    ids.sort();
    QCOMPARE(ids, QStringList({"7", "8"}));
    QVERIFY2(Form().StatusText().startsWith("2 record(s)  "), qPrintable(Form().StatusText()));
    QVERIFY(Form().StatusText().endsWith(" second(s)"));
  }

  // The grid's popup: Copy takes what was picked in the grid, Font changes
  // the grid's font.
  void gridPopupCopiesAndSetsTheFont() {
    // This test has no provider column, so it takes the MySQL connection directly and passes it to
    // Form, which is what binds the window to it.
    TConnection& connection = *connections_.at("MySQL");
    connection.ExecSQL("insert into sql_window (id) select 4 union all select 5");
    Form(connection).SetSqlText("select id, id * 2 as twice from sql_window order by id");
    QSignalSpy finished(form_.get(), &TSqlForm::runFinished);
    form_->RunSql();
    QVERIFY(finished.wait(120000));
    auto* menu = form_->findChild<QMenu*>("pmGrid");
    QVERIFY(menu);
    // The popup is found by object name and must hold exactly Font, then Copy.
    QCOMPARE(menu->actions(), QList<QAction*>({form_->GridFontAction(), form_->CopyGridAction()}));
    QCOMPARE(form_->CopyGridAction()->text(), QString("Copy"));
    QCOMPARE(form_->CopyGridAction()->toolTip(), QString("Copy From Grid"));

    // With column 1 selected, Copy gives the header and then each value, each ending in CR LF: ids
    // 4 and 5 give twice, 8 and 10. The wait cursor must have been raised at least once and fully
    // released afterwards.
    form_->Grid()->SelectColumn(1);
    form_->CopyGridAction()->trigger();
    QCOMPARE(services_->Clipboard.Text, std::string("twice\r\n8\r\n10\r\n"));
    QVERIFY(services_->WaitCursor.MaxDepth > 0);
    QCOMPARE(services_->WaitCursor.Depth, 0);

    QFont chosen = form_->Grid()->font();
    chosen.setPointSize(chosen.pointSize() + 7);
    // The font dialog is modal, so a zero timer queued before the trigger answers it from inside
    // the dialog's event loop. If no font dialog is active the callback does nothing and the size
    // compare fails.
    QTimer::singleShot(0, form_.get(), [&chosen] {
      auto* dialog = qobject_cast<QFontDialog*>(QApplication::activeModalWidget());
      if (!dialog) return;
      dialog->setCurrentFont(chosen);
      dialog->accept();
    });
    form_->GridFontAction()->trigger();
    QCOMPARE(form_->Grid()->font().pointSize(), chosen.pointSize());
  }

  // A memo or variable-length binary cell opens in the text viewer; the
  // binary one as hexadecimal text, two digits per byte.
  void longValuesOpenInTheTextViewer_data() {
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("shown");
    QTest::newRow("text") << 1 << "a note\nof two lines";
    QTest::newRow("varbinary") << 2 << "0A0BFF";
  }
  void longValuesOpenInTheTextViewer() {
    QFETCH(int, column);
    QFETCH(QString, shown);
    TConnection& connection = *connections_.at("MySQL");
    // A temporary table exists only on this connection, and the window runs on that same
    // connection. The checks after the drop show the rows were already fetched into the grid.
    connection.ExecSQL("create temporary table sql_window_long (id int, note text, data varbinary(10))");
    // The SQL literal \n is stored by MySQL as a line break, which matches the two-line expected
    // text.
    connection.ExecSQL("insert into sql_window_long values (1, 'a note\\nof two lines', 0x0A0BFF)");
    Form(connection).SetSqlText("select id, note, data from sql_window_long");
    QSignalSpy finished(form_.get(), &TSqlForm::runFinished);
    form_->RunSql();
    QVERIFY(finished.wait(120000));
    connection.ExecSQL("drop temporary table sql_window_long");
    QVERIFY(form_->GridShown());

    QString viewed;
    // The viewer is modal, so a queued callback records its title and text, then closes it. If no
    // viewer opens, viewed stays empty and the compare fails.
    QTimer::singleShot(0, form_.get(), [&viewed] {
      QWidget* viewer = QApplication::activeModalWidget();
      if (!viewer) return;
      viewed = viewer->windowTitle() + "|" + viewer->findChild<QPlainTextEdit*>("memLog")->toPlainText();
      viewer->close();
    });
    auto* grid = form_->Grid();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                      grid->visualRect(grid->DataSet()->index(0, column)).center());
    QCOMPARE(viewed, "Text|" + shown);
  }

  void onlyTheSelectionRuns_data() { providers_data(); }
  void onlyTheSelectionRuns() {
    Form().SetSqlText("insert into sql_window (id) values (1)\ninsert into sql_window (id) values (2)");
    // The cursor runs from the end back to the start of the last block, selecting only the second
    // line, so only the insert of 2 runs.
    QTextCursor cursor = Form().Editor()->textCursor();
    cursor.movePosition(QTextCursor::End);
    cursor.movePosition(QTextCursor::StartOfBlock, QTextCursor::KeepAnchor);
    Form().Editor()->setTextCursor(cursor);
    QSignalSpy finished(&Form(), &TSqlForm::runFinished);
    Form().RunSql();
    QVERIFY(finished.wait(120000));
    QCOMPARE(Ids(Connection()), QStringList({"2"}));
  }

  void aQueryErrorShowsInRed_data() { providers_data(); }
  void aQueryErrorShowsInRed() {
    QVERIFY(Run("select nothing from no_such_table"));
    QVERIFY(!Form().GridShown());
    QVERIFY(InfoIsRed());
    QVERIFY2(Form().InfoMemo()->toPlainText().contains("no_such_table"), qPrintable(Form().InfoMemo()->toPlainText()));
  }

  void referencesWithoutADefineAreAskedFor_data() { providers_data(); }
  void referencesWithoutADefineAreAskedFor() {
    Connection().ExecSQL("insert into sql_window (id) values (7)");
    Connection().ExecSQL("insert into sql_window (id) values (8)");
    // Answers are taken in prompt order: the none prompt gets no value and the wanted prompt gets
    // 8. &&WANTED matches wanted ignoring case, so wanted is asked for only once and the query
    // returns the single row 8.
    services_->Input.Answers = {std::nullopt, std::string("8")};
    QVERIFY(Run("DEFINE t=sql_window\nselect id&&none from &&t where id = &&wanted or id = &&WANTED"));
    QCOMPARE(services_->Input.Prompts, std::vector<std::string>({"Enter value for \"none\"", "Enter value for \"wanted\""}));
    QVERIFY2(Form().GridShown(), qPrintable(Form().InfoMemo()->toPlainText()));
    QCOMPARE(Form().Grid()->DataSet()->rowCount(), 1);
    QCOMPARE(Form().Grid()->DataSet()->data(Form().Grid()->DataSet()->index(0, 0)).toString(), QString("8"));
  }

  void passwordsNeverReachTheLog_data() { providers_data(); }
  void passwordsNeverReachTheLog() {
    larkspan::TMemoryLogAppender log;
    // The appender is attached only around the run and removed before any check, so an early
    // return from a failing check cannot leave it on the global logger. The log must show the mask
    // and no part of the password.
    larkspan::TLog::GetGlobalLogger().AddAppender(&log);
    const bool ran = Run(Provider().passwordStatement);
    larkspan::TLog::GetGlobalLogger().RemoveAppender(&log);
    QVERIFY(ran);
    const QString logged = QString::fromStdString(log.GetText());
    QVERIFY2(logged.contains("******"), qPrintable(logged));
    QVERIFY2(!logged.contains("Sekr3t"), qPrintable(logged));
  }

  // The script waits in its second statement for the lock the test holds, so
  // the test clicks Stop while the script is known to run.
  void stopEndsAScriptBeforeItsNextStatement() {
    TConnection& connection = *connections_.at("MySQL");
    // holder takes the lock on a second connection, waiting at most 10 seconds. The script's own
    // get_lock on the window's connection waits up to 600 seconds.
    auto holder = larkspan::test::OpenMysql();
    holder->ExecSQL(std::string("do get_lock('") + kLock + "', 10)");
    Form(connection).SetSqlText(QString("insert into sql_window (id) values (1);\n"
                                        "do get_lock('%1', 600);\n"
                                        "insert into sql_window (id) values (2);\n"
                                        "insert into sql_window (id) values (3);")
                                    .arg(kLock));
    QSignalSpy finished(form_.get(), &TSqlForm::runFinished);
    form_->RunSql();
    QVERIFY(form_->Running());
    QVERIFY(!form_->RunAction()->isEnabled());
    QVERIFY(form_->StopAction()->isEnabled());
    // Stop is pressed while the second statement blocks. Releasing the lock lets that statement
    // finish, so the run can stop before the third.
    form_->StopAction()->trigger();
    holder->ExecSQL(std::string("do release_lock('") + kLock + "')");
    QVERIFY(finished.wait(120000));
    // Named locks belong to a session, and the window's connection lives on into later tests, so
    // it releases the lock it may have taken.
    connection.ExecSQL(std::string("do release_lock('") + kLock + "')");

    const QStringList ran = Ids(connection);
    // Whether the first insert survives is left open; the inserts of 2 and 3 must not have run.
    QVERIFY2(ran.isEmpty() || ran == QStringList({"1"}), qPrintable(ran.join(',')));
    QVERIFY(InfoLines().contains("Stopped"));
    QVERIFY(!form_->Running());
    QVERIFY(form_->RunAction()->isEnabled());
    QVERIFY(!form_->StopAction()->isEnabled());
  }

  void closingWhileRunningIsRefused() {
    TConnection& connection = *connections_.at("MySQL");
    auto holder = larkspan::test::OpenMysql();
    holder->ExecSQL(std::string("do get_lock('") + kLock + "', 10)");
    Form(connection).SetSqlText(
        QString("do get_lock('%1', 600);\ninsert into sql_window (id) values (12);").arg(kLock));
    QSignalSpy finished(form_.get(), &TSqlForm::runFinished);
    form_->RunSql();
    // close is refused while the script runs, and exactly one message is shown.
    QVERIFY(!form_->close());
    QVERIFY(form_->isVisible());
    QVERIFY(form_->Running());
    QCOMPARE(services_->Messages.Shown.size(), std::size_t(1));
    QVERIFY(services_->Messages.Shown.front().Text.starts_with("The SQL is still running"));

    holder->ExecSQL(std::string("do release_lock('") + kLock + "')");
    QVERIFY(finished.wait(120000));
    connection.ExecSQL(std::string("do release_lock('") + kLock + "')");
    QCOMPARE(Ids(connection), QStringList({"12"}));  // the run went on undisturbed
    // Once the run has ended, closing succeeds.
    QVERIFY(form_->close());
  }

  void historyOfSqlFilesSurvivesARestart_data() { providers_data(); }
  void historyOfSqlFilesSurvivesARestart() {
    larkspan::test::IsolatedUserFolders folders;
    QTemporaryDir dir;
    const QString path = dir.filePath("orders.sql");
    // The history is checked again after the window is destroyed and recreated, so it cannot live
    // only in the first window.
    Form().SetSqlText("select id from sql_window");
    services_->FileDialogs.Answers = {path.toStdString()};
    Form().SaveSql();
    QCOMPARE(services_->Messages.Texts(TScriptedMessageService::TKind::Message),
             std::vector<std::string>({"Sql File \"" + path.toStdString() + "\" Saved"}));
    form_.reset();  // the window closes; the next one reads the history afresh

    // Form makes a new window here because form_ was reset.
    QCOMPARE(Form().History()->Files(), QStringList({path}));
    services_->FileDialogs.Answers = {path.toStdString()};
    Form().OpenSqlFile();
    QCOMPARE(Form().Editor()->toPlainText(), QString("select id from sql_window"));
    // The filter is written as description, then a bar, then the pattern.
    QCOMPARE(services_->FileDialogs.Requests.back().Filter, std::string("Sql file (*.sql)|*.sql"));
  }

  void screenshotOfAWindowWithResults() {
    // MySQL only; the picture shows a DEFINE substituted into a three-row result.
    TConnection& connection = *connections_.at("MySQL");
    connection.ExecSQL("insert into sql_window (id) select 1 union all select 2 union all select 3");
    Form(connection).SetSqlText("DEFINE t=sql_window\nselect id, id * 10 as tenfold, "
                                "concat('row ', id) as label from &&t order by id");
    QSignalSpy finished(form_.get(), &TSqlForm::runFinished);
    form_->RunSql();
    QVERIFY(finished.wait(120000));
    QVERIFY(form_->GridShown());
    QCOMPARE(form_->Grid()->DataSet()->rowCount(), 3);
    Save(*form_, "SqlWindow");

    TSqlMessageForm message;
    // Passing true shows the message in red, which the palette check confirms; false gives black,
    // as messageFormColours checks.
    message.ShowMessageText("Table `orders` could not be created", true);
    message.ShowSql("create table `orders` (\n  `id` int not null\n)");
    QCOMPARE(message.Message()->palette().color(QPalette::WindowText), QColor(Qt::red));
    Save(message, "SqlMessage");
  }

  void messageFormColours() {
    TSqlMessageForm message;
    QCOMPARE(message.windowTitle(), QString("Sql Message"));
    message.ShowMessageText("created", false);
    QCOMPARE(message.Message()->palette().color(QPalette::WindowText), QColor(Qt::black));
    QVERIFY(message.Editor()->isReadOnly());
  }
};

QTEST_MAIN(SqlFormTest)
#include "SqlFormTest.moc"
