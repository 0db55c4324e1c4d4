/*
 * Tests the target pages of the conversion wizard against real source and target databases: the
 * one-table page with its field grid, the classes the registry builds for each session kind, the
 * map fields dialog and the many-to-many schema page. main creates the tables on both sides and
 * initialises a session object factory. It then publishes the factory through gRegistry and the
 * global store and registers the framework, destination and placeholder area classes, and only
 * after that runs each test class in turn. Each case builds a TTargetPage with a new session, and
 * messages go to a TScriptedUIServices that records them. The expected column names and orders
 * follow from the tables CreateTables makes.
 */
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>

#include "app/UUnitInit.h"
#include "common/TempFolder.h"
#include "common/TestSourceSide.h"
#include "common/TestTargetSide.h"
#include "convert/options/UNItemDestSetOptions.h"
#include "convert/options/USchemaContainOptions.h"
#include "convert/session/UConvertGlobalStore.h"
#include "db/UDBGlobalStore.h"
#include "ui/framework/UDestTableCreatorFactory.h"
#include "ui/framework/UUIClassInit.h"
#include "ui/services/UUIServices.h"
#include "ui/widgets/TNamedColumnGrid.h"
#include "ui/wizard/dest/DestPageFixture.h"
#include "ui/wizard/dest/UDestClassInit.h"
#include "ui/wizard/dest/UFieldMapView.h"
#include "ui/wizard/dest/UMapFieldsDlg.h"
#include "ui/wizard/dest/URadioGroup.h"
#include "ui/wizard/dest/UTableFieldMapController.h"

namespace larkspan::test {
namespace {

// Set by main before any test class runs. Every TTargetPage here is built from it.
TConvertSessionObjectFactory* gRegistry = nullptr;
// The target side's database name. The page shows it as the default schema, and table names in
// statements are qualified with it.
std::string gDatabase;

using TMessages = std::vector<std::string>;

// Collects one grid column's cell texts from top to bottom, so a whole column can be compared as a
// list.
QStringList Column(const ui::TNamedColumnGrid& grid, int column) {
  QStringList cells;
  for (int row = 0; row < grid.rowCount(); ++row) cells << grid.CellText(row, column);
  return cells;
}

// Reads the checkbox in column 0 of each row, which is the Include column of the field grid.
QList<bool> Included(const ui::TNamedColumnGrid& grid) {
  QList<bool> included;
  for (int row = 0; row < grid.rowCount(); ++row) included << grid.IsChecked(row, 0);
  return included;
}

QStringList Items(const QComboBox& combo) {
  QStringList items;
  for (int i = 0; i < combo.count(); ++i) items << combo.itemText(i);
  return items;
}

// A dynamic_cast to a reference throws std::bad_cast if the field map controller has another
// class.
TTableFieldMapController& FieldMap(const TTargetPage& page) {
  return dynamic_cast<TTableFieldMapController&>(page.Configuration->FieldMapController());
}

// Shows the widget, creates LARKSPAN_SCREENSHOT_DIR if needed and saves a grab of the widget
// there. An empty path means the window was never exposed or the save failed.
QString SaveScreenshot(QWidget& widget, const char* name) {
  widget.show();
  if (!QTest::qWaitForWindowExposed(&widget)) return {};
  QDir().mkpath(LARKSPAN_SCREENSHOT_DIR);
  const QString path = QDir(LARKSPAN_SCREENSHOT_DIR).filePath(name);
  return widget.grab().save(path) ? path : QString();
}

// Creates the table on the target when the page asks, as the table
// designer does when the user presses its create button.
class TMariaDbTableCreator : public IDestTableCreator {
public:
  // Static, so a case can set the outcome before the page makes its own instance through the
  // factory. When false, Execute creates nothing and returns false.
  static inline bool Creates = true;
  // Schema and Source record what the page handed over, so the case can check them afterwards.
  static inline std::string Schema;
  static inline TSourceOptions* Source = nullptr;

  void SetSchema(const std::string& schema) override { Schema = schema; }
  void SetSourceOptions(TSourceOptions* options) override { Source = options; }
  bool Execute(QWidget*) override {
    // Runs on the target connection and backquotes the schema and table name.
    if (!Creates) return false;
    TDBGlobalStore::TargetDBObjectFactory()->GetConnection().ExecSQL(
        "create table `" + Schema + "`.`wzd_dest_created` (id int not null primary key, name varchar(20))");
    return true;
  }
  std::string GetCreatedTableName() const override { return "wzd_dest_created"; }
};

}  // namespace

// The one-table target page: schema, table, load type, update key and the
// field grid, bound to a "TableToTable" session.
class TargetTablePageTest : public QObject {
  Q_OBJECT

  std::unique_ptr<TTargetPage> page_;
  // Replaces the UI services for the whole case, so every message the page shows is recorded
  // instead of displayed.
  std::unique_ptr<TScriptedUIServices> services_;

