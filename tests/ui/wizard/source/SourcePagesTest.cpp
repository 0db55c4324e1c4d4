/*
 * A Qt Test suite that drives the wizard's source pages for the TableToTable, QueryToTable and
 * TableSetToTable kinds against a real source database. initTestCase must run before any page is
 * built: it installs `registry_` as the global session factory, registers the UI classes, and
 * rebuilds a fixed set of objects. These are dbo.src_items with 12 rows, its view,
 * others.src_items and others.only_other. Each test builds a fresh TSourcePage, works its controls
 * by object name, and checks the session's option objects, the grids, and the messages and errors
 * collected by TScriptedUIServices. The anonymous-namespace helpers flatten combos, grids and
 * string lists into QStringList so QCOMPARE can print differences.
 */
#include <QAbstractButton>
#include <QDir>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include "common/TempFolder.h"
#include "common/TestSourceSide.h"
#include "common/TestTargetSide.h"
#include "convert/options/UConvertRowsSelectOptions.h"
#include "convert/session/UConvertGlobalStore.h"
#include "db/UDBDictionary.h"
#include "ui/framework/TestPages.h"
#include "ui/framework/UFormClassRegistry.h"
#include "ui/framework/UUIClassInit.h"
#include "ui/main/UWorkbenchRegistry.h"
#include "ui/services/UUIServices.h"
#include "ui/sql/USqlForm.h"
#include "ui/widgets/TNamedColumnGrid.h"
#include "ui/widgets/TSqlEditor.h"
#include "ui/widgets/TWizardStepList.h"
#include "ui/wizard/UWizardDlg.h"
#include "ui/wizard/source/SourcePages.h"
#include "ui/wizard/source/UNItemSourceSetController.h"
#include "ui/wizard/source/UTableSourceController.h"
#include "ui/wizard/source/USourceClassInit.h"

namespace larkspan::test {
namespace {

using TKind = TScriptedMessageService::TKind;

// The SQL window of the workbench as the main window registers it.
class TSqlWindow : public ui::TSqlForm, public ISqlWindow {
public:
  using TSqlForm::TSqlForm;
  // Both overrides pass the ISqlWindow calls straight to the form's own methods, so the window
  // returned by the registered factory can be found later by dynamic_cast to TSqlWindow.
  void LoadSqlFile(const std::string& fileName) override { TSqlForm::LoadSqlFile(fileName); }
  void ShowTableData(const std::string& statement) override { TSqlForm::ShowTableData(statement); }
};

// Returns the item texts in list order, empty texts included, so a list can be compared with the
// dictionary's table lists; an empty combo gives an empty list.
QStringList Items(const QComboBox& combo) {
  QStringList items;
  for (int i = 0; i < combo.count(); ++i) items << combo.itemText(i);
  return items;
}

// Converts each line to a QString in order, so dictionary and model lists compare directly with
// combo and grid contents.
QStringList ToQt(const TStringList& list) {
  QStringList items;
  for (const std::string& line : list.Lines()) items << QString::fromStdString(line);
  return items;
}

// Column 0 holds the check box and column 1 the name; with `checkedOnly` false every row's name is
// taken, otherwise only rows whose column-0 check is set.
QStringList GridNames(const ui::TNamedColumnGrid& grid, bool checkedOnly) {
  QStringList names;
  for (int row = 0; row < grid.rowCount(); ++row) {
    if (!checkedOnly || grid.IsChecked(row, 0)) names << grid.CellText(row, 1);
  }
  return names;
}

// Cells without an item become empty strings, so the sample grid's top-left corner reads as "" in
// the expected header rows.
QStringList Row(const QTableWidget& grid, int row) {
  QStringList cells;
  for (int column = 0; column < grid.columnCount(); ++column) {
    const QTableWidgetItem* cell = grid.item(row, column);
    cells << (cell ? cell->text() : QString());
  }
  return cells;
}

// Waits until the window is really active, because the focus check compares against
// QApplication::focusWidget, which reflects only the active window.
void ShowActive(QWidget& window) {
  window.show();
  window.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&window));
}

}  // namespace

