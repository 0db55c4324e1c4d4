/*
 * Drives the table and query 1-to-1, the N-to-1 and the N-to-N wizards through their pages against
 * the SQL Server source and MariaDB. Each test checks page step and caption, run output, the saved
 * session file and target row counts, then reopens the saved session at its summary and runs it
 * again. initTestCase loads the source, logs both sides on and recreates the target tables. QtTest
 * runs the slots in declaration order, and tableToTableReopened relies on the file written by
 * tableToTableThroughItsPages. Each test installs TScriptedUIServices and asserts afterwards on
 * the messages it recorded.
 */
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <memory>

#include "ui/AppTestMain.h"
#include "app/ULarkspan.h"
#include "app/UUnitInit.h"
#include "convert/session/UConvertSession.h"
#include "e2e/SessionKeys.h"
#include "ui/app/UWorkbenchApplication.h"
#include "ui/app/UWorkbenchClasses.h"
#include "ui/services/UUIServices.h"
#include "ui/session/USessionSaveDlg.h"
#include "ui/wizard/run/USummaryDlg.h"
#include "ui/wizard/wizards/U1To1Wizard.h"
#include "ui/wizard/wizards/UNTo1Wizard.h"
#include "ui/wizard/wizards/UNToNWizard.h"
#include "ui/widgets/TNamedColumnGrid.h"
#include "ui/wizard/run/RunSides.h"
#include "ui/wizard/wizards/WizardDriver.h"

namespace larkspan::test {

using TKind = TScriptedMessageService::TKind;

// The three wizards of one destination table, driven through their pages
// against the stand-in and MariaDB: set up, run, saved, reopened and run
// again.
class WizardsTest : public QObject {
  Q_OBJECT

  std::unique_ptr<TVestmarSessionUIObjectFactory> registry_;
  // Passed to LoadWizardDatabase and holds the hand-written session file of
  // aLoadedSessionIsCheckedBeforeItRuns.
  TempFolder folder_;

  template <typename TWizard>
  std::unique_ptr<TWizard> NewWizard(const char* kind) {
    auto wizard = std::make_unique<TWizard>(*registry_, kind, nullptr);
    // Create() builds the pages; the tests reach SourceDialog and the other pages only after it.
    wizard->Create();
    return wizard;
  }

  static void Shoot(QWidget& page, const char* name) {
    // A page just shown lays itself out on the next pass of the loop.
    QApplication::processEvents();
    // The directory is created on first use; a failed save throws, which fails the calling test
    // through RunWizard.
    QDir().mkpath(LARKSPAN_SCREENSHOT_DIR);
    const QString file = QString(LARKSPAN_SCREENSHOT_DIR) + "/" + name;
    if (!page.grab().save(file)) throw std::runtime_error("screenshot not written: " + file.toStdString());
  }

  // The page shown now is `page`, its step highlighted and its caption the
  // step's name.
  static void ExpectPage(TConvertWizard& wizard, TWizardDlg& page, int step, const char* caption) {
    if (wizard.CurrentPage() != &page) throw std::runtime_error(std::string("not on the page ") + caption);
    // Steps count from 0: Source 0, Target 1, Summary 2, Convert 3; the N-to-N wizard puts Map at
    // 2 and moves Summary to 3.
    if (page.StepList()->ItemIndex() != step || page.windowTitle() != caption) {
      throw std::runtime_error(std::string("page ") + caption + " shows step " +
                               std::to_string(page.StepList()->ItemIndex()) + " " +
                               page.windowTitle().toStdString());
    }
  }

  // Saves from the run page under `name` through the save dialog.
  static void SaveAs(TConvertWizard& wizard, const QString& name) {
    // The dialog handler is registered before btnSaveConfig is pressed, so it is ready when the
    // save dialog opens. A name with a blank is stored with underscores, e.g. "orders copy" as
    // orders_copy.uld.
    WhenModal<TSessionSaveDlg>([name](TSessionSaveDlg& dialog) {
      dialog.SetFileName(name.toStdString());
      dialog.SaveButton()->click();
    });
    Press(wizard.ConvertDialog(), "btnSaveConfig");
  }

