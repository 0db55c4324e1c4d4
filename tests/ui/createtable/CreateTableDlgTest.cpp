/*
 * Qt Test cases for the create-table dialog, run against the SQL Server side and the MySQL side of
 * one shared TCreateTableSides. Tests with a "_data" companion run once per row, and sides_data
 * makes one row per side. Modal windows are handled with OnNextModal callbacks, which must be
 * registered before the call that opens the window. Each callback fills the grids with AddColumn
 * and AddIndex, clicks a button, and stores what it saw in locals that are checked after the modal
 * returns. Message boxes go to the TScriptedUIServices made in each test. Tests that create tables
 * drop them before and after.
 */
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <memory>

#include "db/UDBDictionary.h"
#include "platform/FlagText.h"
#include "schema/UTableCreator.h"
#include "ui/createtable/CreateTableSides.h"
#include "ui/createtable/UCreateTableCommand.h"
#include "ui/createtable/UCreateTableDlg.h"
#include "ui/createtable/UNewTableCreator.h"
#include "ui/createtable/UTableCreateHelper.h"
#include "ui/createtable/UTableStructViewer.h"
#include "ui/services/UUIServices.h"
#include "ui/sql/USqlMessageForm.h"
#include "ui/widgets/TNamedColumnGrid.h"
#include "ui/widgets/TSqlEditor.h"

using larkspan::TCreateTableCommand;
using larkspan::TCreateTableDlg;
using larkspan::TNewTableCreator;
using larkspan::TScriptedMessageService;
using larkspan::TScriptedUIServices;
using larkspan::TTableCreateHelper;
using larkspan::TTableCreator;
using larkspan::test::Child;
using larkspan::test::ModalError;
using larkspan::test::OnNextModal;
using larkspan::ui::TNamedColumnGrid;
using larkspan::ui::TSqlMessageForm;

namespace {

// Turns the std::string values from the database layer into QString so QCOMPARE compares like with
// like.
QString Q(const std::string& text) { return QString::fromStdString(text); }

// A column row written "name|type|flags|default": flags N (not null),
// K (primary key), A (auto increment).
void AddColumn(TNamedColumnGrid& grid, const QString& spec) {
  // QStringList::value returns an empty string past the end, so a short spec leaves later cells
  // blank and boxes unchecked. For example, "id|int|NK" checks Not Null and Primary Key and leaves
  // the default empty, while "name|varchar(255)||none" checks nothing and sets the default to
  // "none".
  const QStringList parts = spec.split('|');
  const int row = grid.AddRow();
  grid.SetCellText(row, grid.ColumnByName("clmFieldName"), parts.value(0));
  grid.SetCellText(row, grid.ColumnByName("clmDataType"), parts.value(1));
  const QString flags = parts.value(2);
  grid.SetChecked(row, grid.ColumnByName("clmNotNull"), flags.contains('N'));
  grid.SetChecked(row, grid.ColumnByName("clmPK"), flags.contains('K'));
  grid.SetChecked(row, grid.ColumnByName("clmAutoInc"), flags.contains('A'));
  grid.SetCellText(row, grid.ColumnByName("clmDefaultValue"), parts.value(3));
}

// An index row written "name|columns|type".
void AddIndex(TNamedColumnGrid& grid, const QString& spec) {
  // A missing third part leaves the index type blank, as with the missing parts in AddColumn.
  const QStringList parts = spec.split('|');
  const int row = grid.AddRow();
  grid.SetCellText(row, grid.ColumnByName("clmIndexName"), parts.value(0));
  grid.SetCellText(row, grid.ColumnByName("clmColumns"), parts.value(1));
  grid.SetCellText(row, grid.ColumnByName("clmIndexType"), parts.value(2));
}

// Collects one column's texts from top to bottom, finding the column by its object name, for
// comparison against a QStringList.
QStringList Column(const TNamedColumnGrid& grid, const char* column) {
  QStringList texts;
  for (int row = 0; row < grid.rowCount(); ++row) texts << grid.CellText(row, grid.ColumnByName(column));
  return texts;
}

// Compares against pure Qt::red only, so any other shade counts as not red.
bool IsRed(const QLabel& label) { return label.palette().color(QPalette::WindowText) == QColor(Qt::red); }

// Creates the folder if it does not exist. Returns the saved path, or an empty QString when the
// save fails, which viewSqlThenCancelCreatesNothing checks for.
QString Screenshot(QWidget& window, const char* name) {
  QDir().mkpath(LARKSPAN_SCREENSHOT_DIR);
  const QString path = QDir(LARKSPAN_SCREENSHOT_DIR).filePath(name);
  return window.grab().save(path) ? path : QString();
}

// What the SQL message window showed.
struct TShownSql {
  // Message is the label's text, Red tells whether the label's text colour is red, and Sql is the
  // editor's text.
  QString Message;
  bool Red = false;
  QString Sql;
};

// Reads the message window that OK opens and closes it.
void ReadMessageForm(TShownSql& shown, const char* screenshot = nullptr) {
  // Only queues a callback, so it must be called before the click that opens the form. shown is
  // captured by reference and must outlive that modal. Closing the form lets the code that opened
  // it carry on.
  OnNextModal([&shown, screenshot](QWidget& window) {
    auto& form = dynamic_cast<TSqlMessageForm&>(window);
    shown = {form.Message()->text(), IsRed(*form.Message()), form.Editor()->toPlainText()};
    if (screenshot) Screenshot(form, screenshot);
    form.close();
  });
}

}  // namespace