  ui::TNamedColumnGrid& Grid() const { return *page_->Control<ui::TNamedColumnGrid>("grdFields"); }
  QComboBox& Combo(const char* name) const { return *page_->Control<QComboBox>(name); }

private slots:
  void init() {
    services_ = std::make_unique<TScriptedUIServices>();
    // Each case gets a new session and page, so combo choices and grid edits do not carry over
    // from one case to the next.
    page_ = std::make_unique<TTargetPage>(*gRegistry, "TableToTable");
  }
  void cleanup() {
    // The page goes first, while the scripted services still exist.
    page_.reset();
    services_.reset();
  }

  void startsWithTheDefaultSchemaAndAppend() {
    // With no session loaded, the schema combo shows the target database. The load type starts at
    // Append, which keeps the update key label and combo hidden.
    QCOMPARE(Combo("cbbDestSchema").currentText().toStdString(), gDatabase);
    QVERIFY(Items(Combo("cbbDestTable")).contains("wzd_dest_orders"));
    QCOMPARE(Combo("cbbLoadType").currentText(), QString("Append"));
    QVERIFY(page_->Control<QLabel>("lblUpdateKey")->isHidden());
    QVERIFY(Combo("cbbUpdateKey").isHidden());
    QCOMPARE(page_->Control<QToolButton>("btnNewTable")->toolTip(), QString("Create New Table"));
    QCOMPARE(page_->Control<QToolButton>("btnRefreshTables")->toolTip(), QString("Refresh Tables"));
  }

  void newSourceChoosesTheTableOfItsNameAndMapsTheFields() {
    page_->ChooseSource("wzd_dest_orders");
    QCOMPARE(Combo("cbbDestTable").currentText(), QString("wzd_dest_orders"));
    QCOMPARE(page_->Dest().TableOptions().Table, std::string("wzd_dest_orders"));
    // Column 1 holds the source columns and column 2 the mapped target fields. order.date has no
    // target field of that name and is matched to order_date by its sanitized name.
    QCOMPARE(Column(Grid(), 1), (QStringList{"id", "order.date", "name"}));
    QCOMPARE(Column(Grid(), 2), (QStringList{"id", "order_date", "name"}));
    QCOMPARE(Included(Grid()), (QList<bool>{true, true, true}));
    // The format column offers the target's formats; the date field got one.
    auto& view = FieldMap(*page_).MapView();
    QVERIFY(view.FormatColumnShown());
    QVERIFY(!Grid().ColumnItems(3).isEmpty());
    // The int id row gets no format, while the datetime row gets one.
    QCOMPARE(Grid().CellText(0, 3), QString());
    const QString format = Grid().CellText(1, 3);
    QVERIFY(!format.isEmpty());
    // Choosing a field in a row suggests its format and is saved at once.
    Grid().SetCellText(1, 3, "");
    Grid().SetCellText(1, 2, "");
    // The field is set on the grid item itself, as an edit in the grid would do, not through
    // SetCellText. The format cleared just before must come back from this choice.
    Grid().item(1, 2)->setText("order_date");
    QCOMPARE(Grid().CellText(1, 3), format);
    // The choice is already in the destination options, with no save call in between.
    QCOMPARE(page_->Dest().FieldNames(), (TStringList{"id", "order_date", "name"}));
    // Next checks the destination, then the field map, and neither shows a message.
    QVERIFY(page_->Next());
    QVERIFY(services_->Messages.Shown.empty());
  }

  void updateKeyShowsForUpdateAndUpsert_data() {
    QTest::addColumn<QString>("loadType");
    QTest::addColumn<bool>("shown");
    QTest::newRow("Append") << "Append" << false;
    QTest::newRow("Replace") << "Replace" << false;
    QTest::newRow("Update") << "Update" << true;
    QTest::newRow("Upsert") << "Upsert" << true;
  }
  void updateKeyShowsForUpdateAndUpsert() {
    QFETCH(QString, loadType);
    QFETCH(bool, shown);
    // Setting Update first means even the Append and Replace rows pass through a change that has
    // to hide the key again.
    Combo("cbbLoadType").setCurrentText("Update");
    Combo("cbbLoadType").setCurrentText(loadType);
    QCOMPARE(!page_->Control<QLabel>("lblUpdateKey")->isHidden(), shown);
    QCOMPARE(!Combo("cbbUpdateKey").isHidden(), shown);
    // The chosen text is stored in the destination options unchanged.
    QCOMPARE(QString::fromStdString(page_->Dest().TableOptions().LoadType), loadType);
  }

  void updateKeysListUniqueColumnsFirst() {
    page_->ChooseSource("wzd_dest_orders");
    // id, the primary key, and code, the unique column, come first. The other target columns
    // follow in table order: order_date, name, note.
    QCOMPARE(Items(Combo("cbbUpdateKey")), (QStringList{"id", "code", "order_date", "name", "note"}));
    // No update key is chosen in advance.
    QCOMPARE(Combo("cbbUpdateKey").currentIndex(), -1);
  }

