/*
 * Qt Test suite for the conversion wizard's summary and run pages, run against a database that
 * initTestCase loads and against both logged-on sides. Each test builds a page, binds a UI package
 * to it, and gives that package to a controller, then drives the controller and reads back the
 * widgets. Button states are compared as five-digit strings from Buttons, and results are checked
 * through the output memo's lines and CountRows on the destination tables. The tests share the
 * temporary folder, the destination tables created once in initTestCase, and the source and target
 * connections, which runNeedsBothConnections breaks and then restores.
 */
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QFile>
#include <QImage>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QCheckBox>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <thread>
#include <algorithm>
#include <memory>

#include "ui/AppTestMain.h"
#include "app/ULarkspan.h"
#include "platform/data/Query.h"
#include "app/UUnitInit.h"
#include "core/UErrorDialog.h"
#include "ui/app/UWindowModeHooks.h"
#include "convert/options/UConvertMiscOptions.h"
#include "convert/options/UDestOptions.h"
#include "convert/options/UDestSetOptions.h"
#include "convert/options/USourceSetOptions.h"
#include "convert/options/USourceOptions.h"
#include "ui/app/UWorkbenchApplication.h"
#include "ui/framework/UFormClassRegistry.h"
#include "ui/services/UUIServices.h"
#include "ui/widgets/TFileNameEdit.h"
#include "ui/wizard/run/RunSides.h"
#include "ui/wizard/run/UConvertDlg.h"
#include "ui/wizard/run/UConvertMiscController.h"
#include "ui/wizard/run/UConvertSessionExecuteController.h"
#include "ui/wizard/run/UGridPreviewController.h"
#include "ui/wizard/run/URunClassInit.h"
#include "ui/wizard/run/URunUIPackages.h"
#include "ui/wizard/run/USummaryDlg.h"

namespace larkspan::test {
namespace {

// Only buttons and labels report a caption; any other widget gives an empty string, so callers
// skip the caption check for those rather than compare against it.
QString Text(const QWidget* control) {
  if (auto* button = qobject_cast<const QAbstractButton*>(control)) return button->text();
  if (auto* label = qobject_cast<const QLabel*>(control)) return label->text();
  return {};
}

// Splits on '\n' only, so a memo that ended in a newline would give an empty last entry; the
// checks on lines.last() rely on the memo having none.
QStringList Lines(const QPlainTextEdit& memo) { return memo.toPlainText().split('\n'); }

// The enabled state of Back, Stop, Close, Save Session and View.
QString Buttons(const TConvertDlg& page) {
  QString states;
  // The name order fixes each digit's place: "10110" means Back on, Stop off, Close on, Save
  // Session on, View off. Each lookup is dereferenced directly, so all five buttons must exist on
  // the page.
  for (const char* name : {"btnBack", "btnStop", "btnClose", "btnSaveConfig", "btnView"}) {
    states += page.findChild<QPushButton*>(name)->isEnabled() ? "1" : "0";
  }
  return states;
}

// Opens a fresh connection on each call and parses the single count(*) field from its text form;
// the table name goes straight into the SQL, so callers pass only the fixed table names created in
// initTestCase.
std::int64_t CountRows(const std::string& table) {
  auto mysql = OpenMysql();
  data::TQuery query(*mysql);
  query.SetSQL("select count(*) from " + table);
  query.Open();
  return std::stoll(query.Field(0).AsString());
}

// A run page with its run controller, wired as the wizard wires them.
struct TRunPage {
  // The package is bound to the page's controls before the controller receives the session and the
  // package. The Stop handler captures this, so pressing Stop reaches this object's controller.
  explicit TRunPage(TConvertSession& session) {
    package.BindControls(page);
    controller.SetSession(&session);
    controller.BindUIPackage(&package);
    page.OnStop = [this](TConvertDlg*) { controller.Stop(); };
  }
  // The wizard's Convert: buttons off, run, buttons back.
  bool Convert() {
    page.BeginConvert();
    // Run returns only when the conversion has ended. EndConvert runs whatever the result, so the
    // buttons come back even after a failed or refused run.
    const bool result = controller.Run();
    page.EndConvert();
    return result;
  }

