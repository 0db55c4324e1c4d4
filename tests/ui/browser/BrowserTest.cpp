/*
 * Tests the database browser widgets against two logged-on sides, Source on SQL Server and Target
 * on MySQL, with most tests run once per side. The object tree, drop, create and view-structure
 * commands, grid copying in each selection mode, the data viewer and the information dialog are
 * each driven as a user would. A scripted UI services object records messages, confirmations,
 * clipboard text and wait-cursor depth in place of real dialogs. Modal windows are answered by
 * handlers registered with OnNextModal before the action that opens them. The sides are created
 * once for the whole class, and the tests expect a browse_items table with rows 1/a/x, 2/b/empty
 * and 3/c/z, plus a view browse_items_v.
 */
#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include "ui/browser/WorkbenchSides.h"
#include "ui/createtable/CreateTableSides.h"
#include "platform/data/Query.h"
#include "ui/browser/UDBInfoDlg.h"
#include "ui/browser/UDBObjectView.h"
#include "ui/browser/UPanDBGrid.h"
#include "ui/browser/UViewDataForm.h"
#include "ui/createtable/UCreateTableDlg.h"
#include "ui/sql/USqlMessageForm.h"
#include "ui/widgets/TNamedColumnGrid.h"
#include "ui/services/UUIServices.h"
#include "ui/widgets/TDataSetModel.h"

using larkspan::TDBGridSelectOptions;
using larkspan::TDBObjectView;
using larkspan::TPanDBGrid;
using larkspan::TScriptedMessageService;
using larkspan::TScriptedUIServices;
using larkspan::TUIServices;
using larkspan::TViewDataForm;
using larkspan::test::Child;
using larkspan::test::ModalError;
using larkspan::test::OnNextModal;

namespace {

// The widgets the main window hands to an object view.
struct TTreeWidgets {
  // Each test builds its own set, so no tree or menu state carries over between tests.
  QTreeWidget Tree;
  QLabel Label{"Schema"};
  QComboBox Schemas;
  QMenu Popup;
};

// Collects the column-0 text of direct children only.
QStringList Children(QTreeWidgetItem* node) {
  QStringList names;
  for (int i = 0; i < node->childCount(); ++i) names << node->child(i)->text(0);
  return names;
}

// Searches the folders under the first top-level item (the database node) and returns null when
// the tree is empty or the folder is absent.
QTreeWidgetItem* Folder(QTreeWidget& tree, const char* name) {
  QTreeWidgetItem* root = tree.topLevelItem(0);
  for (int i = 0; root && i < root->childCount(); ++i) {
    if (root->child(i)->text(0) == name) return root->child(i);
  }
  return nullptr;
}

// Matching on the parent folder keeps a same-named item in another folder from being selected as
// well.
void Select(QTreeWidget& tree, const char* folder, const char* name) {
  tree.clearSelection();
  const auto found = tree.findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
  for (QTreeWidgetItem* item : found) {
    if (item->parent() && item->parent()->text(0) == folder) item->setSelected(true);
  }
}

// Reads the clmFieldName cell of every row in the designer's column grid, in row order.
QStringList FieldNames(const larkspan::TCreateTableDlg& dialog) {
  const auto& grid = dialog.ColumnsGrid();
  QStringList names;
  for (int row = 0; row < grid.rowCount(); ++row) names << grid.CellText(row, grid.ColumnByName("clmFieldName"));
  return names;
}

}  // namespace

class BrowserTest : public QObject {
  Q_OBJECT

  std::unique_ptr<larkspan::test::TWorkbenchSides> sides_;

  // Declared outside the slots so Qt does not run it as a test; each _data slot calls it to add
  // one row per side.
  static void sides_data() {
    QTest::addColumn<bool>("source");
    QTest::newRow("Source") << true;
    QTest::newRow("Target") << false;
  }

private slots:
  // The schema classes are registered before the sides are created, and every later test relies on
  // LogOn having succeeded.
  void initTestCase() {
    larkspan::test::TWorkbenchSides::CreateObjects();
    larkspan::RegisterMsSqlSchemaClasses();
    larkspan::RegisterMysqlSchemaClasses();
    sides_ = std::make_unique<larkspan::test::TWorkbenchSides>();
    QVERIFY(sides_->LogOn());
  }
  void cleanupTestCase() { sides_.reset(); }