  // Next with one entry wrong: the message, and the control (and row)
  // that gets the focus.
  void nextShowsWhatIsMissing_data() {
    // Indexes the list of edits in the test body. Each row applies exactly one edit.
    QTest::addColumn<int>("edit");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("row");
    QTest::newRow("no table") << 0 << "select table name" << "cbbDestTable" << -1;
    QTest::newRow("no load type") << 1 << "select load type" << "cbbLoadType" << -1;
    QTest::newRow("no update key") << 2 << "select update key" << "cbbUpdateKey" << -1;
    QTest::newRow("no field included") << 3 << "please select table fields." << "grdFields" << -1;
    // Clearing the field of grid row 1 gives the message for field #2, because messages count rows
    // from 1 and the grid counts from 0.
    QTest::newRow("row without field") << 4 << "please config field #2" << "grdFields" << 1;
    // Setting row 2 to id repeats row 0, so field #3 is reported against field #1, and the current
    // row moves to the later one.
    QTest::newRow("field twice") << 5 << "field #3 should not same as field #1 please change it." << "grdFields"
                                 << 2;
    // code is a target column that no source field maps to, so Next refuses. An empty focus name
    // skips the focus check.
    QTest::newRow("update key not mapped") << 6 << "Please check Update Key: code" << "" << -1;
    // Upsert keyed on id, which is mapped, passes with no message.
    QTest::newRow("update key mapped") << 7 << "" << "" << -1;
  }
  void nextShowsWhatIsMissing() {
    QFETCH(int, edit);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    QFETCH(int, row);
    page_->ChooseSource("wzd_dest_orders");
    page_->Page->show();
    // Waits until the page is the active window, because the focus checks below need one.
    QVERIFY(QTest::qWaitForWindowActive(page_->Page.get()));
    const std::vector<std::function<void()>> edits{
        [&] { Combo("cbbDestTable").setEditText("  "); },
        [&] { Combo("cbbLoadType").setCurrentIndex(-1); },
        [&] { Combo("cbbLoadType").setCurrentText("Update"); },
        [&] { QTest::mouseClick(page_->Control<QPushButton>("btnSelectNone"), Qt::LeftButton); },
        [&] { Grid().SetCellText(1, 2, ""); },
        [&] { Grid().SetCellText(2, 2, "id"); },
        [&] {
          Combo("cbbLoadType").setCurrentText("Update");
          Combo("cbbUpdateKey").setCurrentText("code");
        },
        [&] {
          Combo("cbbLoadType").setCurrentText("Upsert");
          Combo("cbbUpdateKey").setCurrentText("id");
        },
    };
    // Runs the single edit this row names. Next must succeed exactly when no message is expected,
    // and at most one message of that kind may appear.
    edits[static_cast<std::size_t>(edit)]();
    QCOMPARE(page_->Next(), message.isEmpty());
    QCOMPARE(services_->Messages.Texts(TScriptedMessageService::TKind::Message),
             message.isEmpty() ? TMessages{} : TMessages{message.toStdString()});
    // The focus name is looked up as a child control of the page.
    if (!focus.isEmpty()) QVERIFY(page_->Control<QWidget>(focus.toUtf8().constData())->hasFocus());
    if (row >= 0) QCOMPARE(Grid().currentRow(), row);
  }

  // A loaded session whose schema is gone: said, and nothing chosen in its
  // place, so Next stops on the schema.
  void missingSchemaOfALoadedSessionIsReported() {
    page_->Page->show();
    QVERIFY(QTest::qWaitForWindowActive(page_->Page.get()));
    // Sets the options as a loaded session would hold them, then loads them into the page.
    page_->Dest().SetSchema("wzd_no_such_schema");
    page_->Dest().TableOptions().Table = "wzd_dest_orders";
    page_->Configuration->DestSetController().LoadSessionOptions();
    QCOMPARE(services_->Messages.Texts(TScriptedMessageService::TKind::Message),
             TMessages{"Dest DB Schema: \"wzd_no_such_schema\" not exists."});
    // The missing schema is not replaced by another choice, and the combo is left with no current
    // item.
    QCOMPARE(Combo("cbbDestSchema").currentIndex(), -1);
    // Clears the message from loading, so the comparison below sees only what Next shows.
    services_->Messages.Shown.clear();
    QVERIFY(!page_->Next());
    QCOMPARE(services_->Messages.Texts(TScriptedMessageService::TKind::Message),
             TMessages{"choice or input schema name"});
    QVERIFY(Combo("cbbDestSchema").hasFocus());
  }

  void loadedSessionShowsItsDestination() {
    page_->Dest().SetSchema(gDatabase);
    page_->Dest().TableOptions().Table = "wzd_dest_orders";
    page_->Dest().TableOptions().LoadType = "Upsert";
    page_->Dest().TableOptions().UpdateKey = "code";
    // Loading Upsert also shows the update key pair, which the Append default keeps hidden.
    page_->Configuration->DestSetController().LoadSessionOptions();
    QVERIFY(services_->Messages.Shown.empty());
    QCOMPARE(Combo("cbbDestTable").currentText(), QString("wzd_dest_orders"));
    QCOMPARE(Combo("cbbLoadType").currentText(), QString("Upsert"));
    QCOMPARE(Combo("cbbUpdateKey").currentText(), QString("code"));
    QVERIFY(!Combo("cbbUpdateKey").isHidden());
  }