  // Members are built in this order and destroyed in reverse, so the controller goes first, then
  // the package, then the page it was bound to.
  TOutputDlg page;
  TConvertExecuteUIPackage package;
  TConvertSessionExecuteController controller;
};

}  // namespace

// Test slots run in declaration order after initTestCase; several of them write into the same
// destination tables and reuse the shared connections.
class RunPageTest : public QObject {
  Q_OBJECT
private slots:
  // Classes are registered before the database is loaded. LoadRunDatabase returns an empty string
  // on success, or the error text shown on failure. run_items_narrow has only an id column, which
  // runIntoATooNarrowTableFails relies on.
  void initTestCase() {
    RegisterRunClasses();
    const std::string loadError = LoadRunDatabase(folder_);
    QVERIFY2(loadError.empty(), loadError.c_str());
    QVERIFY(LogOnRunSides());
    auto mysql = OpenMysql();
    mysql->ExecSQL("drop table if exists run_items_copy");
    mysql->ExecSQL("create table run_items_copy (id int not null primary key, name varchar(20), note varchar(20))");
    mysql->ExecSQL("drop table if exists run_items_narrow");
    mysql->ExecSQL("create table run_items_narrow (id int not null primary key)");
    mysql->ExecSQL("drop table if exists run_big_copy");
    mysql->ExecSQL("create table run_big_copy (id int not null primary key, name varchar(20))");
  }
  // Reset before every test because a stopped run changes the display name;
  // stopEndsTheRunBetweenRows expects exactly "Larkspan" plus its own suffix.
  void init() { QApplication::setApplicationDisplayName("Larkspan"); }

  // One row per dialog and control pair, named "<dialog> <control>", each with the caption that
  // control must carry.
  void pagesCarryTheirControls_data() {
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("caption");  // "-" for a control without one
    // Both summary dialogs must carry every control in this list. An empty caption would mean the
    // text must be empty; "-" skips the text check.
    const std::pair<const char*, const char*> summary[] = {
        {"lbl1", "Summary"},       {"memSummary", "-"},     {"lbl2", "Convert Rows "},
        {"cbbConvertRows", "-"},   {"edtConvertRows", "-"}, {"lblSkipRows", "Skip Rows"},
        {"edtSkipRows", "-"},      {"lblErrorsToAllow", "Errors to allow"},
        {"edtErrorsToAllow", "-"}, {"Label1", "Log File"},  {"edtLogFile", "-"},
        {"chkVerify", "Verify after copy"}, {"chkResume", "Resume Append"},
        {"lblParallelItems", "Tables at once"}, {"edtParallelItems", "-"},
        {"btnNext", "Next"},       {"btnBack", "Back"},     {"btnCancel", "Cancel"}};
    // Dialogs are named by their "Unit.Class" registry keys, the form TFormClassRegistry::Create
    // takes.
    for (const char* dialog : {"UPreviewSummaryDlg.TPreviewSummaryDlg", "USimpleSummaryDlg.TSimpleSummaryDlg"}) {
      for (const auto& [control, caption] : summary) QTest::addRow("%s %s", dialog, control) << dialog << control << caption;
    }
    // Only the preview summary has the grid and its label; pagesInTheirFirstState checks that the
    // simple summary lacks both.
    QTest::newRow("preview label") << "UPreviewSummaryDlg.TPreviewSummaryDlg" << "Label2" << "Preview";
    QTest::newRow("preview grid") << "UPreviewSummaryDlg.TPreviewSummaryDlg" << "grdPreview" << "-";
    // The empty captions mean the notify, percent and message labels start blank.
    const std::pair<const char*, const char*> run[] = {
        {"btnBack", "Back"},  {"btnStop", "Stop"},          {"btnClose", "Close"}, {"btnSaveConfig", "Save Session"},
        {"btnView", "View"},  {"lblNotify", ""},            {"pbConvert", "-"},    {"lblPercent", ""},
        {"lblMessage", ""},   {"lbl1", "Output"},           {"memOutput", "-"}};
    for (const char* dialog : {"UOutputDlg.TOutputDlg", "UOutputAllDlg.TOutputAllDlg"}) {
      for (const auto& [control, caption] : run) QTest::addRow("%s %s", dialog, control) << dialog << control << caption;
    }
    // The batch progress controls exist only on the all-items output page, and none of them has a
    // caption check.
    for (const char* control : {"pbBatch", "lblBatchPercent", "lblBatchMessage", "lblBatchNotify"}) {
      QTest::addRow("all items %s", control) << "UOutputAllDlg.TOutputAllDlg" << control << "-";
    }
  }
  void pagesCarryTheirControls() {
    QFETCH(QString, dialog);
    QFETCH(QString, control);
    QFETCH(QString, caption);
    // The control's name is the failure message, so a missing widget shows which one.
    auto page = TFormClassRegistry::Create(dialog.toStdString());
    auto* found = page->findChild<QWidget*>(control);
    QVERIFY2(found, qPrintable(control));
    if (caption != "-") QCOMPARE(Text(found), caption);
  }