  void treeListsSchemasTablesAndViews_data() { sides_data(); }
  void treeListsSchemasTablesAndViews() {
    QFETCH(bool, source);
    auto& side = sides_->Side(source);
    TScriptedUIServices services;
    TTreeWidgets widgets;
    // Added before the view is built, so the check below shows that the view's five items are
    // inserted ahead of existing commands.
    QAction* wizard = widgets.Popup.addAction("Table To Table");
    TDBObjectView view(source ? "Source" : "Target", widgets.Tree, widgets.Label, widgets.Schemas, widgets.Popup);
    // Refresh stays disabled until objects are loaded.
    QVERIFY(!view.RefreshAction().isEnabled());
    view.LoadObjects(side);

    const QString defaultSchema = QString::fromStdString(side.GetDBDictionary().GetDefaultSchema());
    QCOMPARE(widgets.Schemas.currentText(), defaultSchema);
    QVERIFY(widgets.Schemas.findText(defaultSchema) >= 0);
    QVERIFY(widgets.Schemas.isEnabled());
    // The top-level node is named after the connection's database.
    QCOMPARE(widgets.Tree.topLevelItem(0)->text(0), QString::fromStdString(side.GetConnection().Database));
    QVERIFY(Children(Folder(widgets.Tree, "Tables")).contains("browse_items"));
    QVERIFY(!Children(Folder(widgets.Tree, "Tables")).contains("browse_items_v"));
    QVERIFY(Children(Folder(widgets.Tree, "Views")).contains("browse_items_v"));
    // A positive maximum shows the load showed the wait cursor, and a depth of zero shows every
    // push was matched by a pop.
    QVERIFY(services.WaitCursor.MaxDepth > 0);
    QCOMPARE(services.WaitCursor.Depth, 0);
    // The five items sit above the wizard commands.
    const auto items = widgets.Popup.actions();
    QCOMPARE(items.size(), 6);
    QCOMPARE(items[0]->text(), QString("Refresh"));
    QCOMPARE(items[4]->text(), QString("View Table Data"));
    QCOMPARE(items[5], wizard);

    // A view: its data but no drop or structure.
    Select(widgets.Tree, "Views", "browse_items_v");
    // A view is a selected object but not a selected table, which is what disables drop and
    // structure.
    QCOMPARE(view.SelectedObject(), std::string("browse_items_v"));
    QCOMPARE(view.SelectedTable(), std::string());
    QVERIFY(!view.DropTableAction().isEnabled());
    QVERIFY(!view.ViewTableStructAction().isEnabled());
    QVERIFY(view.ViewTableDataAction().isEnabled());
    int opened = 0;
    // The view only emits viewTableData here, so counting emissions shows the action fired exactly
    // once.
    connect(&view, &TDBObjectView::viewTableData, this, [&opened] { ++opened; });
    view.ViewTableDataAction().trigger();
    QCOMPARE(opened, 1);

    Select(widgets.Tree, "Tables", "browse_items");
    QCOMPARE(view.SelectedTable(), std::string("browse_items"));
    // Selecting a table also records it as the dictionary's current table.
    QCOMPARE(side.GetDBDictionary().CurrentTable, std::string("browse_items"));
    QVERIFY(view.DropTableAction().isEnabled());

    // Clearing empties the tree and the schema list and disables Refresh again.
    view.ClearObjects();
    QCOMPARE(widgets.Tree.topLevelItemCount(), 0);
    QCOMPARE(widgets.Schemas.count(), 0);
    QVERIFY(!view.RefreshAction().isEnabled());
  }