  static void ExpectWritten(TConvertWizard& wizard, int rows) {
    const QStringList lines = OutputLines(wizard.ConvertDialog());
    // Any rejected or skipped row changes the line, so the check fails; the error then shows the
    // whole output joined with " | ".
    const QString written = QString("Rows written: %1, rejected: 0, skipped: 0").arg(rows);
    if (!lines.contains(written)) throw std::runtime_error("run output: " + lines.join(" | ").toStdString());
  }

  // Reopens a saved session at its summary page, runs it and closes.
  template <typename TWizard>
  void RerunSaved(const char* kind, const std::string& file, int rows, const std::string& table) {
    // Emptying the table first means the count afterwards proves the rerun wrote the rows, not the
    // first run.
    OpenMysql()->ExecSQL("delete from " + table);
    auto wizard = NewWizard<TWizard>(kind);
    std::string failure;
    RunWizard(
        *wizard,
        [&] {
          auto& summary = static_cast<TWizardDlg&>(wizard->SummaryDialog());
          // A loaded session opens at the summary, here step 2; the N-to-N wizard's summary is
          // step 3, so tablesToTables reruns its session itself.
          ExpectPage(*wizard, summary, 2, "Summary");
          Press(summary, "btnNext");
          ExpectWritten(*wizard, rows);
          // Unchanged since it was loaded: closes without asking.
          Press(wizard->ConvertDialog(), "btnClose");
        },
        failure, [&] { wizard->LoadSessionFile(file); });
    QVERIFY2(failure.empty(), failure.c_str());
    QCOMPARE(CountRows(table), rows);
  }

private slots:
  void initTestCase() {
    registry_ = std::make_unique<TVestmarSessionUIObjectFactory>(*TConvertGlobalStore::SessionObjectFactory());
    RegisterWorkbenchClasses(*registry_);
    const std::string loadError = LoadWizardDatabase(folder_);
    QVERIFY2(loadError.empty(), loadError.c_str());
    QVERIFY(LogOnWizardSides());
    auto mysql = OpenMysql();
    // Dropping and recreating gives every run empty targets. wiz_query has no primary key.
    mysql->ExecSQL("drop table if exists wiz_orders_copy, wiz_query, wiz_parts");
    mysql->ExecSQL(
        "create table wiz_orders_copy (id int not null primary key, name varchar(40) not null, "
        "amount decimal(10,2) null, made datetime null)");
    mysql->ExecSQL("create table wiz_query (id int not null, name varchar(40) not null)");
    mysql->ExecSQL("create table wiz_parts (id int not null primary key, name varchar(20) not null)");
  }