  void pagesInTheirFirstState() {
    TPreviewSummaryDlg summary;
    QCOMPARE(summary.findChild<QComboBox*>("cbbConvertRows")->currentText(), QString("All"));
    QVERIFY(summary.findChild<QSpinBox*>("edtConvertRows")->isHidden());
    // A temporary dialog is built for each check; only the missing children matter, not its state.
    QVERIFY(!TSimpleSummaryDlg().findChild<QWidget*>("grdPreview"));
    QVERIFY(!TSimpleSummaryDlg().findChild<QWidget*>("Label2"));
    TOutputAllDlg run;
    QVERIFY(!run.findChild<QWidget*>("btnNext"));
    QVERIFY(!run.findChild<QWidget*>("btnCancel"));
    // Before any run, Stop and View are off, and Back, Close and Save Session are on.
    QCOMPARE(Buttons(run), QString("10110"));
    QCOMPARE(run.findChild<QPushButton*>("btnClose")->toolTip(), QString("Close wizard and see import results"));
  }

  void summaryShowsTheSession() {
    auto session = TableSession(folder_, "run_items", "run_items_copy", "summary");
    TPreviewSummaryDlg summary;
    summary.ShowSummary(*session);
    std::string description;
    session->GetDescription(description);
    // The description's CRLF pairs are turned into LF before comparing, because the memo's plain
    // text comes back with LF line breaks.
    QCOMPARE(summary.SummaryMemo()->toPlainText(), QString::fromStdString(description).replace("\r\n", "\n"));
    QVERIFY(summary.SummaryMemo()->toPlainText().startsWith("From : "));
  }

  void runCopiesTheTableAndReports() {
    auto session = TableSession(folder_, "run_items", "run_items_copy", "items");
    TRunPage run(*session);
    QString during;
    // A zero-delay timer fires only once the event loop runs, so it samples the buttons during
    // Convert. Only Stop should be on then ("01000"). If Run never processed events, during would
    // stay empty and the comparison would fail.
    QTimer::singleShot(0, &run.page, [&] { during = Buttons(run.page); });
    QVERIFY(run.Convert());
    QCOMPARE(during, QString("01000"));
    // After a successful run, View is on as well: "10111".
    QCOMPARE(Buttons(run.page), QString("10111"));
    const QStringList lines = Lines(*run.page.OutputMemo());
    QCOMPARE(lines.first(), QString("Start Convert"));
    QVERIFY2(lines.contains("Total Convert Records: 5"), qPrintable(lines.join('|')));
    QVERIFY(lines.contains("Rows written: 5, rejected: 0, skipped: 0"));
    QCOMPARE(lines.last(), QString("End Convert"));
    // The elapsed line carries the record count, then a comma and four spaces before "Elapsed: ".
    QVERIFY(std::any_of(lines.begin(), lines.end(), [](const QString& line) { return line.startsWith("5 records,    Elapsed: "); }));
    // The source has 5 rows, so the bar ends at 5, the label reads "100 %", and 5 rows land in the
    // copy.
    QCOMPARE(run.page.findChild<QProgressBar*>("pbConvert")->value(), 5);
    QCOMPARE(run.page.findChild<QLabel*>("lblPercent")->text(), QString("100 %"));
    QCOMPARE(CountRows("run_items_copy"), 5);
    // The log file of the session's misc options has the same lines.
    const std::string log = ReadBytes(folder_.File("items.log"));
    // The log's name comes from the session name passed to TableSession, here "items".
    QVERIFY(log.find("Total Convert Records: 5") != std::string::npos);
  }

  // The narrow table has no name or note column, so the copy fails. Convert's result is not
  // checked; the memo must say "Convert Failed", and the buttons must still come back to "10111".
  void runIntoATooNarrowTableFails() {
    auto session = TableSession(folder_, "run_items", "run_items_narrow", "narrow");
    TRunPage run(*session);
    run.Convert();
    const QStringList lines = Lines(*run.page.OutputMemo());
    QVERIFY2(lines.contains("Convert Failed"), qPrintable(lines.join('|')));
    QCOMPARE(Buttons(run.page), QString("10111"));
  }