  // The question names the side, the schema and the table; only Yes drops.
  void dropTableAsksWithSideSchemaAndTable_data() {
    QTest::addColumn<bool>("source");
    QTest::addColumn<QString>("question");
    // The Target schema is the MariaDB test database name, so that row is built from the shared
    // server.
    QTest::newRow("Source") << true << "Drop table browse_drop in schema dbo of the Source database (SQL Server)?";
    QTest::newRow("Target") << false
                            << "Drop table browse_drop in schema " +
                                   QString::fromStdString(larkspan::testsupport::TestMariaDb::Shared().Database()) +
                                   " of the Target database (MySQL)?";
  }
  void dropTableAsksWithSideSchemaAndTable() {
    QFETCH(bool, source);
    QFETCH(QString, question);
    auto& side = sides_->Side(source);
    auto& dictionary = side.GetDBDictionary();
    // Dropping first lets a rerun after a failed run start cleanly; each side uses its own
    // dialect.
    side.GetConnection().ExecSQL(source ? "if object_id('browse_drop') is not null drop table browse_drop"
                                        : "drop table if exists browse_drop");
    side.GetConnection().ExecSQL("create table browse_drop (id int)");
    TScriptedUIServices services;
    TTreeWidgets widgets;
    TDBObjectView view(source ? "Source" : "Target", widgets.Tree, widgets.Label, widgets.Schemas, widgets.Popup);
    view.LoadObjects(side);
    // Asks the dictionary, not the tree, so it shows whether the table really exists in the
    // selected schema.
    const auto exists = [&] { return dictionary.GetTableNames(view.SelectedSchema()).IndexOf("browse_drop") >= 0; };

    // Nothing selected: no question, nothing dropped.
    view.DropTable();
    QCOMPARE(services.Messages.Texts(TScriptedMessageService::TKind::Message),
             std::vector<std::string>{"Please select a table."});
    QVERIFY(services.Messages.Texts(TScriptedMessageService::TKind::Confirmation).empty());

    Select(widgets.Tree, "Tables", "browse_drop");
    // The first confirmation is answered No, so the table must survive in both the database and
    // the tree.
    services.Messages.ConfirmAnswers = {false};
    view.DropTableAction().trigger();
    QVERIFY(exists());
    QVERIFY(Children(Folder(widgets.Tree, "Tables")).contains("browse_drop"));

    Select(widgets.Tree, "Tables", "browse_drop");
    // Yes removes the table from the tree without touching its neighbours.
    services.Messages.ConfirmAnswers = {true};
    view.DropTableAction().trigger();
    QVERIFY(!exists());
    QVERIFY(!Children(Folder(widgets.Tree, "Tables")).contains("browse_drop"));
    QVERIFY(Children(Folder(widgets.Tree, "Tables")).contains("browse_items"));

    const auto asked = services.Messages.Texts(TScriptedMessageService::TKind::Confirmation);
    // Both attempts asked the same question, one for the No and one for the Yes.
    QCOMPARE(asked.size(), std::size_t{2});
    QCOMPARE(QString::fromStdString(asked[0]), question);
    QCOMPARE(QString::fromStdString(asked[1]), question);
    QVERIFY(services.Messages.Texts(TScriptedMessageService::TKind::Error).empty());
  }

  // The designer opens for the tree's side; the table it creates shows up
  // in the tree at once.
  void createTableAddsTheTableToTheTree_data() { sides_data(); }
  void createTableAddsTheTableToTheTree() {
    QFETCH(bool, source);
    auto& side = sides_->Side(source);
    side.GetConnection().ExecSQL(source ? "if object_id('browse_made') is not null drop table browse_made"
                                        : "drop table if exists browse_made");
    TScriptedUIServices services;
    TTreeWidgets widgets;
    TDBObjectView view(source ? "Source" : "Target", widgets.Tree, widgets.Label, widgets.Schemas, widgets.Popup);
    view.LoadObjects(side);
    QVERIFY(!Children(Folder(widgets.Tree, "Tables")).contains("browse_made"));

    QString message;
    // Cleared first so a text left by an earlier test cannot fail this one.
    ModalError().clear();
    OnNextModal([&](QWidget& window) {
      auto& dialog = dynamic_cast<larkspan::TCreateTableDlg&>(window);
      Child<QLineEdit>(dialog, "edtTableName").setText("browse_made");
      auto& grid = dialog.ColumnsGrid();
      const int row = grid.AddRow();
      grid.SetCellText(row, grid.ColumnByName("clmFieldName"), "id");
      grid.SetCellText(row, grid.ColumnByName("clmDataType"), "int");
      // Registered before OK is clicked, because OK opens the result message modally and this
      // handler must already be waiting to read and close it.
      OnNextModal([&message](QWidget& shown) {
        message = dynamic_cast<larkspan::ui::TSqlMessageForm&>(shown).Message()->text();
        shown.close();
      });
      Child<QAbstractButton>(dialog, "OKBtn").click();
    });
    view.CreateTableAction().trigger();
    // An empty error shows both modal handlers ran as expected.
    QCOMPARE(QString::fromStdString(ModalError()), QString());
    QCOMPARE(message, QString("Table created."));
    QVERIFY(services.Messages.Texts(TScriptedMessageService::TKind::Error).empty());
    QVERIFY(Children(Folder(widgets.Tree, "Tables")).contains("browse_made"));
    // Confirms the created table has exactly the one column entered in the designer.
    const larkspan::TTableInfo info = side.GetDBDictionary().GetTableInfo(view.SelectedSchema(), "browse_made");
    QCOMPARE(QString::fromStdString(info.Fields.Join(",")), QString("id"));
    side.GetConnection().ExecSQL("drop table browse_made");
  }