  void autoMapsByNameSanitizedNameOrPosition_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("dest");
    QTest::addColumn<QStringList>("fields");
    QTest::newRow("by name and by sanitized name")
        << "wzd_dest_orders" << "wzd_dest_orders" << QStringList{"id", "order_date", "name"};
    // a, b and x, y share no names, but both tables have two columns, so the fields map by
    // position.
    QTest::newRow("by position") << "wzd_dest_pair" << "wzd_dest_xy" << QStringList{"x", "y"};
    // Source pair has two columns and target orders has five. No names match and the counts
    // differ, so nothing maps and both rows stay empty.
    QTest::newRow("no name matches, counts differ") << "wzd_dest_pair" << "wzd_dest_orders" << QStringList{"", ""};
  }
  void autoMapsByNameSanitizedNameOrPosition() {
    QFETCH(QString, source);
    QFETCH(QString, dest);
    QFETCH(QStringList, fields);
    page_->ChooseSource(source.toStdString());
    Combo("cbbDestTable").setCurrentText(dest);
    // Changing the target table after the source was chosen maps the grid again.
    QCOMPARE(Column(Grid(), 2), fields);
    // Every row's NULLIF cell starts with the text NULL.
    QCOMPARE(Column(Grid(), 4), QStringList(fields.size(), "NULL"));
  }