  // A side whose connection is gone and cannot be made again stops the run
  // before it starts, with that side's error shown; the source goes first.
  void runNeedsBothConnections_data() {
    // Each row marks which side's connection is broken before the run.
    QTest::addColumn<bool>("sourceLost");
    QTest::addColumn<bool>("targetLost");
    QTest::newRow("source lost") << true << false;
    QTest::newRow("target lost") << false << true;
    QTest::newRow("both lost") << true << true;
  }
  void runNeedsBothConnections() {
    QFETCH(bool, sourceLost);
    QFETCH(bool, targetLost);
    auto session = TableSession(folder_, "run_items", "run_items_copy", "lost");
    TRunPage run(*session);
    std::vector<std::string> errors;
    // Error boxes are captured instead of shown. Exactly one is expected even with both sides
    // lost, because the source is checked first and stops the run.
    SetErrorDialog([&](const std::string& text) { errors.push_back(text); });
    TDBObjectFactory* sides[] = {TDBGlobalStore::SourceDBObjectFactory(), TDBGlobalStore::TargetDBObjectFactory()};
    const bool lost[] = {sourceLost, targetLost};
    // Each side's port is saved so the restore loop can put it back; a lost side is closed and
    // pointed at port 1 so reconnecting fails.
    int ports[2];
    for (int i = 0; i < 2; ++i) {
      data::TConnection& connection = sides[i]->GetConnection();
      ports[i] = connection.Port;
      if (!lost[i]) continue;
      connection.Close();
      connection.Port = 1;  // nothing listens there
    }
    const bool ran = run.Convert();
    // The connections are restored before any check, because a failing QVERIFY returns at once and
    // would otherwise leave the shared sides broken for later tests.
    for (int i = 0; i < 2; ++i) {
      data::TConnection& connection = sides[i]->GetConnection();
      connection.Port = ports[i];
      if (!connection.Connected()) connection.Open();
    }
    SetErrorDialog(nullptr);
    QVERIFY(!ran);
    // A refused run writes nothing to the output memo, and the buttons still end as after any run.
    QCOMPARE(run.page.OutputMemo()->toPlainText(), QString());
    QCOMPARE(errors.size(), std::size_t{1});
    QCOMPARE(Buttons(run.page), QString("10111"));
  }

  // An error box asked for by the run's thread (a connection that went
  // away between items) is shown by the window's thread.
  void runThreadErrorsShowOnTheWindowThread() {
    // Records whether ShowError ran on the application's main thread before passing the text on to
    // the scripted service.
    struct TThreadRecordingMessages : TScriptedMessageService {
      void ShowError(const std::string& text) override {
        onWindowThread = QThread::currentThread() == QCoreApplication::instance()->thread();
        TScriptedMessageService::ShowError(text);
      }
      bool onWindowThread = false;
    } messages;
    // Installed before the worker thread starts, and uninstalled after the block; the cast picks
    // the IMessageService overload for the null argument.
    TUIServices::Install(&messages);
    {
      // The hooks object lives only for this block, so it is in place while the worker thread asks
      // for the error box and is gone once the thread has been joined.
      TWindowModeHooks hooks(nullptr);
      std::thread run([] { ShowErrorDialog("The connection is lost"); });
      // QTRY_COMPARE spins the event loop until the error is recorded, which lets a request queued
      // from the worker thread be delivered on the window thread. The join comes after that.
      QTRY_COMPARE(messages.Texts(TScriptedMessageService::TKind::Error).size(), std::size_t{1});
      run.join();
    }
    TUIServices::Install(static_cast<IMessageService*>(nullptr));
    QVERIFY(messages.onWindowThread);
  }

  // The set kinds count the items on the second progress bar.
  void setRunCountsItems() {
    // Writes a table-set session with the "dbo" schema and the "run_items" table as source and the
    // shared database's run_items_copy as target, then loads it back through the session factory.
    const std::string path = e2e::SessionKeys::TableSetToTable("dbo", "run_items",
                                                               testsupport::TestMariaDb::Shared().Database(),
                                                               "run_items_copy")
                                 .Write(folder_.File("set.uls"));
    auto session = TConvertGlobalStore::SessionObjectFactory()->LoadSession(path);
    TOutputAllDlg page;
    // The set kind uses the N-item package and controller, which drive the all-items page's batch
    // bar as well as the per-item one.
    TNItemConvertExecuteUIPackage package;
    package.BindControls(page);
    TNItemConvertSessionExecuteController controller;
    controller.SetSession(session.get());
    controller.BindUIPackage(&package);
    page.BeginConvert();
    QVERIFY(controller.Run());
    page.EndConvert();
    // A set with one table finishes one item, so the batch bar reads 1, and the batch message ends
    // with that item's 5 records.
    QCOMPARE(controller.BatchOutputer().DoneCount(), 1);
    QCOMPARE(page.findChild<QProgressBar*>("pbBatch")->value(), 1);
    QVERIFY2(page.findChild<QLabel*>("lblBatchMessage")->text().endsWith("Total Records: 5"),
             qPrintable(page.findChild<QLabel*>("lblBatchMessage")->text()));
    QVERIFY(Lines(*page.OutputMemo()).contains("Total Convert Records: 5"));
    QCOMPARE(CountRows("run_items_copy"), 5);
  }