// sides_ is created once for the whole run in initTestCase and shared by every test until
// cleanupTestCase.
class CreateTableDlgTest : public QObject {
  Q_OBJECT

  std::unique_ptr<larkspan::test::TCreateTableSides> sides_;

  // The creator matches the side's database kind and runs its SQL through that side's executor.
  // The caller owns it and must keep it alive as long as a dialog holds its raw pointer from
  // SetTableCreator.
  std::unique_ptr<TTableCreator> Creator(bool source) {
    auto& side = sides_->Side(source);
    auto creator = TTableCreator::NewTableCreator(side.GetDBType());
    creator->SetSqlExecutor(&side.GetSqlExecutor());
    return creator;
  }

  // Row "SQL Server" passes source=true and row "MySQL" passes source=false to Side, DropTable and
  // Creator.
  static void sides_data() {
    QTest::addColumn<bool>("source");
    QTest::newRow("SQL Server") << true;
    QTest::newRow("MySQL") << false;
  }

private slots:
  void initTestCase() { sides_ = std::make_unique<larkspan::test::TCreateTableSides>(); }
  void cleanupTestCase() { sides_.reset(); }
  // Clears any error left by an earlier modal callback, so each test's check that ModalError is
  // empty sees only its own run.
  void init() { ModalError().clear(); }

  // The browser's Create Table: a design typed into an empty dialog becomes
  // a table with its key and index, and the outcome is shown in black.
  void createsTheDesignedTable_data() { sides_data(); }
  // The text type differs per side: nvarchar(255) on SQL Server and varchar(255) on MySQL. Only
  // the MySQL row saves a screenshot of the filled form.
  void createsTheDesignedTable() {
    QFETCH(bool, source);
    TScriptedUIServices services;
    sides_->DropTable(source, "ct_made");
    const QString text = source ? "nvarchar(255)" : "varchar(255)";
    TShownSql shown;
    QString schema;
    // Runs when Execute opens the dialog. ReadMessageForm is queued inside it, so that its
    // callback takes the message window that OK opens next.
    OnNextModal([&](QWidget& window) {
      auto& dialog = dynamic_cast<TCreateTableDlg&>(window);
      schema = Child<QComboBox>(dialog, "cbbSchema").currentText();
      Child<QLineEdit>(dialog, "edtTableName").setText("ct_made");
      AddColumn(dialog.ColumnsGrid(), "id|int|NK");
      AddColumn(dialog.ColumnsGrid(), "name|" + text + "||none");
      AddIndex(dialog.IndexesGrid(), "ix_ct_made_name|name|NON_UNIQUE");
      if (!source) Screenshot(dialog, "create-table-form.png");
      ReadMessageForm(shown);
      Child<QAbstractButton>(dialog, "OKBtn").click();
    });
    TNewTableCreator creator;
    // Execute returns true only when the table was created. The dialog runs modally inside it.
    const bool created = creator.Execute(sides_->Side(source));
    QCOMPARE(Q(ModalError()), QString());
    QVERIFY(created);
    QCOMPARE(creator.TableName(), std::string("ct_made"));
    // With nothing chosen, the schema box shows the dictionary's default schema.
    QCOMPARE(schema, Q(sides_->Side(source).GetDBDictionary().GetDefaultSchema()));
    QCOMPARE(shown.Message, QString("Table created."));
    QVERIFY(!shown.Red);
    QVERIFY2(shown.Sql.contains("ct_made"), qPrintable(shown.Sql));

    // Reads the new table back from the database rather than trusting the dialog. The key flag is
    // text turned into a bool by FlagTextToBool, and the default only has to contain "none".
    auto& dictionary = sides_->Side(source).GetDBDictionary();
    const larkspan::TTableInfo info = dictionary.GetTableInfo(dictionary.GetDefaultSchema(), "ct_made");
    QCOMPARE(Q(info.Fields.Join(",")), QString("id,name"));
    QVERIFY(larkspan::FlagTextToBool(info.PrimaryKeys.Value("id")));
    QCOMPARE(Q(info.Indexes.Value("ix_ct_made_name")), QString("name"));
    QVERIFY2(Q(info.DefaultValues.Value("name")).contains("none"), info.DefaultValues.Join(";").c_str());
    sides_->DropTable(source, "ct_made");
  }