class SourcePagesTest : public QObject {
  Q_OBJECT

  std::unique_ptr<TestSourceSide> source_;
  // The target side is kept alive for the whole run and is released before the source side in
  // cleanupTestCase.
  std::unique_ptr<TestTargetSide> target_;
  // Session factory used by every Page call; initTestCase also sets it as the global one, so it
  // must outlive all pages.
  TVestmarSessionObjectFactory registry_;
  // Holds the session files written by the round-trip test.
  TempFolder folder_;

  // All expected table and view lists come from this dictionary, so the tests follow its order
  // rather than a hard-coded one.
  TDBDictionary& Dictionary() const { return source_->Factory().GetDBDictionary(); }
  QStringList TablesOf(const std::string& schema) const { return ToQt(Dictionary().GetTableNames(schema)); }
  QStringList ViewsOf(const std::string& schema) const { return ToQt(Dictionary().GetViewNames(schema)); }
  // Builds a page without extra controls; tests that need the optional buttons construct
  // TSourcePage themselves.
  std::unique_ptr<TSourcePage> Page(const char* kind) { return std::make_unique<TSourcePage>(registry_, kind); }

private slots:
  // Registration comes first so that later Page calls find the factory and every form class. The
  // SQL drops make a rerun on a database left by an earlier run start from the same state.
  void initTestCase() {
    source_ = std::make_unique<TestSourceSide>();
    target_ = std::make_unique<TestTargetSide>();
    registry_.Initialize();
    TConvertGlobalStore::SetSessionObjectFactory(&registry_);
    RegisterFrameworkUIClasses();
    RegisterTestPages();  // the areas of other pages
    RegisterSourceClasses();
    // The schema is created through exec because SQL Server requires CREATE SCHEMA to be the only
    // statement in its batch.
    source_->Exec("if schema_id('others') is null exec('create schema others')");
    // The view is dropped before the tables because it depends on dbo.src_items.
    source_->Exec("if object_id('dbo.src_items_v') is not null drop view dbo.src_items_v");
    for (const char* table : {"dbo.src_items", "others.src_items", "others.only_other"}) {
      source_->Exec(std::string("if object_id('") + table + "') is not null drop table " + table);
    }
    source_->Exec("create table dbo.src_items (id int not null primary key, name nvarchar(20) null)");
    std::string rows;
    // Builds one multi-row VALUES list, for example "(1, N'name 1'),(2, N'name 2'),…,(12, N'name
    // 12')"; the comma is added only once `rows` is non-empty.
    for (int id = 1; id <= 12; ++id) {
      rows += (rows.empty() ? "" : ",") + ("(" + std::to_string(id) + ", N'name " + std::to_string(id) + "')");
    }
    source_->Exec("insert into dbo.src_items (id, name) values " + rows);
    source_->Exec("create view dbo.src_items_v as select id, name from dbo.src_items");
    source_->Exec("create table others.src_items (id int, region nvarchar(10))");
    source_->Exec("insert into others.src_items values (1, N'north'), (2, N'south')");
    source_->Exec("create table others.only_other (code int)");
    // Pages open on this schema, which showViewsAddsViewsAfterTablesAndKeepsTheChoice checks as
    // the combo's initial text.
    Dictionary().CurrentSchema = "dbo";
  }
  // Teardown runs in reverse: the SQL window factory registered by
  // sqlWindowsOpenModalOverTheWizard is dropped first and the global factory is cleared before the
  // sides go.
  void cleanupTestCase() {
    TSqlWindowRegistry::Unregister();
    TConvertGlobalStore::SetSessionObjectFactory(nullptr);
    target_.reset();
    source_.reset();
  }