  // Stop is taken between rows while the run goes on its own thread; Close
  // stays off until the run has really ended, and the output counts what
  // the table holds.
  void stopEndsTheRunBetweenRows() {
    // The big table gives the run enough rows to be stopped partway; kBigRows is the row count in
    // run_big.
    auto session = TableSession(folder_, "run_big", "run_big_copy", "big");
    TRunPage run(*session);
    auto* bar = run.page.findChild<QProgressBar*>("pbConvert");
    QString beforeStop, afterStop, titleAfterStop;
    QTimer poll;
    // Polled every 5 ms from the event loop. The first poll that sees progress stops the timer, so
    // Stop is clicked only once.
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
      if (bar->value() <= 0) return;
      poll.stop();
      beforeStop = Buttons(run.page);
      // Both samples around the click expect "01000": pressing Stop leaves Close off until the run
      // has actually ended.
      run.page.StopButton()->click();
      afterStop = Buttons(run.page);
      titleAfterStop = QApplication::applicationDisplayName();
    });
    poll.start();
    // A stopped run still returns true from Convert.
    QVERIFY(run.Convert());
    QCOMPARE(beforeStop, QString("01000"));
    QCOMPARE(afterStop, QString("01000"));
    // Stopping appends "Convert Stop" to the display name that init set to "Larkspan".
    QCOMPARE(titleAfterStop, QString("LarkspanConvert Stop"));
    QCOMPARE(Buttons(run.page), QString("10111"));