  void nullIfColumnIsHidden_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("TableToTable") << "TableToTable";
    QTest::newRow("QueryToTable") << "QueryToTable";
    QTest::newRow("TableSetToTable") << "TableSetToTable";
  }
  void nullIfColumnIsHidden() {
    QFETCH(QString, kind);
    TTargetPage page(*gRegistry, kind.toStdString());
    auto& grid = *page.Control<ui::TNamedColumnGrid>("grdFields");
    // For each of these three kinds, the NULLIF column stays in the grid but has zero width.
    QCOMPARE(grid.ColumnWidth(grid.ColumnByName("clmNullIf")), 0);
    QVERIFY(grid.ColumnWidth(grid.ColumnByName("clmFieldName")) > 0);
  }

  void fieldMapTextRoundTrip() {
    page_->ChooseSource("wzd_dest_orders");
    Grid().SetChecked(2, 0, false);
    const std::string text = FieldMap(*page_).FieldMapText();
    // Each row holds the include flag, source, target field, format and a fifth part, and rows are
    // joined by |. The flag -1 means checked, so the unchecked third row starts with 0. The date
    // row's format is left out of the check.
    QVERIFY2(QString::fromStdString(text).startsWith("-1;id;id;;0|-1;order.date;order_date;"), text.c_str());
    QVERIFY2(QString::fromStdString(text).endsWith(";0|0;name;name;;0"), text.c_str());
    // Loads a different map first, so loading the saved text has to overwrite the grid rather than
    // find it unchanged.
    FieldMap(*page_).SetFieldMapText("-1;id;id;;0|0;order.date;;;0|-1;name;name;;0");
    FieldMap(*page_).SetFieldMapText(text);
    QCOMPARE(FieldMap(*page_).FieldMapText(), text);
  }

  void fieldMapTextReadsShortRows_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("readBack");
    QTest::newRow("three, four and five parts")
        << "-1;id;id|0;order.date;|-1;name;name;;-1" << "-1;id;id;;0|0;order.date;;;0|-1;name;name;;0";
    // The map read back has only the single row given, and its format part yyyy is kept.
    QTest::newRow("fewer rows than columns") << "-1;id;id;yyyy" << "-1;id;id;yyyy;0";
    // True and False, whatever their letter case here, read back as the flags -1 and 0.
    QTest::newRow("flag words") << "True;id;id;;False|false;name;;;0" << "-1;id;id;;0|0;name;;;0";
  }
  void fieldMapTextReadsShortRows() {
    QFETCH(QString, text);
    QFETCH(QString, readBack);
    page_->ChooseSource("wzd_dest_orders");
    FieldMap(*page_).SetFieldMapText(text.toStdString());
    QCOMPARE(QString::fromStdString(FieldMap(*page_).FieldMapText()), readBack);
  }

  void savedMapLoadsBack() {
    page_->ChooseSource("wzd_dest_orders");
    Grid().SetChecked(1, 0, false);
    page_->Configuration->FieldMapController().SaveSessionOptions();
    // Saving keeps only the included rows. The source column selection and the destination fields
    // both lose the order.date row.
    QCOMPARE(page_->Source().GetSelectedColumnNames(), (TStringList{"id", "name"}));
    QCOMPARE(page_->Dest().FieldNames(), (TStringList{"id", "name"}));
    FieldMap(*page_).SourceChanged();
    // The row that was left out comes back unchecked with no field, while its source column is
    // still listed.
    page_->Configuration->FieldMapController().LoadSessionOptions();
    // A row left out shows no field.
    QCOMPARE(FieldMap(*page_).FieldMapText(), std::string("-1;id;id;;0|0;order.date;;;0|-1;name;name;;0"));
  }

  // Rows take their fields from the stored map; with fewer fields than
  // rows the rows past them show no field.
  void loadsTheStoredMap_data() {
    QTest::addColumn<QStringList>("selection");  // position:name
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QList<bool>>("included");
    QTest::newRow("every column, a field each")
        << QStringList{} << QStringList{"id", "order_date", "name"} << QStringList{"id", "order_date", "name"}
        << QList<bool>{true, true, true};
    QTest::newRow("every column, fewer fields than rows")
        << QStringList{} << QStringList{"id", "order_date"} << QStringList{"id", "order_date", ""}
        << QList<bool>{true, true, true};
    // Selected columns 0 and 2 take the stored fields in order, note and then name. The unselected
    // middle row is unchecked and shows no field.
    QTest::newRow("first and last column") << QStringList{"0:id", "2:name"} << QStringList{"note", "name"}
                                           << QStringList{"note", "", "name"} << QList<bool>{true, false, true};
  }
  void loadsTheStoredMap() {
    QFETCH(QStringList, selection);
    QFETCH(QStringList, fields);
    QFETCH(QStringList, shown);
    QFETCH(QList<bool>, included);
    page_->ChooseSource("wzd_dest_orders");
    page_->Source().ClearSelectedColumns();
    for (const QString& entry : selection) {
      // Each entry splits at the colon: 2:name gives position 2 and the name name.
      page_->Source().AddSelectedColumn(entry.section(':', 0, 0).toInt(), entry.section(':', 1).toStdString());
    }
    page_->Dest().ClearFields();
    // Only the field name is filled, and the other parts stay empty.
    for (const QString& field : fields) page_->Dest().AddField({field.toStdString(), "", "", false});
    page_->Configuration->FieldMapController().LoadSessionOptions();
    QCOMPARE(Column(Grid(), 2), shown);
    QCOMPARE(Included(Grid()), included);
  }

  void createNewTableChoosesIt() {
    // Drops any table of this name left from an earlier run, so it cannot already be listed before
    // the click.
    TDBGlobalStore::TargetDBObjectFactory()->GetConnection().ExecSQL("drop table if exists wzd_dest_created");
    // The page gets its creator from this factory until Unregister at the end of the case.
    TDestTableCreatorFactory::Register([] { return std::make_unique<TMariaDbTableCreator>(); });
    page_->ChooseSource("wzd_dest_orders");

    TMariaDbTableCreator::Creates = false;
    // With Creates false, the click leaves both the table choice and the table list as they were.
    QTest::mouseClick(page_->Control<QToolButton>("btnNewTable"), Qt::LeftButton);
    QCOMPARE(Combo("cbbDestTable").currentText(), QString("wzd_dest_orders"));
    QVERIFY(!Items(Combo("cbbDestTable")).contains("wzd_dest_created"));

    TMariaDbTableCreator::Creates = true;
    QTest::mouseClick(page_->Control<QToolButton>("btnNewTable"), Qt::LeftButton);
    // Before Execute, the page handed its current schema and its source options to the creator.
    QCOMPARE(TMariaDbTableCreator::Schema, gDatabase);
    QVERIFY(TMariaDbTableCreator::Source == &page_->Source());
    QCOMPARE(Combo("cbbDestTable").currentText(), QString("wzd_dest_created"));
    QCOMPARE(page_->Dest().TableOptions().Table, std::string("wzd_dest_created"));
    // The created table has id and name but no date column, so the middle row maps to nothing.
    QCOMPARE(Column(Grid(), 2), (QStringList{"id", "", "name"}));
    // The update key list holds only the created table's columns: id, its primary key, and then
    // name.
    QCOMPARE(Items(Combo("cbbUpdateKey")), (QStringList{"id", "name"}));
    TDestTableCreatorFactory::Unregister();
  }

  void refreshKeepsTheChosenTable() {
    TDBGlobalStore::TargetDBObjectFactory()->GetConnection().ExecSQL("drop table if exists wzd_dest_later");
    page_->ChooseSource("wzd_dest_orders");
    // The table appears on the target only after the page was filled, so only the refresh button
    // can bring it into the list.
    TDBGlobalStore::TargetDBObjectFactory()->GetConnection().ExecSQL("create table wzd_dest_later (id int)");
    QTest::mouseClick(page_->Control<QToolButton>("btnRefreshTables"), Qt::LeftButton);
    QVERIFY(Items(Combo("cbbDestTable")).contains("wzd_dest_later"));
    // Refreshing keeps the table that was already chosen.
    QCOMPARE(Combo("cbbDestTable").currentText(), QString("wzd_dest_orders"));
  }

  void viewResultShowsTheTableOverTheWizard() {
    // Resets the static notes that every TNotingSqlWindow shares.
    TNotingSqlWindow::Notes() = {};
    TDBObjectFactory* side = nullptr;
    // The registered factory records which side's object factory the page passes in and returns a
    // window that closes itself once shown.
    TSqlWindowRegistry::Register([&side](TDBObjectFactory& given, QWidget* parent) -> QWidget* {
      side = &given;
      return new TNotingSqlWindow(parent);
    });
    page_->ChooseSource("wzd_dest_orders");
    page_->Configuration->ViewResult();
    // The result is read through the target side's object factory.
    QCOMPARE(side, TDBGlobalStore::TargetDBObjectFactory());
    // The statement selects the whole chosen table, with schema and table name backquoted.
    QCOMPARE(TNotingSqlWindow::Notes().Statements, TMessages{"select * from `" + gDatabase + "`.`wzd_dest_orders`"});
    QVERIFY(TNotingSqlWindow::Notes().Shown);
    // The window was shown as an application-modal, top-level window with no parent widget.
    QVERIFY(TNotingSqlWindow::Notes().Modal);
    QVERIFY(TNotingSqlWindow::Notes().TopLevel);
    TSqlWindowRegistry::Unregister();
  }

  void screenshotOfTheFilledPage() {
    page_->ChooseSource("wzd_dest_orders");
    Combo("cbbLoadType").setCurrentText("Upsert");
    Combo("cbbUpdateKey").setCurrentText("id");
    // The page is saved as a picture after being filled with Upsert and the key id.
    const QString path = SaveScreenshot(*page_->Page, "set-table.png");
    QVERIFY(!path.isEmpty());
    QVERIFY(!QImage(path).isNull());
  }
};