  // Each check of the source pages: its messages, and where the focus is.
  void messagesAndFocus_data() {
    // An empty loadSchema means nothing is written into the model, so the page keeps what it
    // showed when built.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("loadSchema");  // put into the model and loaded into the page
    QTest::addColumn<QString>("loadTable");
    QTest::addColumn<bool>("selectNone");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QString>("focus");
    QTest::newRow("no table chosen") << "TableToTable" << "" << "" << false
                                     << QStringList{"choice or input table name"} << "cbbSourceTable";
    QTest::newRow("a loaded table the schema lacks")
        << "TableToTable" << "dbo" << "gone_table" << false
        << QStringList{"Source DB Table: \"gone_table\" not exists.", "choice or input table name"}
        << "cbbSourceTable";
    QTest::newRow("a loaded schema the database lacks")
        << "TableToTable" << "gone_schema" << "" << false
        << QStringList{"Source DB Schema: \"gone_schema\" not exists.", "choice or input schema name"}
        << "cbbSourceSchema";
    QTest::newRow("no query") << "QueryToTable" << "" << "" << false << QStringList{"Please input query."} << "edtSql";
    QTest::newRow("no item of a set") << "TableSetToTable" << "" << "" << true << QStringList{"Please select items."}
                                      << "grdTableList";
  }
  // The flow is as follows. Optionally a schema and table are written into the model and loaded
  // into the page, and optionally the set's grid is emptied and applied. Validate must then fail,
  // showing the expected messages in order, no error, and focus on the named control.
  void messagesAndFocus() {
    QFETCH(QString, kind);
    QFETCH(QString, loadSchema);
    QFETCH(QString, loadTable);
    QFETCH(bool, selectNone);
    QFETCH(QStringList, messages);
    QFETCH(QString, focus);
    TScriptedUIServices services;
    auto page = Page(kind.toUtf8().constData());
    ShowActive(*page->Dialog);
    // The model is changed first and LoadSessionOptions then pushes it into the controls, as
    // opening a saved session would; a name the dictionary lacks yields the "not exists" message.
    if (!loadSchema.isEmpty()) {
      page->TableSource().SetSchema(loadSchema.toStdString());
      page->TableSource().TableOptions().Table = loadTable.toStdString();
      page->Configuration->LoadSessionOptions();
    }
    // Clicking Select None only changes the grid; ApplyChoiceChanges is what moves the empty
    // choice into the model that Validate checks.
    if (selectNone) {
      QTest::mouseClick(&page->Control<QPushButton>("btnSelectNone"), Qt::LeftButton);
      dynamic_cast<TNItemSourceSetController&>(page->SourceArea()).ApplyChoiceChanges();
    }
    QVERIFY(!page->SourceArea().Validate());
    QStringList shown;
    for (const auto& text : services.Messages.Texts(TKind::Message)) shown << QString::fromStdString(text);
    QCOMPARE(shown, messages);
    QVERIFY(services.Messages.Texts(TKind::Error).empty());
    // Control defaults to QWidget, so any kind of control named in the data row can be compared.
    QCOMPARE(QApplication::focusWidget(), &page->Control(focus.toUtf8().constData()));
  }

  void showViewsAddsViewsAfterTablesAndKeepsTheChoice() {
    TScriptedUIServices services;
    auto page = Page("TableToTable");
    QCOMPARE(page->Combo("cbbSourceSchema").currentText(), QString("dbo"));
    QCOMPARE(Items(page->Combo("cbbSourceTable")), TablesOf("dbo"));
    // After construction the table combo lists dbo's tables but has no selection (index -1).
    QCOMPARE(page->Combo("cbbSourceTable").currentIndex(), -1);
    page->Choose("cbbSourceTable", "src_items");

    QTest::mouseClick(&page->Control<QCheckBox>("chkShowViews"), Qt::LeftButton);
    // Views are appended after the tables, and the chosen table is kept by text; both the schema
    // and table options record ShowViews.
    QCOMPARE(Items(page->Combo("cbbSourceTable")), TablesOf("dbo") + ViewsOf("dbo"));
    QVERIFY(ViewsOf("dbo").contains("src_items_v"));
    QCOMPARE(page->Combo("cbbSourceTable").currentText(), QString("src_items"));
    QVERIFY(page->TableSource().SchemaOptions().ShowViews);
    QVERIFY(page->TableSource().TableOptions().ShowViews);

    // A view can be the source too.
    page->Choose("cbbSourceTable", "src_items_v");
    QCOMPARE(page->TableSource().TableOptions().Table, std::string("src_items_v"));
    // Choosing a view reads its columns from the dictionary just as for a table.
    QCOMPARE(page->TableSource().OriginColumnNames.Lines(), (std::vector<std::string>{"id", "name"}));
    QVERIFY(services.Messages.Shown.empty());
  }