  // The structure of the selected table, without the editing buttons; OK
  // only closes. The same designer serves the next table.
  void viewTableStructShowsTheColumnsViewOnly_data() { sides_data(); }
  void viewTableStructShowsTheColumnsViewOnly() {
    QFETCH(bool, source);
    auto& side = sides_->Side(source);
    TScriptedUIServices services;
    TTreeWidgets widgets;
    TDBObjectView view(source ? "Source" : "Target", widgets.Tree, widgets.Label, widgets.Schemas, widgets.Popup);
    view.LoadObjects(side);

    // Without a selection the command only asks for a table.
    view.ViewTableStruct();
    QCOMPARE(services.Messages.Texts(TScriptedMessageService::TKind::Message),
             std::vector<std::string>{"Please select a table."});

    struct TShown {
      QString Table;
      QStringList Fields;
      bool Editable = true;
    };
    // Registers the designer handler, selects the table and triggers the action, returning what
    // the dialog showed. The handler fills shown while the action runs.
    const auto show = [&](const char* table) {
      TShown shown;
      ModalError().clear();
      OnNextModal([&shown](QWidget& window) {
        auto& dialog = dynamic_cast<larkspan::TCreateTableDlg&>(window);
        shown.Table = Child<QLineEdit>(dialog, "edtTableName").text();
        shown.Fields = FieldNames(dialog);
        // Either editing button being visible counts as editable.
        shown.Editable = !Child<QWidget>(dialog, "btnInsertColumn").isHidden() ||
                         !Child<QWidget>(dialog, "btnDeleteColumn").isHidden();
        Child<QAbstractButton>(dialog, "OKBtn").click();
      });
      Select(widgets.Tree, "Tables", table);
      view.ViewTableStructAction().trigger();
      return shown;
    };
    const TShown items = show("browse_items");
    QCOMPARE(QString::fromStdString(ModalError()), QString());
    QCOMPARE(items.Table, QString("browse_items"));
    QCOMPARE(items.Fields, QStringList({"id", "name", "note"}));
    QVERIFY(!items.Editable);

    side.GetConnection().ExecSQL(source ? "if object_id('browse_other') is not null drop table browse_other"
                                        : "drop table if exists browse_other");
    side.GetConnection().ExecSQL("create table browse_other (code int, label varchar(10))");
    // Without the refresh the new table is not in the tree and Select would pick nothing.
    view.RefreshTree();
    const TShown other = show("browse_other");
    // Dropped before the checks, since a failing QCOMPARE returns from the test and would
    // otherwise leave the table behind.
    side.GetConnection().ExecSQL("drop table browse_other");
    QCOMPARE(QString::fromStdString(ModalError()), QString());
    QCOMPARE(other.Fields, QStringList({"code", "label"}));
    QVERIFY(services.Messages.Texts(TScriptedMessageService::TKind::Error).empty());
  }