  void tableToTableThroughItsPages() {
    TScriptedUIServices services;
    auto wizard = NewWizard<T1To1Wizard>("TableToTable");
    std::string failure;
    RunWizard(*wizard, [&] {
      TWizardDlg& source = wizard->SourceDialog();
      ExpectPage(*wizard, source, 0, "Source");
      if (source.BackButton()->isVisible()) throw std::runtime_error("the first page offers Back");
      // Next without a table stays on the page with its message.
      Press(source, "btnNext");
      ExpectPage(*wizard, source, 0, "Source");
      Choose(source, "cbbSourceSchema", "dbo");
      Choose(source, "cbbSourceTable", "wiz_orders");
      Shoot(source, "t2t-1-source.png");
      Press(source, "btnNext");

      TWizardDlg& target = wizard->DestDialog();
      ExpectPage(*wizard, target, 1, "Target");
      Choose(target, "cbbDestTable", "wiz_orders_copy");
      Choose(target, "cbbLoadType", "Replace");
      Shoot(target, "t2t-2-target.png");
      Press(target, "btnNext");

      auto& summary = static_cast<TWizardDlg&>(wizard->SummaryDialog());
      ExpectPage(*wizard, summary, 2, "Summary");
      // The description must start with the source part, name dbo.wiz_orders and have a target
      // part on a line of its own.
      const QString description = wizard->SummaryDialog().SummaryMemo()->toPlainText();
      if (!description.startsWith("From : ") || !description.contains("Table: dbo.wiz_orders") ||
          !description.contains("\nTo : ")) {
        throw std::runtime_error("summary: " + description.toStdString());
      }
      // Back to the first page and forward again keeps every entry.
      Press(summary, "btnBack");
      Press(target, "btnBack");
      ExpectPage(*wizard, source, 0, "Source");
      Press(source, "btnNext");
      if (Control<QComboBox>(target, "cbbDestTable").currentText() != "wiz_orders_copy" ||
          Control<QComboBox>(target, "cbbLoadType").currentText() != "Replace") {
        throw std::runtime_error("the target page lost its entries");
      }
      Press(target, "btnNext");
      Shoot(summary, "t2t-3-summary.png");

      Press(summary, "btnNext");
      TConvertDlg& run = wizard->ConvertDialog();
      ExpectPage(*wizard, run, 3, "Convert");
      ExpectWritten(*wizard, kOrderRows);
      // A single-table run labels its view button "View"; the N-to-N run shows "View Last".
      if (run.ViewButton()->text() != "View" || !run.CloseButton()->isEnabled()) {
        throw std::runtime_error("run page buttons after the run");
      }
      Shoot(run, "t2t-4-run.png");
      SaveAs(*wizard, "orders copy");
      Press(run, "btnClose");
    }, failure);
    QVERIFY2(failure.empty(), failure.c_str());
    QCOMPARE(services.Messages.Texts(TKind::Message), (std::vector<std::string>{"choice or input table name"}));
    QCOMPARE(CountRows("wiz_orders_copy"), kOrderRows);
    // A bare name with a blank: underscores, the kind's extension, the
    // documents folder.
    QVERIFY(QFileInfo::exists(QString::fromStdString(SavedSessionsFolder() + "orders_copy.uld")));
  }

  void tableToTableReopened() {
    TScriptedUIServices services;
    RerunSaved<T1To1Wizard>("TableToTable", SavedSessionsFolder() + "orders_copy.uld", kOrderRows,
                            "wiz_orders_copy");
    // The rerun must show nothing: no message, error or save question.
    QVERIFY(services.Messages.Shown.empty());
  }

  void queryToTable() {
    TScriptedUIServices services;
    auto wizard = NewWizard<T1To1Wizard>("QueryToTable");
    std::string failure;
    RunWizard(*wizard, [&] {
      TWizardDlg& source = wizard->SourceDialog();
      // The query selects ids 1 to 10 of wiz_orders, hence 10 written rows; btnGetFields reads its
      // columns before Next.
      Control<QPlainTextEdit>(source, "edtSql").setPlainText("select id, name from wiz_orders where id <= 10");
      Press(source, "btnGetFields");
      Press(source, "btnNext");
      TWizardDlg& target = wizard->DestDialog();
      Choose(target, "cbbDestTable", "wiz_query");
      Choose(target, "cbbLoadType", "Replace");
      Press(target, "btnNext");
      Press(wizard->SummaryDialog(), "btnNext");
      ExpectWritten(*wizard, 10);
      SaveAs(*wizard, "query copy");
      Press(wizard->ConvertDialog(), "btnClose");
    }, failure);
    QVERIFY2(failure.empty(), failure.c_str());
    QCOMPARE(CountRows("wiz_query"), 10);
    RerunSaved<T1To1Wizard>("QueryToTable", SavedSessionsFolder() + "query_copy.ulq", 10, "wiz_query");
  }