  // The table has 12 rows but the grid shows 11: one header row plus ten data rows. Column 0
  // numbers the rows, so two fields give three columns, with the header's corner cell empty.
  void theSampleGridShowsAtMostTenRows() {
    TScriptedUIServices services;
    auto page = Page("TableToTable");
    auto& grid = page->Control<QTableWidget>("grdData");
    page->Choose("cbbSourceTable", "src_items");
    QCOMPARE(grid.rowCount(), 11);
    QCOMPARE(grid.columnCount(), 3);
    QCOMPARE(Row(grid, 0), (QStringList{"", "id", "name"}));
    QCOMPARE(Row(grid, 1), (QStringList{"1", "1", "name 1"}));
    QCOMPARE(Row(grid, 10), (QStringList{"10", "10", "name 10"}));
    QCOMPARE(page->TableSource().DefaultDestName, std::string("src_items"));
    QVERIFY(services.Messages.Shown.empty());
  }

  // An empty query still gives a 2×2 grid. After the query is typed, the model's Sql stays empty
  // until Show Data, which reads the editor. "where id <= 3" then yields one header row and three
  // data rows, 4 in all.
  void aQueryWithoutColumnsShowsATwoByTwoGrid() {
    TScriptedUIServices services;
    auto page = Page("QueryToTable");
    auto& grid = page->Control<QTableWidget>("grdData");
    auto& editor = page->Control<ui::TSqlEditor>("edtSql");
    QTest::mouseClick(&page->Control<QPushButton>("btnGetFields"), Qt::LeftButton);
    QCOMPARE(grid.rowCount(), 2);
    QCOMPARE(grid.columnCount(), 2);

    // Typing fires nothing; Show Data reads the query.
    editor.setPlainText("select id, name\r\nfrom dbo.src_items\r\nwhere id <= 3");
    QCOMPARE(page->QuerySource().QueryOptions().Sql, std::string());
    QTest::mouseClick(&page->Control<QPushButton>("btnGetFields"), Qt::LeftButton);
    QCOMPARE(grid.rowCount(), 4);
    QCOMPARE(Row(grid, 3), (QStringList{"3", "3", "name 3"}));
    QVERIFY(services.Messages.Shown.empty());
  }

  // The table is read from the schema it was listed for, also when the
  // schema changes under a table name that both schemas have.
  void aSchemaChangeMakesTheTableOneOfTheNewSchema() {
    TScriptedUIServices services;
    auto page = Page("TableToTable");
    auto& grid = page->Control<QTableWidget>("grdData");
    page->Choose("cbbSourceTable", "src_items");
    QCOMPARE(Row(grid, 0), (QStringList{"", "id", "name"}));

    // Both schemas have src_items, so the table name survives the schema switch. The grid is
    // re-read from others.src_items, with header id/region and two data rows, 3 rows in all.
    page->Choose("cbbSourceSchema", "others");
    QCOMPARE(Items(page->Combo("cbbSourceTable")), TablesOf("others"));
    QCOMPARE(page->Combo("cbbSourceTable").currentText(), QString("src_items"));
    QCOMPARE(page->TableSource().TableOptions().Schema, std::string("others"));
    QCOMPARE(Row(grid, 0), (QStringList{"", "id", "region"}));
    QCOMPARE(grid.rowCount(), 3);

    page->Choose("cbbSourceTable", "only_other");
    // SaveSessionOptions writes the page into the model, where the table's schema and the schema
    // option both say "others" and the columns are those of only_other.
    page->Configuration->SaveSessionOptions();
    QCOMPARE(page->TableSource().TableOptions().Schema, std::string("others"));
    QCOMPARE(page->TableSource().SchemaOptions().Schema, std::string("others"));
    QCOMPARE(page->TableSource().OriginColumnNames.Lines(), std::vector<std::string>{"code"});
    QVERIFY(services.Messages.Shown.empty());
  }