// What the registry and the wizards find under the names they ask for.
class DestClassesTest : public QObject {
  Q_OBJECT
private slots:
  void registryBuildsThesePages_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("classes");  // destination area, its page, field map, dialog
    QTest::newRow("TableToTable") << "TableToTable"
                                  << QStringList{"T1ItemDestSetController", "TTableDestController",
                                                 "TTableFieldMapController", "SetTableDlg"};
    // TableSetToTable builds the same one-table classes as TableToTable. Only the set-to-set kind
    // uses the schema page.
    QTest::newRow("TableSetToTable") << "TableSetToTable"
                                     << QStringList{"T1ItemDestSetController", "TTableDestController",
                                                    "TTableFieldMapController", "SetTableDlg"};
    QTest::newRow("TableSetToTableSet") << "TableSetToTableSet"
                                        << QStringList{"TNItemDestSetController", "TSchemaContainController",
                                                       "TNullFieldMapController", "SelectDestDBSchemaDlg"};
  }
  void registryBuildsThesePages() {
    QFETCH(QString, kind);
    QFETCH(QStringList, classes);
    TTargetPage page(*gRegistry, kind.toStdString());
    const auto& area = page.Configuration->DestSetController();
    // The destination area controller, its first sub-controller, the field map controller and the
    // page dialog's object name, in the order of the classes column.
    const QStringList built{QString::fromStdString(std::string(area.ClassName())),
                            QString::fromStdString(std::string(area.SubControllers().at(0)->ClassName())),
                            QString::fromStdString(std::string(page.Configuration->FieldMapController().ClassName())),
                            page.Page->objectName()};
    QCOMPARE(built, classes);
    // The map fields dialog is registered under this name whichever kind was built.
    QVERIFY(TFormClassRegistry::IsRegistered("UMapFieldsDlg.TMapFieldsDlg"));
  }

  void dialogsCarryTheirNamesAndCaptions_data() {
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("caption");
    // Each row name joins dialog and control, for example SetTableDlg lblDestSchema, which keeps
    // the row names unique across dialogs.
    const auto add = [](const char* dialog, const char* control, const char* caption) {
      QTest::newRow((std::string(dialog) + " " + control).c_str()) << dialog << control << caption;
    };
    for (const char* dialog : {"SetTableDlg", "SelectDestDBSchemaDlg"}) {
      add(dialog, "lblDestSchema", "Schema");
      add(dialog, "cbbDestSchema", "");
    }
    add("SetTableDlg", "lbl3", "Table");
    add("SetTableDlg", "cbbDestTable", "");
    // The trailing space is part of the expected caption.
    add("SetTableDlg", "lbl1", "Load Type ");
    add("SetTableDlg", "cbbLoadType", "Append");
    add("SetTableDlg", "lblUpdateKey", "Update Key");
    add("SetTableDlg", "cbbUpdateKey", "");
    add("SetTableDlg", "lbl4", "Columns Map");
    add("SetTableDlg", "btnSelectAll", "Select All");
    add("SetTableDlg", "btnSelectNone", "Select None");
    // A grid's caption is its header texts joined by |, as the test body builds it.
    add("SetTableDlg", "grdFields", "Include|File Column|Table Field|Date/Number Format|NULLIF");
    add("SelectDestDBSchemaDlg", "grdTableList", "Table");
    add("SelectDestDBSchemaDlg", "lblSaveType", "Import Type");
    add("SelectDestDBSchemaDlg", "rgConvertType", "Replace");
    add("MapFieldsDlg", "grdFields", "Include|Source Field|Destination Field|Date Format|NULLIF");
    add("MapFieldsDlg", "OKBtn", "OK");
    add("MapFieldsDlg", "CancelBtn", "Cancel");
    add("MapFieldsDlg", "btnSelectAll", "Select All");
    add("MapFieldsDlg", "btnSelectNone", "Select None");
  }
  void dialogsCarryTheirNamesAndCaptions() {
    QFETCH(QString, dialog);
    QFETCH(QString, control);
    QFETCH(QString, caption);
    // Dialog classes are created as U<name>.T<name>, so SetTableDlg becomes
    // USetTableDlg.TSetTableDlg.
    auto page = TFormClassRegistry::Create("U" + dialog.toStdString() + ".T" + dialog.toStdString());
    QObject* found = page->findChild<QObject*>(control);
    QVERIFY2(found, qPrintable(control));
    QString text;
    // The caption is read according to the widget's kind. A control that matches none of the kinds
    // keeps an empty text.
    if (auto* label = qobject_cast<QLabel*>(found)) text = label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(found)) text = button->text();
    if (auto* combo = qobject_cast<QComboBox*>(found)) text = combo->currentText();
    // For a radio group, the caption is the chosen item's text, which is Replace on a new dialog.
    if (auto* group = qobject_cast<TRadioGroup*>(found)) text = group->ItemText();
    if (auto* grid = qobject_cast<ui::TNamedColumnGrid*>(found)) {
      QStringList headers;
      for (int i = 0; i < grid->columnCount(); ++i) headers << grid->horizontalHeaderItem(i)->text();
      text = headers.join('|');
    }
    QCOMPARE(text, caption);
  }
};