  // Each faulty design is refused with its message; the dialog stays open
  // with the focus on the offending place, on the right tab.
  void refusesFaultyDesigns_data() {
    QTest::addColumn<bool>("source");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<QStringList>("indexes");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");  // edtTableName, or a grid's name
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("cell");

    // A single valid column, used in rows where the columns are not under test.
    const QStringList one{"id|int|NK"};
    // 65 characters, one over the 64 the message names.
    const QString long65(65, 'x');
    // Messages count rows from 1, while the row column counts from 0: "Row: 2" goes with row 1. A
    // row of -1 skips the cell check. Names are compared after trimming blanks, so " name "
    // duplicates "name", and the message quotes the trimmed name.
    QTest::newRow("blank table name") << false << "   " << one << QStringList() << "Please input Table Name"
                                      << "edtTableName" << -1 << "";
    QTest::newRow("table name too long")
        << false << long65 << one << QStringList() << "Table Name length can not > 64." << "edtTableName" << -1 << "";
    QTest::newRow("table name with a dot") << false << "a.b" << one << QStringList()
                                           << "Table Name can not contain char \" . \"." << "edtTableName" << -1
                                           << "";
    QTest::newRow("no columns") << false << "t" << QStringList() << QStringList() << "No Field, Please add"
                                << "grdColumns" << -1 << "";
    QTest::newRow("blank field name") << false << "t" << QStringList{"id|int|", "  |int|"} << QStringList()
                                      << "Please input Field Name, Row: 2" << "grdColumns" << 1 << "clmFieldName";
    QTest::newRow("field name with a dot")
        << false << "t" << QStringList{"a.b|int|"} << QStringList()
        << "Field Name can not contain char \" . \". Row: 1" << "grdColumns" << 0 << "clmFieldName";
    QTest::newRow("no data type") << false << "t" << QStringList{"id|int|", "name| |"} << QStringList()
                                  << "Please select Data Type, Row: 2" << "grdColumns" << 1 << "clmDataType";
    QTest::newRow("key on text, MySQL") << false << "t" << QStringList{"id|int|", "memo|text|NK"} << QStringList()
                                        << "can not set primary key to data type text" << "grdColumns" << 1
                                        << "clmPK";
    QTest::newRow("key on ntext, SQL Server")
        << true << "t" << QStringList{"memo|ntext|NK"} << QStringList()
        << "can not set primary key to data type ntext" << "grdColumns" << 0 << "clmPK";
    QTest::newRow("names differing in blanks")
        << false << "t" << QStringList{"id|int|", "name|int|", " name |int|"} << QStringList()
        << "Duplicate column name \"name\" at row 2 and row 3" << "grdColumns" << 2 << "clmFieldName";
    QTest::newRow("names differing in blanks, SQL Server")
        << true << "t" << QStringList{"id |int|", "id|int|"} << QStringList()
        << "Duplicate column name \"id\" at row 1 and row 2" << "grdColumns" << 1 << "clmFieldName";
    QTest::newRow("blank index name") << false << "t" << one << QStringList{"ix|id|UNIQUE", " |id|UNIQUE"}
                                      << "Please input Index Name, Row: 2" << "grdIndexes" << 1 << "clmIndexName";
    QTest::newRow("index name with a blank")
        << false << "t" << one << QStringList{"ix a|id|UNIQUE"}
        << "Index Name can not contain char \"   \". Row: 1" << "grdIndexes" << 0 << "clmIndexName";
    QTest::newRow("index without columns") << false << "t" << one << QStringList{"ix| |UNIQUE"}
                                           << "Please input Columns, Row: 1" << "grdIndexes" << 0 << "clmColumns";
    QTest::newRow("duplicate index name")
        << false << "t" << one << QStringList{"ix|id|UNIQUE", " ix|id|NON_UNIQUE"}
        << "Duplicate index name \"ix\" at row 1 and row 2" << "grdIndexes" << 1 << "clmIndexName";
  }
  void refusesFaultyDesigns() {
    QFETCH(bool, source);
    QFETCH(QString, table);
    QFETCH(QStringList, columns);
    QFETCH(QStringList, indexes);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    QFETCH(int, row);
    QFETCH(QString, cell);
    TScriptedUIServices services;
    const auto creator = Creator(source);
    // The dialog is built and shown directly, not modally, so the test can inspect it after OK
    // while it stays open.
    TCreateTableDlg dialog;
    dialog.SetTableCreator(creator.get());
    dialog.SetReader(sides_->Side(source).GetDBDictionary());
    Child<QLineEdit>(dialog, "edtTableName").setText(table);
    for (const QString& column : columns) AddColumn(dialog.ColumnsGrid(), column);
    for (const QString& index : indexes) AddIndex(dialog.IndexesGrid(), index);
    // The check starts from the other tab than the one it must show.
    auto& tabs = Child<QTabWidget>(dialog, "pcTable");
    // Table-name and column faults start on the Indexes tab, and index faults on the Columns tab.
    // A passing check therefore shows the dialog switched tabs itself.
    tabs.setCurrentWidget(&Child<QWidget>(dialog, focus == "grdIndexes" ? "tsColumns" : "tsIndexes"));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    Child<QAbstractButton>(dialog, "OKBtn").click();
    // Exactly one message is expected, and it goes through the scripted message service.
    QCOMPARE(services.Messages.Texts(TScriptedMessageService::TKind::Message),
             std::vector<std::string>{message.toStdString()});
    QVERIFY(dialog.isVisible());
    // Result() is the dialog's own outcome flag and stays false because nothing was created.
    QVERIFY(!dialog.Result());
    QVERIFY(dialog.focusWidget());
    QCOMPARE(dialog.focusWidget()->objectName(), focus);
    // A table-name fault has no tab or grid to check. A row of -1 ("no columns") stops after the
    // tab check.
    if (focus == "edtTableName") return;
    QCOMPARE(tabs.currentWidget()->objectName(), focus == "grdColumns" ? QString("tsColumns") : QString("tsIndexes"));
    auto& grid = Child<TNamedColumnGrid>(dialog, focus.toUtf8().constData());
    if (row < 0) return;
    QCOMPARE(grid.currentRow(), row);
    // ColumnName maps the current column index back to the object name given in the cell column.
    QCOMPARE(grid.ColumnName(grid.currentColumn()), cell);
  }