  // On a set's page the table page only shows the current item.
  void theTablePageOfASetCannotChangeTheItem_data() {
    QTest::addColumn<QString>("setType");
    QTest::addColumn<bool>("editable");
    QTest::newRow("one table") << "SetType1To1" << true;
    QTest::newRow("a set of tables") << "SetTypeNTo1" << false;
  }
  // The table dialog is made from the form registry and bound to a bare package without any
  // session. For SetTypeNTo1 the schema and table combos are disabled and Show Views is hidden;
  // for SetType1To1 they are usable.
  void theTablePageOfASetCannotChangeTheItem() {
    QFETCH(QString, setType);
    QFETCH(bool, editable);
    auto dialog = TFormClassRegistry::Create(TRttiUtil::QualifiedName("TOpenTableDlg"));
    TTableSourceUIPackage package;
    package.SetType = setType.toStdString();
    package.BindControls(*dialog);
    QCOMPARE(package.SchemaPackage.cbbSourceSchema->isEnabled(), editable);
    QCOMPARE(package.TablePackage.cbbSourceTable->isEnabled(), editable);
    QCOMPARE(package.SchemaPackage.chkShowViews->isHidden(), !editable);
  }

  // The set grid lists the whole schema with every row checked. After a schema switch the model's
  // Items already equal the new schema's tables before any apply step.
  void theSetGridListsTheSchemaAllChecked() {
    TScriptedUIServices services;
    auto page = Page("TableSetToTable");
    auto& grid = page->Control<ui::TNamedColumnGrid>("grdTableList");
    QCOMPARE(GridNames(grid, false), TablesOf("dbo"));
    QCOMPARE(GridNames(grid, true), TablesOf("dbo"));

    page->Choose("cbbSourceSchema", "others");
    QCOMPARE(GridNames(grid, false), TablesOf("others"));
    QCOMPARE(GridNames(grid, true), TablesOf("others"));
    QCOMPARE(ToQt(page->Choice().ItemsOptions().Items), TablesOf("others"));

    QTest::mouseClick(&page->Control<QCheckBox>("chkShowViews"), Qt::LeftButton);
    // Turning on Show Views adds the schema's views as checked rows after the tables.
    QCOMPARE(GridNames(grid, true), TablesOf("others") + ViewsOf("others"));

    QTest::mouseClick(&page->Control<QPushButton>("btnSelectNone"), Qt::LeftButton);
    QCOMPARE(GridNames(grid, true), QStringList{});
    QTest::mouseClick(&page->Control<QPushButton>("btnSelectAll"), Qt::LeftButton);
    QCOMPARE(GridNames(grid, true), GridNames(grid, false));

    // The user unchecks one row; Next puts the checked rows into the model.
    const int row = GridNames(grid, false).indexOf("src_items");
    // The grid must be shown so visualItemRect has real geometry; clicking the centre of the
    // column-0 cell toggles that row's check off.
    grid.show();
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualItemRect(grid.item(row, 0)).center());
    QVERIFY(!grid.IsChecked(row, 0));
    // Applying moves only the checked rows into the model, so Validate passes with the rest of the
    // schema and Items equals the grid minus src_items.
    dynamic_cast<TNItemSourceSetController&>(page->SourceArea()).ApplyChoiceChanges();
    QVERIFY(page->SourceArea().Validate());
    QStringList expected = GridNames(grid, false);
    expected.removeAll("src_items");
    QCOMPARE(ToQt(page->Choice().ItemsOptions().Items), expected);
    QCOMPARE(page->Choice().SchemaOptions().Schema, std::string("others"));
    QVERIFY(services.Messages.Shown.empty());
  }

  // What the rows selection stores: "All" reads every row whatever the
  // hidden count holds; the skip count is stored as shown.
  void rowsSelectionSaves_data() {
    // savedRows is the RowsToLoad expected after saving: 0 for "All" even when the hidden spin box
    // holds 50, while RowsToSkip is stored as entered in every row.
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("skip");
    QTest::addColumn<bool>("partShown");
    QTest::addColumn<int>("savedRows");
    QTest::newRow("all") << "All" << 50 << 5 << false << 0;
    QTest::newRow("part") << "Part" << 50 << 5 << true << 50;
    QTest::newRow("all, nothing skipped") << "All" << 0 << 0 << false << 0;
  }
  void rowsSelectionSaves() {
    QFETCH(QString, type);
    QFETCH(int, rows);
    QFETCH(int, skip);
    QFETCH(bool, partShown);
    QFETCH(int, savedRows);
    TScriptedUIServices services;
    auto page = Page("TableToTable");
    // The other-areas dialog must be visible, since isVisible on its children is false while their
    // window is hidden.
    ShowActive(*page->Others);
    QComboBox& combo = page->Combo("cbbConvertRows");
    QCOMPARE(combo.currentText(), QString("All"));
    QVERIFY(!page->Control("edtConvertRows").isVisible());
    // The part first, so that the hidden count of "All" holds a number.
    page->Choose("cbbConvertRows", "Part");
    page->Control<QSpinBox>("edtConvertRows").setValue(rows);
    page->Control<QSpinBox>("edtSkipRows").setValue(skip);
    page->Choose("cbbConvertRows", type.toStdString());
    // The count, skip box and skip label are shown only for "Part".
    for (const char* name : {"edtConvertRows", "edtSkipRows", "lblSkipRows"}) {
      QCOMPARE(page->Control(name).isVisible(), partShown);
    }
    page->Configuration->SaveSessionOptions();
    const TConvertRowsSelectOptions& options = page->Session->RowsSelectOptions();
    QCOMPARE(QString::fromStdString(options.RowsType), type);
    QCOMPARE(options.RowsToLoad, savedRows);
    QCOMPARE(options.RowsToSkip, skip);
  }

  // Saved pages come back from the session file as they were left.
  void roundTripsThroughTheSessionFile_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("TableToTable") << "TableToTable";
    QTest::newRow("QueryToTable") << "QueryToTable";
    QTest::newRow("TableSetToTable") << "TableSetToTable";
  }
  // Each kind is set up on one page, saved and written to a file. A second page then loads the
  // file, and its controls must come back as they were left, rows selection included.
  void roundTripsThroughTheSessionFile() {
    QFETCH(QString, kind);
    TScriptedUIServices services;
    const std::string file = folder_.File("session." + kind.toStdString());
    const std::string query = "select id, name\r\nfrom dbo.src_items\r\nwhere id > 8";
    {
      // The inner scope destroys the first page before the second is built, so nothing carries
      // over except the file.
      auto page = Page(kind.toUtf8().constData());
      if (kind == "TableToTable") {
        page->Choose("cbbSourceSchema", "others");
        page->Choose("cbbSourceTable", "only_other");
      } else if (kind == "QueryToTable") {
        page->Control<ui::TSqlEditor>("edtSql").setPlainText(QString::fromStdString(query));
      } else {
        page->Choose("cbbSourceSchema", "others");
        QTest::mouseClick(&page->Control<QPushButton>("btnSelectNone"), Qt::LeftButton);
        // After Select None only row 1 is checked, which is why the reload expects exactly
        // TablesOf("others")[1].
        page->Control<ui::TNamedColumnGrid>("grdTableList").SetChecked(1, 0, true);
        dynamic_cast<TNItemSourceSetController&>(page->SourceArea()).ApplyChoiceChanges();
        page->Session->SourceSetOptions().SelectItem(0);
      }
      page->Choose("cbbConvertRows", "Part");
      page->Control<QSpinBox>("edtConvertRows").setValue(7);
      page->Control<QSpinBox>("edtSkipRows").setValue(2);
      page->Configuration->SaveSessionOptions();
      page->Session->SaveToFile(file);
    }
    auto page = Page(kind.toUtf8().constData());
    // LoadFromFile fills the model only; LoadSessionOptions is what puts it back into the
    // controls.
    page->Session->LoadFromFile(file);
    page->Configuration->LoadSessionOptions();
    if (kind == "TableToTable") {
      QCOMPARE(page->Combo("cbbSourceSchema").currentText(), QString("others"));
      QCOMPARE(Items(page->Combo("cbbSourceTable")), TablesOf("others"));
      QCOMPARE(page->Combo("cbbSourceTable").currentText(), QString("only_other"));
      QCOMPARE(Row(page->Control<QTableWidget>("grdData"), 0), (QStringList{"", "code"}));
    } else if (kind == "QueryToTable") {
      // The query written with CRLF line ends comes back with LF only.
      QCOMPARE(page->Control<ui::TSqlEditor>("edtSql").toPlainText().toStdString(),
               std::string("select id, name\nfrom dbo.src_items\nwhere id > 8"));
      // "where id > 8" matches ids 9 to 12, which with the header row makes 5 grid rows.
      QCOMPARE(page->Control<QTableWidget>("grdData").rowCount(), 5);
    } else {
      auto& grid = page->Control<ui::TNamedColumnGrid>("grdTableList");
      QCOMPARE(page->Combo("cbbSourceSchema").currentText(), QString("others"));
      QCOMPARE(GridNames(grid, false), TablesOf("others"));
      QCOMPARE(GridNames(grid, true), QStringList{TablesOf("others")[1]});
    }
    QCOMPARE(page->Combo("cbbConvertRows").currentText(), QString("Part"));
    QCOMPARE(page->Control<QSpinBox>("edtConvertRows").value(), 7);
    QCOMPARE(page->Control<QSpinBox>("edtSkipRows").value(), 2);
    // isHidden rather than isVisible is checked because this page's windows are never shown.
    QVERIFY(!page->Control("edtConvertRows").isHidden());
    QVERIFY(services.Messages.Shown.empty());
  }

  // Show Table Data and Run open the source side's SQL window over the
  // wizard, modal, running the statement.
  void sqlWindowsOpenModalOverTheWizard_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("statement");
    QTest::newRow("table data") << "TableToTable" << "btnShowSourceTableData" << "select * from [dbo].[src_items]";
    QTest::newRow("query") << "QueryToTable" << "btnRun" << "select id from dbo.src_items where id = 2";
  }
  // A factory is registered that builds TSqlWindow over the side's connection. The new window is
  // found by comparing top-level widgets before and after the click, and must be
  // application-modal, parentless, and carry the statement.
  void sqlWindowsOpenModalOverTheWizard() {
    QFETCH(QString, kind);
    QFETCH(QString, button);
    QFETCH(QString, statement);
    TScriptedUIServices services;
    TSqlWindowRegistry::Register([](TDBObjectFactory& side, QWidget* parent) -> QWidget* {
      return new TSqlWindow(side.GetConnection(), parent);
    });
    // Dialogs that carry the optional buttons.
    auto page = std::make_unique<TSourcePage>(registry_, kind.toStdString(), [&](QDialog& dialog) {
      if (button == "btnRun") {
        (new QToolButton(&dialog))->setObjectName(button);
      } else {
        (new QPushButton(&dialog))->setObjectName(button);
      }
    });
    ShowActive(*page->Dialog);
    if (kind == "TableToTable") {
      page->Choose("cbbSourceTable", "src_items");
    } else {
      // The statement is padded with spaces and a newline, but the window's editor must hold it
      // without them.
      page->Control<ui::TSqlEditor>("edtSql").setPlainText("  " + statement + "\n");
    }
    const QWidgetList before = QApplication::topLevelWidgets();
    QTest::mouseClick(&page->Control<QAbstractButton>(button.toUtf8().constData()), Qt::LeftButton);
    TSqlWindow* window = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (auto* sql = dynamic_cast<TSqlWindow*>(widget); sql && !before.contains(widget)) window = sql;
    }
    QCOMPARE(services.Messages.Texts(TKind::Error), std::vector<std::string>{});
    QVERIFY(window != nullptr);
    QVERIFY(window->isVisible());
    QCOMPARE(window->windowModality(), Qt::ApplicationModal);
    QCOMPARE(window->parentWidget(), nullptr);
    QCOMPARE(window->Editor()->toPlainText(), statement);
    QSignalSpy finished(window, &ui::TSqlForm::runFinished);
    // If the run is still going, wait up to 30 seconds for runFinished before closing.
    QVERIFY(!window->Running() || finished.wait(30000));
    // QPointer turns null when the widget is deleted, so QTRY_VERIFY waits until closing has
    // really destroyed the window.
    QPointer<QWidget> guard(window);
    window->close();
    QTRY_VERIFY(guard.isNull());
    QVERIFY(services.Messages.Texts(TKind::Error).empty());
  }

  // Each kind is filled as a user would and the source dialog is saved as a PNG in
  // LARKSPAN_SCREENSHOT_DIR. The file is read back to make sure a real image was written.
  void screenshotsOfTheFilledDialogs() {
    TScriptedUIServices services;
    QVERIFY(QDir().mkpath(LARKSPAN_SCREENSHOT_DIR));
    struct Shot {
      const char* kind;
      const char* file;
    };
    for (const Shot& shot : {Shot{"TableToTable", "source-table.png"}, Shot{"QueryToTable", "source-query.png"},
                             Shot{"TableSetToTable", "source-table-set.png"}}) {
      auto page = Page(shot.kind);
      // The steps as the wizard shows them.
      auto& wizard = static_cast<TWizardDlg&>(*page->Dialog);
      wizard.setWindowTitle("Source");
      wizard.StepList()->AddStep("Source", {"Open Source"});
      wizard.StepList()->AddStep("Target", {"Set Target"});
      wizard.StepList()->AddStep("Summary", {"Summary"});
      wizard.StepList()->AddStep("Convert", {"Convert Data"});
      wizard.StepList()->SetItemIndex(0);
      if (std::string(shot.kind) == "TableToTable") {
        page->Choose("cbbSourceTable", "src_items");
      } else if (std::string(shot.kind) == "QueryToTable") {
        page->Control<ui::TSqlEditor>("edtSql").setPlainText("select id, name\nfrom dbo.src_items\nwhere id <= 5");
        QTest::mouseClick(&page->Control<QPushButton>("btnGetFields"), Qt::LeftButton);
      } else {
        page->Choose("cbbSourceSchema", "others");
      }
      page->Dialog->show();
      // Waiting for exposure makes grab render the laid-out dialog rather than an unpainted one.
      QVERIFY(QTest::qWaitForWindowExposed(page->Dialog.get()));
      const QString path = QDir(LARKSPAN_SCREENSHOT_DIR).filePath(shot.file);
      QVERIFY(page->Dialog->grab().save(path));
      QVERIFY(!QImage(path).isNull());
    }
    QVERIFY(services.Messages.Shown.empty());
  }
};

}  // namespace larkspan::test

// The isolated user folders are created before the QApplication and outlive it, covering the whole
// test run.
int main(int argc, char** argv) {
  larkspan::test::IsolatedUserFolders folders;
  QApplication application(argc, argv);
  larkspan::test::SourcePagesTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "SourcePagesTest.moc"