// The "Map Fields" dialog with a table field map on it.
class MapFieldsDlgTest : public QObject {
  Q_OBJECT
private slots:
  void okKeepsTheEditsCancelSaysNo_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("OK") << "OKBtn" << true;
    QTest::newRow("Cancel") << "CancelBtn" << false;
  }
  void okKeepsTheEditsCancelSaysNo() {
    QFETCH(QString, button);
    QFETCH(bool, accepted);
    TScriptedUIServices services;
    TTargetPage page(*gRegistry, "TableToTable");
    // Fills the source and target options directly, and the page serves only as their owner.
    page.Source().SetSchema("dbo");
    page.Source().SetItemName("wzd_dest_orders");
    page.Source().Refresh();
    page.Dest().SetSchema(gDatabase);
    page.Dest().TableOptions().Table = "wzd_dest_orders";
    page.Dest().Refresh();

    TMapFieldsDlg dialog;
    QCOMPARE(dialog.windowTitle(), QString("Map Fields"));
    TFieldMapUIPackage package;
    package.BindControls(dialog);
    // A controller of its own, bound to the dialog's package and working on the page's options.
    TTableFieldMapController controller;
    controller.SetSourceOptions(&page.Source());
    controller.SetDestOptions(&page.Dest());
    controller.BindUIPackage(&package);
    // DestChanged fills the grid from both tables, and the three source columns map to target
    // fields by name or sanitized name.
    controller.DestChanged();
    auto& grid = *dialog.findChild<ui::TNamedColumnGrid*>("grdFields");
    QCOMPARE(grid.ColumnWidth(grid.ColumnByName("clmNullIf")), 0);
    QCOMPARE(Column(grid, 2), (QStringList{"id", "order_date", "name"}));

    // Starts as the opposite of the expected result, so the comparison cannot pass on a value left
    // untouched.
    bool result = !accepted;
    // A zero timer runs the clicks inside Execute's event loop once the dialog is up.
    QTimer::singleShot(0, &dialog, [&] {
      QTest::mouseClick(dialog.findChild<QPushButton*>("btnSelectNone"), Qt::LeftButton);
      QTest::mouseClick(dialog.findChild<QPushButton*>(button), Qt::LeftButton);
    });
    result = dialog.Execute();
    QCOMPARE(result, accepted);
    const QString text = QString::fromStdString(controller.FieldMapText());
    // Select None cleared every include flag before either button was pressed, and the grid keeps
    // that edit whether OK or Cancel closed the dialog.
    QVERIFY2(text.startsWith("0;id;id;;0|0;order.date;order_date;") && text.endsWith(";0|0;name;name;;0"),
             qPrintable(text));
    // With nothing included, Validate fails with the same message as on the page.
    QVERIFY(!controller.Validate());
    QCOMPARE(services.Messages.Texts(TScriptedMessageService::TKind::Message), TMessages{"please select table fields."});
  }
};

// The many-to-many target page: schema, its tables, and the import type.
class TargetSchemaPageTest : public QObject {
  Q_OBJECT
private slots:
  void importTypeLoadsAndSaves() {
    TScriptedUIServices services;
    TTargetPage page(*gRegistry, "TableSetToTableSet");
    auto& importType = *page.Control<TRadioGroup>("rgConvertType");
    // Three import types, with Replace chosen on a new page.
    QCOMPARE(importType.Items(), (QStringList{"Replace", "Append", "Struct Only"}));
    QCOMPARE(importType.ItemText(), QString("Replace"));
    QCOMPARE(page.Control<QLabel>("lblSaveType")->text(), QString("Import Type"));
    auto& tables = *page.Control<ui::TNamedColumnGrid>("grdTableList");
    // Column 0 of the table list shows the target schema's tables.
    QVERIFY(Column(tables, 0).contains("wzd_dest_orders"));

    // The set-to-set session keeps the schema and load type in its contain options, which are
    // reached through two casts.
    auto& contain = dynamic_cast<TSchemaContainOptions&>(
        dynamic_cast<TNItemDestSetOptions&>(page.Session().DestSetOptions()).ContainOptions());
    contain.BatchOptions().LoadType = "Append";
    contain.SchemaOptions().Schema = gDatabase;
    // Loading moves Append from the options into the radio group.
    page.Configuration->DestSetController().LoadSessionOptions();
    QCOMPARE(importType.ItemText(), QString("Append"));

    for (QRadioButton* radio : importType.findChildren<QRadioButton*>()) {
      // Clicking the Struct Only radio writes the value to the options at once, with no save call.
      if (radio->text() == "Struct Only") QTest::mouseClick(radio, Qt::LeftButton);
    }
    QCOMPARE(contain.BatchOptions().LoadType, std::string("Struct Only"));
    // With a schema and an import type set, Next passes without a message.
    QVERIFY(page.Next());
    QVERIFY(services.Messages.Shown.empty());

    const QString path = SaveScreenshot(*page.Page, "select-dest-db-schema.png");
    QVERIFY(!path.isEmpty());
    QVERIFY(!QImage(path).isNull());
  }