  void similarTablesToOneTable() {
    TScriptedUIServices services;
    auto wizard = NewWizard<TNTo1Wizard>("TableSetToTable");
    std::string failure;
    RunWizard(*wizard, [&] {
      TWizardDlg& source = wizard->SourceDialog();
      ExpectPage(*wizard, source, 0, "Open Source");
      // Choosing only the schema takes both tables in "parts": ids 1 to 3 and 11 to 14 do not
      // collide, so all 7 rows fit wiz_parts' primary key.
      Choose(source, "cbbSourceSchema", "parts");
      Press(source, "btnNext");
      TWizardDlg& target = wizard->DestDialog();
      ExpectPage(*wizard, target, 1, "Target");
      Choose(target, "cbbDestTable", "wiz_parts");
      Choose(target, "cbbLoadType", "Replace");
      Press(target, "btnNext");
      Press(wizard->SummaryDialog(), "btnNext");
      ExpectWritten(*wizard, kPartRows);
      SaveAs(*wizard, "parts copy");
      Press(wizard->ConvertDialog(), "btnClose");
    }, failure);
    QVERIFY2(failure.empty(), failure.c_str());
    QCOMPARE(CountRows("wiz_parts"), kPartRows);
    RerunSaved<TNTo1Wizard>("TableSetToTable", SavedSessionsFolder() + "parts_copy.uls", kPartRows, "wiz_parts");
  }

  // Two tables that exist in the target and two "To Be Created", into a
  // database of their own; run, saved, reopened and run again (Replace).
  void tablesToTables() {
    TScriptedUIServices services;
    // A database of its own, named after the shared one plus "_many", so the four tables can be
    // dropped with it at the end.
    const std::string target = testsupport::TestMariaDb::Shared().Database() + "_many";
    auto mysql = OpenMysql();
    mysql->ExecSQL("drop database if exists " + target);
    mysql->ExecSQL("create database " + target);
    // Only m_a and m_b exist beforehand; m_c and m_d are left to the wizard, which maps them as
    // "To Be Created".
    mysql->ExecSQL("create table " + target + ".m_a (id int not null primary key, name varchar(20) not null)");
    mysql->ExecSQL("create table " + target + ".m_b (id int not null primary key, note varchar(30) null)");
    // Rows per table, matching the "many" schema of the source: 3, 5, 7 and 2.
    const std::vector<std::pair<std::string, int>> tables = {{"m_a", 3}, {"m_b", 5}, {"m_c", 7}, {"m_d", 2}};
    const auto expectCopied = [&] {
      for (const auto& [table, rows] : tables) QCOMPARE(CountRows(target + "." + table), rows);
    };

    auto wizard = NewWizard<TNToNWizard>("TableSetToTableSet");
    std::string failure;
    QStringList mapped, afterRun;
    const auto destinations = [&wizard] {
      auto& grid = Control<ui::TNamedColumnGrid>(wizard->ItemMapDialog(), "grdTables");
      QStringList rows;
      // Columns 1 and 2 of each grid row are the source and destination table, read as
      // "source=destination".
      for (int row = 0; row < grid.rowCount(); ++row) rows << grid.CellText(row, 1) + "=" + grid.CellText(row, 2);
      return rows;
    };
    RunWizard(*wizard, [&] {
      TWizardDlg& source = wizard->SourceDialog();
      Choose(source, "cbbSourceSchema", "many");
      Press(source, "btnNext");
      TWizardDlg& targetPage = wizard->DestDialog();
      ExpectPage(*wizard, targetPage, 1, "Target");
      Choose(targetPage, "cbbDestSchema", QString::fromStdString(target));
      Press(targetPage, "btnNext");
      ExpectPage(*wizard, wizard->ItemMapDialog(), 2, "Map");
      mapped = destinations();
      Shoot(wizard->ItemMapDialog(), "n2n-3-item-map.png");
      Press(wizard->ItemMapDialog(), "btnNext");
      auto& summary = static_cast<TWizardDlg&>(wizard->SummaryDialog());
      ExpectPage(*wizard, summary, 3, "Summary");
      Press(summary, "btnNext");
      if (wizard->ConvertDialog().ViewButton()->text() != "View Last") throw std::runtime_error("View caption");
      afterRun = destinations();
      SaveAs(*wizard, "many copy");
      Press(wizard->ConvertDialog(), "btnClose");
    }, failure);
    QVERIFY2(failure.empty(), failure.c_str());
    QCOMPARE(mapped, (QStringList{"m_a=m_a", "m_b=m_b", "m_c=To Be Created", "m_d=To Be Created"}));
    // The run names the tables it created.
    QCOMPARE(afterRun, (QStringList{"m_a=m_a", "m_b=m_b", "m_c=m_c", "m_d=m_d"}));
    expectCopied();

    // The rerun starts with the first run's rows still in place; equal counts afterwards rest on
    // the saved Replace load type.
    wizard = NewWizard<TNToNWizard>("TableSetToTableSet");
    RunWizard(
        *wizard,
        [&] {
          ExpectPage(*wizard, static_cast<TWizardDlg&>(wizard->SummaryDialog()), 3, "Summary");
          Press(wizard->SummaryDialog(), "btnNext");
          Press(wizard->ConvertDialog(), "btnClose");
        },
        failure, [&] { wizard->LoadSessionFile(SavedSessionsFolder() + "many_copy.ula"); });
    QVERIFY2(failure.empty(), failure.c_str());
    expectCopied();
    // Only reached when both runs passed; a leftover database is dropped at the start of the next
    // run.
    mysql->ExecSQL("drop database " + target);
  }