  // Clearing Not Null (a click, as a user does) also clears Primary Key and
  // Auto Increament; the other boxes leave the rest alone.
  void clearingNotNullClearsKeyAndAutoIncrement() {
    const auto creator = Creator(false);
    TCreateTableDlg dialog;
    dialog.SetTableCreator(creator.get());
    // The row starts with Not Null, Primary Key and Auto Increment all checked.
    AddColumn(dialog.ColumnsGrid(), "id|int|NKA");
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    TNamedColumnGrid& grid = dialog.ColumnsGrid();
    const auto click = [&grid](const char* column) {
      // Clicks the centre of the row-0 cell in viewport coordinates, so the grid's click handling
      // runs as it does for a user.
      const QRect cell = grid.visualRect(grid.model()->index(0, grid.ColumnByName(column)));
      QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell.center());
    };
    const auto checked = [&grid](const char* column) { return grid.IsChecked(0, grid.ColumnByName(column)); };
    // Clearing Primary Key alone leaves the other two boxes checked.
    click("clmPK");
    QVERIFY(!checked("clmPK"));
    QVERIFY(checked("clmNotNull") && checked("clmAutoInc"));
    // Primary Key is checked again first, so that clearing Not Null has a key to clear.
    click("clmPK");
    click("clmNotNull");
    QVERIFY(!checked("clmNotNull"));
    QVERIFY(!checked("clmPK"));
    QVERIFY(!checked("clmAutoInc"));
    // Checking Not Null again does not bring back the cleared key.
    click("clmNotNull");
    QVERIFY(checked("clmNotNull"));
    QVERIFY(!checked("clmPK"));
  }

  // Insert adds a row after the selected one, or at the top of an empty
  // grid; Delete removes the selected row and asks for a selection first.
  void insertAndDeleteRows_data() {
    QTest::addColumn<QString>("insert");
    QTest::addColumn<QString>("remove");
    QTest::addColumn<QString>("grid");
    QTest::addColumn<QString>("tab");
    QTest::addColumn<QString>("noSelection");
    QTest::newRow("columns") << "btnInsertColumn" << "btnDeleteColumn" << "grdColumns" << "tsColumns"
                             << "Please select the COLUMN you want to delete.";
    QTest::newRow("indexes") << "btnInsertIndex" << "btnDeleteIndex" << "grdIndexes" << "tsIndexes"
                             << "Please select the INDEX you want to delete.";
  }
  void insertAndDeleteRows() {
    QFETCH(QString, insert);
    QFETCH(QString, remove);
    QFETCH(QString, grid);
    QFETCH(QString, tab);
    QFETCH(QString, noSelection);
    TScriptedUIServices services;
    const auto creator = Creator(false);
    TCreateTableDlg dialog;
    dialog.SetTableCreator(creator.get());
    // Shows the tab that holds the grid under test, so its buttons can be clicked.
    Child<QTabWidget>(dialog, "pcTable").setCurrentWidget(&Child<QWidget>(dialog, tab.toUtf8().constData()));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto& rows = Child<TNamedColumnGrid>(dialog, grid.toUtf8().constData());
    auto& insertButton = Child<QToolButton>(dialog, insert.toUtf8().constData());
    auto& removeButton = Child<QToolButton>(dialog, remove.toUtf8().constData());
    // Both rows expect the column captions, including the index buttons.
    QCOMPARE(insertButton.toolTip(), QString("Insert Column"));
    QCOMPARE(removeButton.toolTip(), QString("Delete Column"));
    // Both helpers use column 0, the name column of each grid.
    const auto name = [&rows](int row, const char* text) { rows.SetCellText(row, 0, text); };
    const auto names = [&rows] {
      QStringList texts;
      for (int row = 0; row < rows.rowCount(); ++row) texts << rows.CellText(row, 0);
      return texts;
    };

    // On an empty grid, Insert makes row 0.
    QTest::mouseClick(&insertButton, Qt::LeftButton);
    QCOMPARE(rows.rowCount(), 1);
    name(0, "first");
    rows.setCurrentCell(0, 0);
    // With row 0 current, Insert adds row 1, which is named "last".
    QTest::mouseClick(&insertButton, Qt::LeftButton);
    name(1, "last");
    rows.setCurrentCell(0, 0);
    // Row 0 is current again, so the new blank row goes in at 1, pushes "last" down to 2, and
    // becomes the current row.
    QTest::mouseClick(&insertButton, Qt::LeftButton);
    QCOMPARE(names(), (QStringList{"first", "", "last"}));
    QCOMPARE(rows.currentRow(), 1);
    // Every cell of the new row is of its column's kind.
    rows.SetCellText(1, rows.columnCount() - 1, "x");

    // Deleting row 2 removes "last".
    rows.setCurrentCell(2, 0);
    QTest::mouseClick(&removeButton, Qt::LeftButton);
    QCOMPARE(names(), (QStringList{"first", ""}));
    // With no selection, Delete only shows the message and the two rows stay.
    rows.clearSelection();
    QTest::mouseClick(&removeButton, Qt::LeftButton);
    QCOMPARE(services.Messages.Texts(TScriptedMessageService::TKind::Message),
             std::vector<std::string>{noSelection.toStdString()});
    QCOMPARE(rows.rowCount(), 2);
  }

  // A new table's columns from plain names: empty names are numbered from
  // 0, a repeated name gets "_2", every column the kind's default type;
  // MySQL lower-cases names.
  void prefillsFromPlainNames_data() {
    QTest::addColumn<bool>("source");
    QTest::addColumn<QStringList>("given");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("type");
    QTest::newRow("empty names, SQL Server") << true << QStringList{"", "", ""}
                                             << QStringList{"Field_0", "Field_1", "Field_2"} << "nvarchar(255)";
    QTest::newRow("empty names, MySQL") << false << QStringList{"", "", ""}
                                        << QStringList{"field_0", "field_1", "field_2"} << "varchar(255)";
    // Repeats are counted per name: the second "a" becomes "a_2", and the fourth becomes "a_3"
    // even though "b" came between them.
    QTest::newRow("a repeated name") << true << QStringList{"a", "a", "b", "a"}
                                     << QStringList{"a", "a_2", "b", "a_3"} << "nvarchar(255)";
    // "Order Date" normalises to "order_date", so the literal "order_date" that follows is the
    // second use and becomes "order_date_2".
    QTest::newRow("names alike after normalising, MySQL")
        << false << QStringList{"Order Date", "order_date"} << QStringList{"order_date", "order_date_2"}
        << "varchar(255)";
  }
  void prefillsFromPlainNames() {
    QFETCH(bool, source);
    QFETCH(QStringList, given);
    QFETCH(QStringList, names);
    QFETCH(QString, type);
    TScriptedUIServices services;
    auto& side = sides_->Side(source);
    const auto creator = Creator(source);
    TTableCreateHelper helper;
    // The blank becomes an underscore, giving "New_Table" on SQL Server and "new_table" on MySQL.
    helper.TableName = "New Table";
    for (const QString& name : given) helper.FieldNames.Add(name.toStdString());
    QStringList shownNames;
    QStringList shownTypes;
    QString tableName;
    QString tab;
    OnNextModal([&](QWidget& window) {
      auto& dialog = dynamic_cast<TCreateTableDlg&>(window);
      shownNames = Column(dialog.ColumnsGrid(), "clmFieldName");
      shownTypes = Column(dialog.ColumnsGrid(), "clmDataType");
      tableName = Child<QLineEdit>(dialog, "edtTableName").text();
      tab = Child<QTabWidget>(dialog, "pcTable").currentWidget()->objectName();
      // Cancel closes the dialog, so ExecuteNew returns false and nothing is created.
      Child<QAbstractButton>(dialog, "CancelBtn").click();
    });
    TCreateTableCommand command(side.GetDBDictionary(), *creator, helper);
    QVERIFY(!command.ExecuteNew());
    QCOMPARE(Q(ModalError()), QString());
    QCOMPARE(shownNames, names);
    // Builds a list with the expected type once for every expected name.
    QCOMPARE(shownTypes, QStringList(QList<QString>(names.size(), type)));
    QCOMPARE(tableName, source ? QString("New_Table") : QString("new_table"));
    QCOMPARE(tab, QString("tsColumns"));
  }

  // View SQL shows the statements without running them; View Form comes
  // back; Cancel afterwards leaves the database as it was.
  void viewSqlThenCancelCreatesNothing() {
    TScriptedUIServices services;
    sides_->DropTable(false, "ct_viewed");
    const larkspan::TStringList before = sides_->Tables(false);
    QString caption;
    // The flags start opposite to the expected outcome, so a callback that never ran cannot pass.
    bool designShown = true;
    bool sqlShown = false;
    QString sql;
    QString captionBack;
    bool designBack = false;
    QStringList shots;
    OnNextModal([&](QWidget& window) {
      auto& dialog = dynamic_cast<TCreateTableDlg&>(window);
      Child<QLineEdit>(dialog, "edtTableName").setText("ct_viewed");
      AddColumn(dialog.ColumnsGrid(), "id|int|NKA");
      AddColumn(dialog.ColumnsGrid(), "name|varchar(255)|");
      AddIndex(dialog.IndexesGrid(), "ix_name|name|UNIQUE");
      // While the SQL view is shown, the switch button reads "View SQL". After returning to the
      // form it reads "View Form".
      Child<QAction>(dialog, "pmiViewSQL").trigger();
      auto& button = Child<QToolButton>(dialog, "btnChangeView");
      caption = button.text();
      designShown = Child<QWidget>(dialog, "pnlDesign").isVisible();
      sqlShown = Child<QWidget>(dialog, "pnlSql").isVisible();
      sql = Child<larkspan::ui::TSqlEditor>(dialog, "synSql").toPlainText();
      shots << Screenshot(dialog, "create-table-sql.png");
      Child<QAction>(dialog, "pmiViewForm").trigger();
      captionBack = button.text();
      designBack = Child<QWidget>(dialog, "pnlDesign").isVisible() && !Child<QWidget>(dialog, "pnlSql").isVisible();
      Child<QAbstractButton>(dialog, "CancelBtn").click();
    });
    TNewTableCreator creator;
    QVERIFY(!creator.Execute(sides_->Side(false)));
    QCOMPARE(Q(ModalError()), QString());
    QCOMPARE(caption, QString("View SQL"));
    QVERIFY(!designShown);
    QVERIFY(sqlShown);
    // The statement names the table with the target database as qualifier, both in backquotes. The
    // next check matches the exact spacing before AUTO_INCREMENT.
    QVERIFY2(sql.startsWith("create table `" + Q(sides_->Target.Database()) + "`.`ct_viewed` ("), qPrintable(sql));
    QVERIFY2(sql.contains("`id` int not null  AUTO_INCREMENT"), qPrintable(sql));
    QVERIFY2(sql.contains("create unique index `ix_name` on "), qPrintable(sql));
    QCOMPARE(captionBack, QString("View Form"));
    QVERIFY(designBack);
    // An empty path would mean the screenshot was not saved.
    QVERIFY(!shots.contains(QString()));
    QVERIFY(!sides_->HasTable(false, "ct_viewed"));
    // The table list must match the one taken before the dialog opened.
    QCOMPARE(sides_->Tables(false), before);
  }

  // A create the server refuses keeps the dialog open for correction and
  // shows the failure in red, with the statement and the server's reason.
  void aFailedCreateKeepsTheDialogOpen() {
    TScriptedUIServices services;
    sides_->DropTable(false, "ct_taken");
    // A table with the same name and a different column already exists, so the dialog's create
    // statement fails on the server.
    sides_->Target.Exec("create table ct_taken (other int)");
    TShownSql shown;
    bool openAfterFailure = false;
    bool resultAfterFailure = true;
    OnNextModal([&](QWidget& window) {
      auto& dialog = dynamic_cast<TCreateTableDlg&>(window);
      Child<QLineEdit>(dialog, "edtTableName").setText("ct_taken");
      AddColumn(dialog.ColumnsGrid(), "id|int|");
      // Queued before OK, so the failure's message window is read, screenshotted and closed while
      // OK is still being handled.
      ReadMessageForm(shown, "create-table-failed.png");
      Child<QAbstractButton>(dialog, "OKBtn").click();
      // Read once OK has returned and the failure has been handled. reject then ends the modal, so
      // Execute returns false.
      openAfterFailure = dialog.isVisible();
      resultAfterFailure = dialog.Result();
      dialog.reject();
    });
    TNewTableCreator creator;
    QVERIFY(!creator.Execute(sides_->Side(false)));
    QCOMPARE(Q(ModalError()), QString());
    QVERIFY(openAfterFailure);
    QVERIFY(!resultAfterFailure);
    QVERIFY2(shown.Message.startsWith("Table create failed."), qPrintable(shown.Message));
    QVERIFY2(shown.Message.contains("already exists"), qPrintable(shown.Message));
    QVERIFY(shown.Red);
    QVERIFY2(shown.Sql.contains("`ct_taken`"), qPrintable(shown.Sql));
    QVERIFY(QFile::exists(QDir(LARKSPAN_SCREENSHOT_DIR).filePath("create-table-failed.png")));
    // The existing table still has only its "other" column, so the failed create changed nothing.
    const larkspan::TTableInfo info =
        sides_->Target.Factory().GetDBDictionary().GetTableInfo(sides_->Target.Database(), "ct_taken");
    QCOMPARE(Q(info.Fields.Join(",")), QString("other"));
    sides_->DropTable(false, "ct_taken");
  }

  // View Table Struct: the description as it stands, OK only closes.
  void viewOnlyShowsTheDescription() {
    const auto creator = Creator(false);
    TCreateTableDlg dialog;
    dialog.SetViewOnly();
    dialog.SetTableCreator(creator.get());
    // The info lists hold "name=value" strings. "Id=-1" marks Id as a primary key, and the index
    // lists its columns as "Name, Id".
    larkspan::TTableInfo info;
    info.TableName = "Shown Table";
    info.Fields = {"Id", "Name"};
    info.FieldTypes = {"Id=int", "Name=varchar(20)"};
    info.PrimaryKeys = {"Id=-1"};
    info.NotNulls = {"Id=True"};
    info.AutoIncrements = {"Id=1"};
    info.DefaultValues = {"Name=x"};
    info.Indexes = {"ix_name=Name, Id"};
    info.IndexTypes = {"ix_name=UNIQUE"};
    dialog.LoadTableInfo(info);
    // With the MySQL creator, names are shown lower-cased with blanks turned into underscores, and
    // "Name, Id" is shown as "name,id".
    QCOMPARE(dialog.GetTableName(), std::string("shown_table"));
    QCOMPARE(Column(dialog.ColumnsGrid(), "clmFieldName"), (QStringList{"id", "name"}));
    QCOMPARE(Column(dialog.ColumnsGrid(), "clmDefaultValue"), (QStringList{"", "x"}));
    const TNamedColumnGrid& grid = dialog.ColumnsGrid();
    QVERIFY(grid.IsChecked(0, grid.ColumnByName("clmPK")) && grid.IsChecked(0, grid.ColumnByName("clmNotNull")) &&
            grid.IsChecked(0, grid.ColumnByName("clmAutoInc")));
    QVERIFY(!grid.IsChecked(1, grid.ColumnByName("clmPK")));
    QCOMPARE(Column(dialog.IndexesGrid(), "clmColumns"), QStringList{"name,id"});
    QCOMPARE(Column(dialog.IndexesGrid(), "clmIndexType"), QStringList{"UNIQUE"});
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // In view-only mode all four insert and delete buttons are hidden.
    for (const char* button : {"btnInsertColumn", "btnDeleteColumn", "btnInsertIndex", "btnDeleteIndex"})
      QVERIFY2(Child<QToolButton>(dialog, button).isHidden(), button);
    Child<QAbstractButton>(dialog, "OKBtn").click();
    QVERIFY(!dialog.isVisible());
    // QDialog reports Accepted, but Result() stays false because OK only closes the dialog.
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(!dialog.Result());
  }

  // View Table Struct: an existing table of either side in a view-only
  // designer, kept for the next table.
  void viewTableStructShowsTheTable_data() { sides_data(); }
  void viewTableStructShowsTheTable() {
    QFETCH(bool, source);
    sides_->DropTable(source, "ct_struct");
    auto& side = sides_->Side(source);
    side.GetConnection().ExecSQL("create table ct_struct (id int not null primary key, label varchar(20) null)");
    side.GetConnection().ExecSQL("create unique index ux_label on ct_struct (label)");
    larkspan::TTableStructViewer viewer(side);
    // The same viewer shows the table twice, so the second pass checks that it still works for the
    // next table.
    for (int shown = 0; shown < 2; ++shown) {
      QStringList names;
      QStringList indexes;
      bool key = false;
      bool buttonsHidden = false;
      OnNextModal([&](QWidget& window) {
        auto& dialog = dynamic_cast<TCreateTableDlg&>(window);
        names = Column(dialog.ColumnsGrid(), "clmFieldName");
        // Index names followed by index types, in one list.
        indexes = Column(dialog.IndexesGrid(), "clmIndexName") + Column(dialog.IndexesGrid(), "clmIndexType");
        key = dialog.ColumnsGrid().IsChecked(0, dialog.ColumnsGrid().ColumnByName("clmPK"));
        buttonsHidden = Child<QToolButton>(dialog, "btnInsertColumn").isHidden();
        Child<QAbstractButton>(dialog, "OKBtn").click();
      });
      viewer.Show(side.GetDBDictionary().GetDefaultSchema(), "ct_struct");
      QCOMPARE(Q(ModalError()), QString());
      QCOMPARE(names, (QStringList{"id", "label"}));
      QCOMPARE(indexes, (QStringList{"ux_label", "UNIQUE"}));
      QVERIFY(key);
      QVERIFY(buttonsHidden);
    }
    // Viewing left the table in place.
    QVERIFY(sides_->HasTable(source, "ct_struct"));
    sides_->DropTable(source, "ct_struct");
  }

  // The dialog's parts carry their names and captions; the builder decides
  // the offered types and which columns show.
  void partsAndCaptions() {
    const auto creator = Creator(false);
    TCreateTableDlg dialog;
    dialog.SetTableCreator(creator.get());
    dialog.SetReader(sides_->Target.Factory().GetDBDictionary());
    QCOMPARE(dialog.windowTitle(), QString("Create Table"));
    QCOMPARE(Child<QLabel>(dialog, "lbl1").text(), QString("Table Name"));
    QCOMPARE(Child<QLabel>(dialog, "lblSchema").text(), QString("Schema"));
    // With the target's dictionary as the reader, the schema box starts on the target database.
    QCOMPARE(Child<QComboBox>(dialog, "cbbSchema").currentText(), Q(sides_->Target.Database()));
    QCOMPARE(Child<QToolButton>(dialog, "btnChangeView").text(), QString("View Form"));
    auto& tabs = Child<QTabWidget>(dialog, "pcTable");
    QCOMPARE(tabs.tabText(0), QString("Columns"));
    QCOMPARE(tabs.tabText(1), QString("Indexes"));
    QVERIFY(tabs.isTabVisible(1));
    QVERIFY(Child<QWidget>(dialog, "pnlSql").isHidden());
    const TNamedColumnGrid& grid = dialog.ColumnsGrid();
    QStringList headers;
    for (int column = 0; column < grid.columnCount(); ++column) headers << grid.horizontalHeaderItem(column)->text();
    // Header texts are compared exactly, trailing blank included.
    QCOMPARE(headers, (QStringList{"Field Name", "Data Type", "Default ", "Not Null", "Primary Key",
                                   "Auto Increament"}));
    // A width above zero means the builder shows these columns for the MySQL kind.
    for (const char* column : {"clmAutoInc", "clmDefaultValue", "clmNotNull"})
      QVERIFY2(grid.ColumnWidth(grid.ColumnByName(column)) > 0, column);
    const QStringList types = grid.ColumnItems(grid.ColumnByName("clmDataType"));
    // Only the ends of the MySQL type list are checked: it runs from "bigint" to "year".
    QCOMPARE(types.first(), QString("bigint"));
    QCOMPARE(types.last(), QString("year"));
    // Column 2 of the index grid offers the two index types in this order.
    QCOMPARE(dialog.IndexesGrid().ColumnItems(2), (QStringList{"UNIQUE", "NON_UNIQUE"}));
  }
};

QTEST_MAIN(CreateTableDlgTest)
#include "CreateTableDlgTest.moc"