  void viewLastShowsTheItemConvertedLast() {
    TNotingSqlWindow::Notes() = {};
    TSqlWindowRegistry::Register([](TDBObjectFactory&, QWidget* parent) -> QWidget* {
      return new TNotingSqlWindow(parent);
    });
    TTargetPage page(*gRegistry, "TableSetToTableSet");
    auto& sets = dynamic_cast<TNItemDestSetOptions&>(page.Session().DestSetOptions());
    dynamic_cast<TSchemaContainOptions&>(sets.ContainOptions()).SchemaOptions().Schema = gDatabase;
    // After ConfigItem names wzd_dest_xy, ViewResult selects from that table in the target schema.
    sets.ConfigItem("wzd_dest_xy");
    page.Configuration->ViewResult();
    QCOMPARE(TNotingSqlWindow::Notes().Statements, TMessages{"select * from `" + gDatabase + "`.`wzd_dest_xy`"});
    TSqlWindowRegistry::Unregister();
  }
};

void CreateTables(TestSourceSide& source, TestTargetSide& target) {
  for (const char* table : {"wzd_dest_orders", "wzd_dest_pair"}) {
    // The object_id check drops a table only when it exists, so a run on an empty database works
    // too.
    source.Exec(std::string("if object_id('") + table + "') is not null drop table " + table);
  }
  source.Exec("create table wzd_dest_orders (id int not null primary key, [order.date] datetime null, "
              "name nvarchar(20) null)");
  source.Exec("insert into wzd_dest_orders values (1, '2014-06-01 03:04:05', 'a'), (2, '2015-01-02 10:00:00', 'b')");
  source.Exec("create table wzd_dest_pair (a int, b nvarchar(10))");
  source.Exec("insert into wzd_dest_pair values (1, 'x')");
  for (const char* table : {"wzd_dest_orders", "wzd_dest_xy", "wzd_dest_pair"}) {
    target.Exec(std::string("drop table if exists ") + table);
  }
  target.Exec("create table wzd_dest_orders (id int not null primary key, order_date datetime null, "
              "name varchar(20) null, code varchar(10) null unique, note varchar(10) null)");
  target.Exec("create table wzd_dest_xy (x int, y varchar(10))");
}

}  // namespace larkspan::test

int main(int argc, char** argv) {
  // Created first and destroyed last, around every other object in main.
  larkspan::test::IsolatedUserFolders folders;
  QApplication application(argc, argv);
  // Paired with FinalizeUnits, which runs after every test object and both database sides are
  // gone.
  larkspan::InitializeUnits();
  int failures = 0;
  {
    larkspan::test::TestSourceSide source;
    larkspan::test::TestTargetSide target;
    // Set before any test runs, because the expected schema and qualified names depend on it.
    larkspan::test::gDatabase = target.Database();
    larkspan::test::CreateTables(source, target);
    larkspan::TVestmarSessionObjectFactory registry;
    registry.Initialize();
    // The factory is published both here and in the global store before the UI classes are
    // registered. RegisterOtherAreas uses its default and so includes the item-map placeholders.
    larkspan::test::gRegistry = &registry;
    larkspan::TConvertGlobalStore::SetSessionObjectFactory(&registry);
    larkspan::RegisterFrameworkUIClasses();
    larkspan::RegisterDestClasses();
    larkspan::test::RegisterOtherAreas();
    {
      larkspan::test::TargetTablePageTest test;
      // Each test class runs in its own scope, so it is destroyed before the next one starts, and
      // the failures are summed.
      failures += QTest::qExec(&test, argc, argv);
    }
    {
      larkspan::test::DestClassesTest test;
      failures += QTest::qExec(&test, argc, argv);
    }
    {
      larkspan::test::MapFieldsDlgTest test;
      failures += QTest::qExec(&test, argc, argv);
    }
    {
      larkspan::test::TargetSchemaPageTest test;
      failures += QTest::qExec(&test, argc, argv);
    }
    // Cleared before registry goes out of scope at the closing brace, so the global store never
    // points at a destroyed factory.
    larkspan::TConvertGlobalStore::SetSessionObjectFactory(nullptr);
  }
  larkspan::FinalizeUnits();
  // Any failure in any class gives exit code 1.
  return failures == 0 ? 0 : 1;
}

#include "DestPagesTest.moc"