  // A saved session is checked page by page before it runs: the first
  // page that fails is shown with its message, and nothing is written.
  void aLoadedSessionIsCheckedBeforeItRuns() {
    TScriptedUIServices services;
    OpenMysql()->ExecSQL("delete from wiz_orders_copy");
    // The file holds the TableToTable keys plus LoadType set to 2, and nothing else.
    const std::string file =
        e2e::SessionKeys::TableToTable("dbo", "wiz_orders", testsupport::TestMariaDb::Shared().Database(),
                                       "wiz_orders_copy")
            .Set("LoadType", "2")
            .Write(folder_.File("update-without-key.uld"));
    auto wizard = NewWizard<T1To1Wizard>("TableToTable");
    std::string failure;
    RunWizard(
        *wizard,
        [&] {
          // Next on the summary checks the pages and returns to Target with "select update key"
          // instead of running.
          Press(wizard->SummaryDialog(), "btnNext");
          TWizardDlg& target = wizard->DestDialog();
          ExpectPage(*wizard, target, 1, "Target");
          // The page's own focusWidget also counts, so the check holds whether or not the page's
          // window is active.
          if (QApplication::focusWidget() != target.findChild<QComboBox*>("cbbUpdateKey") &&
              target.focusWidget() != target.findChild<QComboBox*>("cbbUpdateKey")) {
            throw std::runtime_error("the update key does not have the focus");
          }
          Press(target, "btnCancel");
        },
        failure, [&] { wizard->LoadSessionFile(file); });
    QVERIFY2(failure.empty(), failure.c_str());
    QCOMPARE(services.Messages.Texts(TKind::Message), (std::vector<std::string>{"select update key"}));
    // 0 rows after the delete above shows that the run never started.
    QCOMPARE(CountRows("wiz_orders_copy"), 0);
  }

  void cancelOnAnyPageClosesTheWizard() {
    TScriptedUIServices services;
    auto wizard = NewWizard<T1To1Wizard>("TableToTable");
    std::string failure;
    RunWizard(*wizard, [&] {
      Choose(wizard->SourceDialog(), "cbbSourceTable", "wiz_orders");
      Press(wizard->SourceDialog(), "btnNext");
      Press(wizard->DestDialog(), "btnCancel");
    }, failure);
    QVERIFY2(failure.empty(), failure.c_str());
    // Every page of the wizard, not just the current one, must be hidden after Cancel.
    for (const auto& page : wizard->Dialogs()) QVERIFY(!page->isVisible());
  }
};

}  // namespace larkspan::test

int main(int argc, char** argv) {
  return larkspan::test::RunInApplication<larkspan::test::WizardsTest>(argc, argv);
}

#include "WizardsTest.moc"