    const QStringList lines = Lines(*run.page.OutputMemo());
    QCOMPARE(lines.count("Stopped"), 1);
    // The table must hold some but not all rows, and both totals in the output must equal what the
    // table holds.
    const std::int64_t inTable = CountRows("run_big_copy");
    QVERIFY(inTable > 0);
    QVERIFY(inTable < kBigRows);
    QVERIFY2(lines.contains(QString("Total Convert Records: %1").arg(inTable)), qPrintable(lines.join('|')));
    QVERIFY(lines.contains(QString("Rows written: %1, rejected: 0, skipped: 0").arg(inTable)));
  }

  // The window's close box asks like Close, and nothing closes a running page.
  void closingAsks_data() {
    // running calls BeginConvert before closing; answer is what OnCloseQuery returns; asked and
    // closed are the expected question count and whether the page closed.
    QTest::addColumn<bool>("running");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<int>("asked");
    QTest::addColumn<bool>("closed");
    QTest::newRow("allowed") << false << true << 1 << true;
    QTest::newRow("refused") << false << false << 1 << false;
    QTest::newRow("running") << true << true << 0 << false;
  }
  void closingAsks() {
    QFETCH(bool, running);
    QFETCH(bool, answer);
    QFETCH(int, asked);
    QFETCH(bool, closed);
    // Each row is run twice, through the window's close box and through the Close button, on a
    // fresh shown page, and both paths must give the same counts.
    for (const bool closeBox : {true, false}) {
      TOutputDlg page;
      int questions = 0;
      int closes = 0;
      page.OnCloseQuery = [&](TConvertDlg*) {
        ++questions;
        return answer;
      };
      page.OnWizardClose = [&](TWizardDlg*) { ++closes; };
      page.show();
      QVERIFY(QTest::qWaitForWindowExposed(&page));
      // BeginConvert turns Close off, so the button click does nothing; through the close box the
      // page neither asks nor closes.
      if (running) page.BeginConvert();
      if (closeBox) {
        page.close();
      } else {
        page.CloseButton()->click();
      }
      QCOMPARE(questions, asked);
      QCOMPARE(closes, closed ? 1 : 0);
      // The page stays visible exactly when it was not closed.
      QCOMPARE(page.isVisible(), !closed);
    }
  }

  // A page that was never shown closes without asking, yet OnWizardClose still runs once.
  void hiddenPageClosesWithoutAsking() {
    TOutputDlg page;
    int questions = 0;
    page.OnCloseQuery = [&](TConvertDlg*) {
      ++questions;
      return false;
    };
    int closes = 0;
    page.OnWizardClose = [&](TWizardDlg*) { ++closes; };
    page.close();
    QCOMPARE(questions, 0);
    QCOMPARE(closes, 1);
  }

  // Columns: source columns, selected positions, destination fields,
  // sample rows; then the headers and the hidden columns of the grid.
  void previewHeadsAndHidesColumns_data() {
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<int>("samples");
    QTest::addColumn<QStringList>("headers");  // row 0, columns 1..n
    QTest::addColumn<QList<int>>("hidden");    // grid columns of width 0
    QTest::addColumn<int>("rowCount");
    // The rowCount column is one header row plus one row per sample, with a floor of 2: "all
    // mapped" has 3 samples, so 4 rows.
    QTest::newRow("all mapped") << QStringList{"a", "b", "c"} << QList<int>{0, 1, 2} << QStringList{"x", "y", "z"}
                                << 3 << QStringList{"x", "y", "z"} << QList<int>{} << 4;
    // Fields follow selection order: position 2 (c) gets x, 0 (a) gets y, and 1 (b) gets z, so the
    // headers read y, z, x.
    QTest::newRow("reordered selection") << QStringList{"a", "b", "c"} << QList<int>{2, 0, 1}
                                         << QStringList{"x", "y", "z"} << 2 << QStringList{"y", "z", "x"}
                                         << QList<int>{} << 3;
    // Column b is not selected, so its header is empty and grid column 2 gets width 0.
    QTest::newRow("fewer fields") << QStringList{"a", "b", "c"} << QList<int>{0, 2} << QStringList{"x", "z"} << 2
                                  << QStringList{"x", "", "z"} << QList<int>{2} << 3;
    // With the selection 0, 2, a takes x and c takes y; z is left over, and b is hidden.
    QTest::newRow("same count, one left out") << QStringList{"a", "b", "c"} << QList<int>{0, 2}
                                              << QStringList{"x", "y", "z"} << 1 << QStringList{"x", "", "y"}
                                              << QList<int>{2} << 2;
    // With no selection, every source column is hidden and none gets a header.
    QTest::newRow("empty selection") << QStringList{"a", "b"} << QList<int>{} << QStringList{"x", "y"} << 2
                                     << QStringList{"", ""} << QList<int>{1, 2} << 3;
    // With no fields, no header is set, but nothing is hidden.
    QTest::newRow("no fields") << QStringList{"a", "b"} << QList<int>{0, 1} << QStringList{} << 1
                               << QStringList{"", ""} << QList<int>{} << 2;
    // With no source columns, the grid still keeps two columns and two rows.
    QTest::newRow("no samples") << QStringList{} << QList<int>{} << QStringList{} << 0 << QStringList{""}
                                << QList<int>{} << 2;
  }
  void previewHeadsAndHidesColumns() {
    QFETCH(QStringList, columns);
    QFETCH(QList<int>, selected);
    QFETCH(QStringList, fields);
    QFETCH(int, samples);
    QFETCH(QStringList, headers);
    QFETCH(QList<int>, hidden);
    QFETCH(int, rowCount);
    // Fresh Table options from the session factory; the sample values are the column name plus the
    // 1-based row, such as "a1" or "c2".
    const TConvertSessionObjectFactory& registry = *TConvertGlobalStore::SessionObjectFactory();
    auto source = registry.NewSourceOptions("Table");
    auto dest = registry.NewDestOptions("Table");
    for (const QString& column : columns) source->OriginColumnNames.Add(column.toStdString());
    for (int row = 0; row < samples; ++row) {
      std::vector<std::string> values;
      for (const QString& column : columns) values.push_back(column.toStdString() + std::to_string(row + 1));
      source->SampleRows.push_back(values);
    }
    // The order of AddSelectedColumn calls is the selection order that decides which field each
    // column receives.
    for (int position : selected) source->AddSelectedColumn(position, columns[position].toStdString());
    for (const QString& field : fields) dest->AddField({field.toStdString(), "", "", false});

    TPreviewSummaryDlg page;
    TGridPreviewUIPackage package;
    package.BindControls(page);
    TGridPreviewController preview;
    preview.SetSourceOptions(source.get());
    preview.SetDestOptions(dest.get());
    preview.BindUIPackage(&package);
    // Called after the options and the package are set, since it fills the grid from both.
    preview.LoadSessionOptions();

    QTableWidget& grid = *page.PreviewGrid();
    // Column 0 holds row numbers and each source column gets one more, with at least 2 columns;
    // for three columns that is 4.
    QCOMPARE(grid.columnCount(), std::max<int>(2, columns.size() + 1));
    QCOMPARE(grid.rowCount(), rowCount);
    QStringList shown;
    QList<int> zeroWidth;
    // Row 0 holds the headers; column 0 is skipped because it carries no field name.
    for (int column = 1; column < grid.columnCount(); ++column) {
      shown << (grid.item(0, column) ? grid.item(0, column)->text() : QString());
      if (grid.columnWidth(column) == 0) zeroWidth << column;
    }
    QCOMPARE(shown, headers);
    QCOMPARE(zeroWidth, hidden);
    for (int row = 1; row <= samples; ++row) {
      // Column 0 of each sample row shows its 1-based number.
      QCOMPARE(grid.item(row, 0)->text(), QString::number(row));
      for (int column = 0; column < columns.size(); ++column) {
        QCOMPARE(grid.item(row, column + 1)->text(), columns[column] + QString::number(row));
      }
    }
  }

  void previewFitsColumns() {
    TPreviewSummaryDlg page;
    TGridPreviewUIPackage package;
    package.BindControls(page);
    TGridPreviewController preview;
    preview.BindUIPackage(&package);
    QTableWidget& grid = *page.PreviewGrid();
    // The unit is the font's point size, or its pixel size when the point size is unset.
    const int size = grid.font().pointSize() > 0 ? grid.font().pointSize() : grid.font().pixelSize();
    grid.setColumnWidth(1, 10);
    preview.FitColumn(1, "abcd");
    // From width 10, "abcd" widens the column to four characters times the unit; with a 10-point
    // font, that is 40.
    QCOMPARE(grid.columnWidth(1), 4 * size);
    preview.FitColumn(1, "a");
    // A shorter text does not shrink a column that is already wider.
    QCOMPARE(grid.columnWidth(1), 4 * size);
    grid.setColumnWidth(1, 250);
    preview.FitColumn(1, "a");
    // A 250-wide column fitted to "a" ends at 200, so fitting caps the width at 200.
    QCOMPARE(grid.columnWidth(1), 200);
  }

  void miscControllerChecksTheLogFile_data() {
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("message");  // empty: accepted
    // The rejection messages quote the path and add the system's reason for the failed create.
    QTest::newRow("writable") << QString::fromStdString(folder_.File("chosen.log")) << "";
    QTest::newRow("missing folder")
        << QString::fromStdString(folder_.File("no/such/folder/run.log"))
        << QString::fromStdString("Can not create log file \"" + folder_.File("no/such/folder/run.log") +
                                  "\": No such file or directory, please select another file.");
    QTest::newRow("a folder") << QString::fromStdString(folder_.Path())
                              << QString::fromStdString("Can not create log file \"" + folder_.Path() +
                                                        "\": Is a directory, please select another file.");
  }
  void miscControllerChecksTheLogFile() {
    QFETCH(QString, chosen);
    QFETCH(QString, message);
    // The scripted services record messages instead of showing them, for as long as this object is
    // in scope.
    TScriptedUIServices services;
    auto session = TableSession(folder_, "run_items", "run_items_copy", "misc");
    TPreviewSummaryDlg page;
    TConvertMiscUIPackage package;
    package.BindControls(page);
    TConvertMiscController misc;
    misc.SetModel(&session->MiscOptions());
    misc.BindUIPackage(&package);
    auto* edit = page.findChild<ui::TFileNameEdit*>("edtLogFile");
    QVERIFY(edit->Edit()->isReadOnly());
    // The default log name ends in today's date as yyyyMMdd plus ".log".
    QCOMPARE(edit->FileName(), QString::fromStdString(TConvertMiscController::DefaultLogFileName()));
    QVERIFY(edit->FileName().endsWith(QDate::currentDate().toString("yyyyMMdd") + ".log"));

    // The file dialog is replaced by one that returns the row's path, so Browse checks that path
    // without user input.
    edit->SetFileDialog([&](QWidget*, const ui::TFileNameEdit::TDialogRequest&) { return chosen; });
    edit->Browse();
    if (message.isEmpty()) {
      QVERIFY(services.Messages.Shown.empty());
      QCOMPARE(edit->FileName(), chosen);
      QVERIFY(!QFile::exists(chosen));  // the test leaves no file behind
    } else {
      QCOMPARE(services.Messages.Texts(TScriptedMessageService::TKind::Message),
               std::vector<std::string>{message.toStdString()});
      // A rejected path shows exactly one message and clears the file name.
      QCOMPARE(edit->FileName(), QString());
    }
    page.findChild<QSpinBox*>("edtErrorsToAllow")->setValue(7);
    // Saving writes the spin box's 7 and the accepted path, or an empty log file after a
    // rejection.
    misc.SaveSessionOptions();
    QCOMPARE(session->MiscOptions().ErrorsToAllow, 7);
    QCOMPARE(QString::fromStdString(session->MiscOptions().LogFile), message.isEmpty() ? chosen : QString());
  }

  void miscControllerLoadsTheSession() {
    TScriptedUIServices services;
    auto session = TableSession(folder_, "run_items", "run_items_copy", "load");
    session->MiscOptions().ErrorsToAllow = 12;
    session->MiscOptions().Verify = true;
    session->MiscOptions().ParallelItems = 3;
    TPreviewSummaryDlg page;
    TConvertMiscUIPackage package;
    package.BindControls(page);
    TConvertMiscController misc;
    misc.SetModel(&session->MiscOptions());
    misc.BindUIPackage(&package);
    misc.LoadSessionOptions();
    QCOMPARE(page.findChild<QSpinBox*>("edtErrorsToAllow")->value(), 12);
    // The log file comes from the session name "load" given to TableSession.
    QCOMPARE(page.findChild<ui::TFileNameEdit*>("edtLogFile")->FileName(),
             QString::fromStdString(folder_.File("load.log")));
    QVERIFY(page.findChild<QCheckBox*>("chkVerify")->isChecked());
    QVERIFY(!page.findChild<QCheckBox*>("chkResume")->isChecked());
    QCOMPARE(page.findChild<QSpinBox*>("edtParallelItems")->value(), 3);
    QVERIFY(services.Messages.Shown.empty());

    // The page's choices go back into the session; a table-to-table session
    // cannot run tables at once, so the count is shown disabled.
    page.ShowSummary(*session);
    QVERIFY(!page.findChild<QSpinBox*>("edtParallelItems")->isEnabled());
    page.findChild<QCheckBox*>("chkVerify")->setChecked(false);
    page.findChild<QCheckBox*>("chkResume")->setChecked(true);
    // Verify and Resume follow the boxes, and ParallelItems keeps 3 even though its spin box is
    // disabled.
    misc.SaveSessionOptions();
    QVERIFY(!session->MiscOptions().Verify);
    QVERIFY(session->MiscOptions().Resume);
    QCOMPARE(session->MiscOptions().ParallelItems, 3);
  }

  void screenshots() {
    auto session = TableSession(folder_, "run_items", "run_items_copy", "shots");
    // The screenshot folder is created if absent; both images are saved there and then reloaded to
    // prove they are readable.
    QVERIFY(QDir().mkpath(LARKSPAN_SCREENSHOT_DIR));
    TPreviewSummaryDlg summary;
    summary.setWindowTitle("Summary");
    summary.ShowSummary(*session);
    TGridPreviewUIPackage package;
    package.BindControls(summary);
    TGridPreviewController preview;
    preview.SetSourceOptions(&session->SourceSetOptions().SourceOptions());
    preview.SetDestOptions(&session->DestSetOptions().DestOptions());
    preview.BindUIPackage(&package);
    // All source columns are selected and the three fields match run_items_copy's columns, so the
    // preview grid shows every column with a header.
    session->SourceSetOptions().SourceOptions().SelectAllColumns();
    for (const char* field : {"id", "name", "note"}) session->DestSetOptions().DestOptions().AddField({field, "", "", false});
    preview.LoadSessionOptions();
    summary.show();
    QVERIFY(QTest::qWaitForWindowExposed(&summary));
    const QString summaryPath = QDir(LARKSPAN_SCREENSHOT_DIR).filePath("summary-page.png");
    QVERIFY(summary.grab().save(summaryPath));

    TRunPage run(*session);
    run.page.setWindowTitle("Convert");
    // Convert's result is not checked here; the run page is captured after the run has ended, and
    // this run also writes into run_items_copy.
    run.Convert();
    run.page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&run.page));
    const QString runPath = QDir(LARKSPAN_SCREENSHOT_DIR).filePath("run-page.png");
    QVERIFY(run.page.grab().save(runPath));
    QVERIFY(!QImage(summaryPath).isNull());
    QVERIFY(!QImage(runPath).isNull());
  }

private:
  // Temporary folder shared by all tests for session files and log files.
  TempFolder folder_;
};

}  // namespace larkspan::test

int main(int argc, char** argv) {
  // Passes argc and argv with the test class to RunInApplication and returns its result as the
  // exit code.
  return larkspan::test::RunInApplication<larkspan::test::RunPageTest>(argc, argv);
}

#include "RunPageTest.moc"