  // Each mode picked with the mouse as a user would; blocks of two rows, so
  // copying a column or everything reads the rows not fetched yet.
  void copyGivesTheTextOfEachSelectionMode_data() {
    QTest::addColumn<bool>("source");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("copied");
    for (const bool source : {true, false}) {
      const QString side = source ? "Source " : "Target ";
      // Copying a column includes its header and ends each line with CRLF; it reads all three rows
      // although only two have been fetched.
      QTest::newRow(qPrintable(side + "column")) << source << int(TDBGridSelectOptions::Column)
                                                 << "name\r\na\r\nb\r\nc\r\n";
      // Row 1 holds id 2, name b and an empty note, which leaves a trailing tab.
      QTest::newRow(qPrintable(side + "row")) << source << int(TDBGridSelectOptions::Row) << "2\tb\t";
      QTest::newRow(qPrintable(side + "cell")) << source << int(TDBGridSelectOptions::Cell) << "z";
      QTest::newRow(qPrintable(side + "all")) << source << int(TDBGridSelectOptions::All)
                                              << "id\tname\tnote\r\n1\ta\tx\r\n2\tb\t\r\n3\tc\tz\r\n";
      // None copies nothing, so the clipboard keeps its preset text.
      QTest::newRow(qPrintable(side + "none")) << source << int(TDBGridSelectOptions::None) << "untouched";
    }
  }
  void copyGivesTheTextOfEachSelectionMode() {
    QFETCH(bool, source);
    QFETCH(int, mode);
    QFETCH(QString, copied);
    TScriptedUIServices services;
    services.Clipboard.Text = "untouched";
    TPanDBGrid grid;
    grid.resize(500, 300);
    // Two-row blocks leave the third row unfetched, which the rowCount check confirms before any
    // selection.
    grid.DataSet()->SetBlockRows(2);
    auto query = std::make_unique<larkspan::data::TQuery>(sides_->Side(source).GetConnection());
    query->SetSQL("select id, name, note from browse_items order by id");
    query->Open();
    grid.SetQuery(std::move(query));
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    QCOMPARE(grid.DataSet()->rowCount(), 2);
    // Set so the final check can show that copying does not move the current index.
    grid.setCurrentIndex(grid.DataSet()->index(1, 0));

    switch (mode) {
      case TDBGridSelectOptions::Column: {
        QHeaderView* header = grid.horizontalHeader();
        // Clicks the middle of header section 1, the name column.
        const QPoint at(header->sectionViewportPosition(1) + header->sectionSize(1) / 2, header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(grid.SelectOptions().SelectedColumn, 1);
        break;
      }
      case TDBGridSelectOptions::Row: {
        QHeaderView* header = grid.verticalHeader();
        // Clicks the middle of row header section 1, the second row.
        const QPoint at(header->width() / 2, header->sectionViewportPosition(1) + header->sectionSize(1) / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(grid.SelectOptions().SelectedRow, 1);
        break;
      }
      case TDBGridSelectOptions::Cell: {
        grid.scrollToBottom();
        while (grid.DataSet()->canFetchMore({})) grid.DataSet()->fetchMore({});
        const QRect cell = grid.visualRect(grid.DataSet()->index(2, 2));
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(grid.SelectOptions().SelectedRow, 2);
        QCOMPARE(grid.SelectOptions().SelectedColumn, 2);
        break;
      }
      case TDBGridSelectOptions::All: {
        // The table view's corner button is the only button child, and clicking it selects
        // everything.
        auto* corner = grid.findChild<QAbstractButton*>();
        QVERIFY(corner);
        QTest::mouseClick(corner, Qt::LeftButton);
        break;
      }
      // None needs no click.
      default:
        break;
    }
    QCOMPARE(int(grid.SelectOptions().Mode), mode);
    const QModelIndex before = grid.currentIndex();
    grid.CopySelection();
    QCOMPARE(QString::fromStdString(services.Clipboard.Text), copied);
    QCOMPARE(grid.currentIndex(), before);
  }

  void copyWithoutRecordsCopiesNothing() {
    TScriptedUIServices services;
    services.Clipboard.Text = "untouched";
    TPanDBGrid grid;
    auto query = std::make_unique<larkspan::data::TQuery>(sides_->Target->GetConnection());
    query->SetSQL("select id from browse_items where id < 0");
    query->Open();
    grid.SetQuery(std::move(query));
    // With no records even a select-all copy must leave the clipboard alone.
    grid.SelectAllCells();
    grid.CopySelection();
    QCOMPARE(services.Clipboard.Text, std::string("untouched"));
  }

  // The count shows for a countable statement only; closing the viewer
  // closes its query.
  void dataViewerShowsTheRowsAndTheirCount_data() {
    QTest::addColumn<bool>("source");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("count");
    QTest::newRow("Source table") << true << "select * from [dbo].[browse_items]" << 3 << "3 Records";
    QTest::newRow("Source view") << true << "select * from [dbo].[browse_items_v] where id > 1" << 2 << "2 Records";
    QTest::newRow("Target table") << false << "select * from browse_items" << 3 << "3 Records";
    // The subquery makes the statement uncountable, so its count text is empty while all three
    // rows still show.
    QTest::newRow("Target uncountable") << false
                                        << "select * from browse_items where id in (select id from browse_items)" << 3
                                        << "";
  }
  void dataViewerShowsTheRowsAndTheirCount() {
    QFETCH(bool, source);
    QFETCH(QString, sql);
    QFETCH(int, rows);
    QFETCH(QString, count);
    TScriptedUIServices services;
    TViewDataForm viewer;
    viewer.SetSide(sides_->Side(source));
    bool checked = false;
    // Runs from the event loop while ShowQueryData has the viewer open; checked shows that it ran
    // before ShowQueryData returned, and the button click closes the viewer.
    QTimer::singleShot(0, &viewer, [&] {
      checked = true;
      QVERIFY(viewer.isVisible());
      QCOMPARE(viewer.Grid().DataSet()->rowCount(), rows);
      QCOMPARE(viewer.CountText(), count);
      QCOMPARE(viewer.windowTitle(), QString("View Data"));
      viewer.findChild<QAbstractButton*>("btnClose")->click();
    });
    QVERIFY(viewer.ShowQueryData(sql.toStdString()));
    QVERIFY(checked);
    // No columns after closing shows the viewer closed its query.
    QCOMPARE(viewer.Grid().DataSet()->columnCount(), 0);
  }

  void dataViewerScreenshot() {
    TViewDataForm viewer;
    viewer.SetSide(*sides_->Source);
    viewer.OpenQuery("select * from [dbo].[browse_items]");
    viewer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&viewer));
    // The folder is created first so the PNG can be written; reloading it confirms a readable
    // image was saved.
    QVERIFY(QDir().mkpath(LARKSPAN_SCREENSHOT_DIR));
    const QString path = QDir(LARKSPAN_SCREENSHOT_DIR).filePath("data-viewer.png");
    QVERIFY(viewer.grab().save(path));
    QVERIFY(!QImage(path).isNull());
  }

  void databaseInformationNamesEachConnectedSide() {
    TScriptedUIServices services;
    // Takes the Source and Target sides by pointer; a null side leaves its section out, as
    // targetOnly shows.
    larkspan::TDBInfoDlg dialog(sides_->Source.get(), sides_->Target.get());
    dialog.FillInfo();
    const QString expected = "[Source DB]\nDB Type: MsSql\nVersion: " +
                             QString::fromStdString(sides_->Source->GetConnection().ServerVersion()) +
                             "\n\n[Target DB]\nDB Type: Mysql\nVersion: " +
                             QString::fromStdString(sides_->Target->GetConnection().ServerVersion()) + "\n";
    QCOMPARE(dialog.InfoText(), expected);
    dialog.Copy();
    // Copy puts the same text on the clipboard with CRLF line ends.
    QCOMPARE(QString::fromStdString(services.Clipboard.Text), QString(expected).replace("\n", "\r\n"));

    larkspan::TDBInfoDlg targetOnly(nullptr, sides_->Target.get());
    targetOnly.FillInfo();
    QVERIFY(targetOnly.InfoText().startsWith("[Target DB]\nDB Type: Mysql\nVersion: "));
  }
};

QTEST_MAIN(BrowserTest)
#include "BrowserTest.moc"
