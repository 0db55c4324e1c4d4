/*
 * Qt Test suite that drives the item map page of a TableSetToTableSet session against a live
 * source database and a live target database. main creates the fixture tables on both sides, sets
 * up the session object factory and registers the UI classes, then runs the two test objects in
 * turn. TItemMapPage builds a session, its UI package, the destination and item map dialogs and
 * the view configuration in the order the wizard binds them. Each ItemMapPageTest case gets a
 * fresh page and scripted UI services that record shown messages. WithModal and ViewerRows inspect
 * any modal window the page opens by queuing a zero-delay timer before the action runs.
 */
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QImage>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "app/UUnitInit.h"
#include "common/TempFolder.h"
#include "common/TestSourceSide.h"
#include "common/TestTargetSide.h"
#include "convert/options/UNItemDestSetOptions.h"
#include "convert/options/UNItemSourceSetOptions.h"
#include "convert/options/UNToNItemMapOptions.h"
#include "convert/options/USchemaChoiceOptions.h"
#include "convert/options/USchemaContainOptions.h"
#include "convert/options/UTableItemMapDestColumnOptions.h"
#include "convert/session/UConvertGlobalStore.h"
#include "convert/session/UConvertSession.h"
#include "convert/session/UConvertTypeOptions.h"
#include "convert/session/UVestmarSessionObjectFactory.h"
#include "core/URttiUtil.h"
#include "ui/browser/UPanDBGrid.h"
#include "ui/browser/UViewDataForm.h"
#include "ui/framework/TestPages.h"
#include "ui/wizard/OtherAreas.h"
#include "ui/framework/UConvertSessionUIObjectFactory.h"
#include "ui/framework/UConvertSessionViewConfiguration.h"
#include "ui/framework/UUIClassInit.h"
#include "ui/services/UUIServices.h"
#include "ui/widgets/TNamedColumnGrid.h"
#include "ui/wizard/dest/UDestClassInit.h"
#include "ui/wizard/dest/UMapFieldsDlg.h"
#include "ui/wizard/itemmap/UItemMapClassInit.h"
#include "ui/wizard/itemmap/UItemMapDlg.h"
#include "ui/wizard/itemmap/UItemMapNames.h"
#include "ui/wizard/itemmap/UNToNItemMapController.h"

namespace larkspan::test {
namespace {

// Set by main before any test runs; they point at objects that live in main's inner scope and must
// not be used after it ends.
TConvertSessionObjectFactory* gRegistry = nullptr;
TestSourceSide* gSource = nullptr;
TestTargetSide* gTarget = nullptr;
std::string gDatabase;
// A second schema of the target.
std::string OtherDatabase() { return gDatabase + "_im2"; }

using TMessages = std::vector<std::string>;

// The item map page of a new many-to-many session, with the target page
// beside it (its schema choice drives the page), as the wizard binds them.
class TItemMapPage {
  // Wraps the global factory; declared first so it is built before the session and the package
  // that are created from it.
  TVestmarSessionUIObjectFactory uiRegistry_;
  std::unique_ptr<TConvertSession> session_;
  std::unique_ptr<TConvertUIPackage> package_;
  // Hosts the controls of the areas these tests don't exercise, so those packages still have a
  // dialog to bind to.
  QDialog others_;

public:
  // The source and target schemas are written into the session options first. Every area package
  // is bound to its dialog before the view configuration is built, and only then are the
  // destination set options loaded into the target page.
  TItemMapPage(const std::string& sourceSchema, const TStringList& tables)
      : uiRegistry_(*gRegistry),
        session_(gRegistry->NewSession(TConvertTypeOptions::CreateByConvertType("TableSetToTableSet"))) {
    // A reference dynamic_cast throws std::bad_cast if the session holds another options type; the
    // accessors below rely on the same cast.
    auto& choice = dynamic_cast<TSchemaChoiceOptions&>(SourceSet().ChoiceOptions());
    choice.SchemaOptions().Schema = sourceSchema;
    choice.ItemsOptions().Items = tables;
    // The target side uses the test database; OtherDatabase is the alternative a test can switch
    // to.
    Contain().SchemaOptions().Schema = gDatabase;
    const TConvertTypeOptions& type = session_->ConvertTypeOptions();
    package_ = uiRegistry_.NewConvertUIPackage(type);
    // The destination area and the field map packages share this one dialog.
    DestPage = uiRegistry_.NewDialog("TableSet", "DestSet");
    package_->DestAreaUIPackage().BindControls(*DestPage);
    package_->FieldMapUIPackage().BindControls(*DestPage);
    Page = std::make_unique<TItemMapDlg>();
    package_->ItemMapUIPackage().BindControls(*Page);
    for (TUIPackage* other : std::initializer_list<TUIPackage*>{
             &package_->SourceAreaUIPackage(), &package_->PreviewUIPackage(), &package_->RowsSelectUIPackage(),
             &package_->ExecuteUIPackage(), &package_->MiscUIPackage()}) {
      other->BindControls(others_);
    }
    // Built only after every package is bound, so the controllers it creates find their controls.
    Configuration = uiRegistry_.NewViewConfiguration(*session_, *package_);
    Configuration->DestSetController().LoadSessionOptions();
  }

  TConvertSession& Session() const { return *session_; }
  TNItemSourceSetOptions& SourceSet() const { return dynamic_cast<TNItemSourceSetOptions&>(session_->SourceSetOptions()); }
  TSchemaContainOptions& Contain() const {
    return dynamic_cast<TSchemaContainOptions&>(
        dynamic_cast<TNItemDestSetOptions&>(session_->DestSetOptions()).ContainOptions());
  }
  TNToNItemMapOptions& ItemMap() const { return dynamic_cast<TNToNItemMapOptions&>(session_->ItemMapOptions()); }
  // Map texts as the tests read them, such as "-1;id;id;;0|-1;name;name;;0": one entry per field,
  // separated by "|", with fields separated by ";".
  TStringList& Maps() const {
    return dynamic_cast<TTableItemMapDestColumnOptions&>(ItemMap().DestColumnOptions()).FieldsMaps;
  }
  TNToNItemMapController& Controller() const {
    return dynamic_cast<TNToNItemMapController&>(Configuration->ItemMapController());
  }
  TItemMapUIPackage& Package() const { return dynamic_cast<TItemMapUIPackage&>(package_->ItemMapUIPackage()); }
  // Looks the grid up by its object name on every call.
  ui::TNamedColumnGrid& Grid() const { return *Page->findChild<ui::TNamedColumnGrid*>("grdTables"); }

  // Next on the source page: the first table current, the areas told.
  void ChooseSources() {
    // Most tests call this first, because the item map grid only gets its rows once the source
    // choice is applied.
    SourceSet().SelectItem(0);
    Configuration->SourceSetController().ApplyChanges();
  }
  // The user picks another schema on the target page.
  void ChooseDestSchema(const std::string& schema) {
    // Only the combo text is set; the page reacts to that change alone, with no controller call,
    // which otherDestSchemaRemapsAndRecomputesMaps relies on.
    DestPage->findChild<QComboBox*>("cbbDestSchema")->setCurrentText(QString::fromStdString(schema));
  }
  // Column 2 is clmDestTable, which matches ColumnConfig.DestItemColumn.
  QString Dest(int row) const { return Grid().CellText(row, 2); }

  std::unique_ptr<QDialog> DestPage;
  std::unique_ptr<TItemMapDlg> Page;
  std::unique_ptr<TConvertSessionViewConfiguration> Configuration;
};

// Runs `action` and hands `onModal` the modal window it opened (nullptr
// when none opened), closing it afterwards unless `onModal` did.
void WithModal(const std::function<void()>& action, const std::function<void(QWidget*)>& onModal) {
  // If action opens a modal window, the queued callback runs inside that window's own event loop.
  // Otherwise it runs in processEvents after action returns, and then the active modal widget is
  // nullptr.
  bool seen = false;
  QTimer::singleShot(0, [&] {
    seen = true;
    QWidget* modal = QApplication::activeModalWidget();
    onModal(modal);
    // Closing the window ends its event loop so that action can return; the check skips a window
    // onModal already closed, for example by clicking OK.
    if (modal && modal->isVisible()) modal->close();
  });
  action();
  QCoreApplication::processEvents();
  // Fails the test if the callback never ran.
  QVERIFY(seen);
}

// The rows a data viewer opened by `action` shows; -1 when none opened.
int ViewerRows(const std::function<void()>& action) {
  int rows = -1;
  WithModal(action, [&rows](QWidget* modal) {
    // qobject_cast gives nullptr when no window opened or when it is not a data viewer, so rows
    // stays -1.
    if (auto* form = qobject_cast<TViewDataForm*>(modal)) rows = form->Grid().model()->rowCount();
  });
  return rows;
}

// Shows the widget and saves a grab of it into the screenshot directory. It returns the file path,
// or an empty string if the window never became exposed or the save failed.
QString SaveScreenshot(QWidget& widget, const char* name) {
  widget.show();
  if (!QTest::qWaitForWindowExposed(&widget)) return {};
  QDir().mkpath(LARKSPAN_SCREENSHOT_DIR);
  const QString path = QDir(LARKSPAN_SCREENSHOT_DIR).filePath(name);
  return widget.grab().save(path) ? path : QString();
}

// im_orders exists on both sides, while init drops the target's im_new, so one row maps and the
// other is To Be Created.
const TStringList kTables{"im_orders", "im_new"};

// Keeps only the message texts, in the order they were shown.
TMessages Texts(const std::vector<TScriptedMessageService::TShown>& shown) {
  TMessages texts;
  for (const auto& message : shown) texts.push_back(message.Text);
  return texts;
}

}  // namespace

class ItemMapPageTest : public QObject {
  Q_OBJECT

  std::unique_ptr<TScriptedUIServices> services_;
  std::unique_ptr<TItemMapPage> page_;

  // The texts of every message the page showed through the scripted services since init.
  TMessages Shown() const { return Texts(services_->Messages.Shown); }

private slots:
  void init() {
    // Each case starts without a target im_new; cleanup drops it again because
    // loadTakesATableCreatedSince creates it.
    gTarget->Exec("drop table if exists im_new");
    services_ = std::make_unique<TScriptedUIServices>();
    page_ = std::make_unique<TItemMapPage>("dbo", kTables);
  }
  void cleanup() {
    // Torn down in reverse order of construction, with the page released before the services it
    // used.
    page_.reset();
    services_.reset();
    gTarget->Exec("drop table if exists im_new");
  }

  void pageCarriesItsColumnsAndButtons() {
    ui::TNamedColumnGrid& grid = page_->Grid();
    QStringList names, headers;
    for (int column = 0; column < grid.columnCount(); ++column) {
      names << grid.ColumnName(column);
      headers << grid.horizontalHeaderItem(column)->text();
    }
    QCOMPARE(names, (QStringList{"clmInclude", "clmSourceTable", "clmDestTable", "clmFields", "clmResult", "clmRows"}));
    QCOMPARE(headers, (QStringList{"Include", "Source Item", "Destination Item", "Fields", "Result", "Rows"}));
    // Table rows are all converted; the run's columns wait for a grid output.
    for (int hidden : {0, 4, 5}) QCOMPARE(grid.ColumnWidth(hidden), 0);
    QCOMPARE(page_->Page->findChild<QPushButton*>("btnSelectAll")->text(), QString("Select All"));
    QCOMPARE(page_->Page->findChild<QPushButton*>("btnSelectNone")->text(), QString("Select None"));
    QVERIFY(page_->Page->findChild<QPushButton*>("btnSelectAll")->isHidden());
    // The package's column indices must agree with the grid order checked above: source 1, result
    // 4, rows 5, destination 2.
    const TItemMapColumnConfig& config = page_->Package().ColumnConfig;
    QCOMPARE((std::vector<int>{config.SourceItemColumn, config.ResultColumn, config.RowsColumn, config.DestItemColumn}),
             (std::vector<int>{1, 4, 5, 2}));
  }

  void existingTableIsMappedOtherToBeCreated() {
    page_->ChooseSources();
    QCOMPARE(page_->Grid().rowCount(), 2);
    QCOMPARE(page_->Dest(0), QString("im_orders"));
    QCOMPARE(page_->Dest(1), QString("To Be Created"));
    QVERIFY(page_->Grid().IsChecked(0, 0) && page_->Grid().IsChecked(1, 0));
    // "To Be Created" is offered as the last choice of the destination column.
    QCOMPARE(page_->Grid().ColumnItems(2).last(), QString("To Be Created"));
    // Only the mapped row has a default field map.
    QCOMPARE(page_->Maps().Value("im_orders"), std::string("-1;id;id;;0|-1;name;name;;0"));
    QCOMPARE(page_->Maps().Value("im_new"), std::string());
    // Saving writes the grid back into the session as {include, source, destination} items.
    page_->Configuration->ItemMapController().SaveSessionOptions();
    QCOMPARE(page_->ItemMap().Items(),
             (TItemMapItems{{true, "im_orders", "im_orders"}, {true, "im_new", "To Be Created"}}));
  }

  void fieldsOfAToBeCreatedRowOpenNothing() {
    page_->ChooseSources();
    QWidget* opened = nullptr;
    // Row 1 is the To Be Created row and column 3 is Fields. Clicking it shows a message instead
    // of opening a dialog.
    WithModal([this] { emit page_->Grid().imageClicked(1, 3); }, [&opened](QWidget* modal) { opened = modal; });
    QVERIFY(opened == nullptr);
    QCOMPARE(Shown(), TMessages{"You need choice a destination item before config fields."});
  }

  void fieldsOfAMappedRowEditTheMap() {
    page_->ChooseSources();
    QStringList sources, dests;
    std::string edited;
    WithModal([this] { emit page_->Grid().imageClicked(0, 3); },
              [&](QWidget* modal) {
                auto* dialog = qobject_cast<TMapFieldsDlg*>(modal);
                QVERIFY(dialog);
                auto& fields = *dialog->findChild<ui::TNamedColumnGrid*>("grdFields");
                for (int row = 0; row < fields.rowCount(); ++row) {
                  sources << fields.CellText(row, 1);
                  dests << fields.CellText(row, 2);
                }
                // Unchecking the second field while the dialog is open turns its entry from
                // "-1;name;..." into "0;name;...".
                fields.SetChecked(1, 0, false);
                // The map text is read from the controller's mapper before OK, and it must be
                // exactly what is stored once OK is clicked.
                edited = dynamic_cast<TTableItemMapFiledsConfigColumnController&>(page_->Controller().FieldsColumn())
                             .Mapper()
                             .GetMapText();
                QTest::mouseClick(dialog->findChild<QPushButton*>("OKBtn"), Qt::LeftButton);
              });
    QCOMPARE(sources, (QStringList{"id", "name"}));
    QCOMPARE(dests, (QStringList{"id", "name"}));
    QVERIFY(edited.starts_with("-1;id;id;;0|0;name;"));
    QCOMPARE(page_->Maps().Value("im_orders"), edited);
    QVERIFY(Shown().empty());
  }

  // edit picks which breakage is applied, message is the single expected message, and selectedRow
  // is the row Validate must select (-1 for none). Messages number rows from 1, so grid row 1 is
  // "#2".
  void nextShowsWhatIsMissing_data() {
    QTest::addColumn<int>("edit");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("selectedRow");
    QTest::newRow("no table included") << 0 << "please select tables" << -1;
    QTest::newRow("a row without destination") << 1 << "please config dest table #2" << 1;
    QTest::newRow("a table without map") << 2 << "please config table #1 im_orders fields" << 0;
    QTest::newRow("a map row without field") << 3 << "please config table #1 im_orders field #1 id" << 0;
    QTest::newRow("a map row without column") << 4 << "please config table #1 im_orders field #2 " << 0;
  }
  void nextShowsWhatIsMissing() {
    QFETCH(int, edit);
    QFETCH(QString, message);
    QFETCH(int, selectedRow);
    page_->ChooseSources();
    ui::TNamedColumnGrid& grid = page_->Grid();
    // The page must pass validation before the edit, so the failure can only come from the edit.
    QVERIFY(page_->Configuration->ItemMapController().Validate());
    // Clears the selection and the current cell, so any selection afterwards was made by Validate.
    grid.clearSelection();
    grid.setCurrentCell(-1, -1);
    switch (edit) {
      case 0:
        for (int row = 0; row < grid.rowCount(); ++row) grid.SetChecked(row, 0, false);
        break;
      case 1: grid.SetCellText(1, 2, ""); break;
      case 2: page_->Maps().SetValue("im_orders", ""); break;
      // The third field of the id entry is empty. The message names the field by its second field,
      // "id".
      case 3: page_->Maps().SetValue("im_orders", "-1;id;;;0|-1;name;name;;0"); break;
      // The second field is empty here, so the message ends in "field #2 " with a blank name.
      default: page_->Maps().SetValue("im_orders", "-1;id;id;;0|-1;;name;;0"); break;
    }
    QVERIFY(!page_->Configuration->ItemMapController().Validate());
    QCOMPARE(Shown(), TMessages{message.toStdString()});
    QCOMPARE(grid.currentRow(), selectedRow);
    // The row is checked as selected at column 1, the source item cell.
    if (selectedRow >= 0) QVERIFY(grid.selectionModel()->isSelected(grid.model()->index(selectedRow, 1)));
  }

  void loadTakesATableCreatedSince() {
    // The items are set directly, and the target table is created only afterwards, so the load
    // itself has to find im_new and compute its map from columns a and b.
    page_->ItemMap().Items() = {{true, "im_orders", "im_orders"}, {true, "im_new", "To Be Created"}};
    gTarget->Exec("create table im_new (a int, b varchar(10))");
    page_->Configuration->ItemMapController().LoadSessionOptions();
    QCOMPARE(page_->Grid().rowCount(), 2);
    QCOMPARE(page_->Dest(0), QString("im_orders"));
    QCOMPARE(page_->Dest(1), QString("im_new"));
    // Loading computes the maps that are missing.
    QCOMPARE(page_->Maps().Value("im_new"), std::string("-1;a;a;;0|-1;b;b;;0"));
  }

  void afterRunShowsTheCreatedTable() {
    page_->ChooseSources();
    page_->Configuration->ItemMapController().SaveSessionOptions();
    // Configuring item 1 and then calling AfterRun turns row 1's destination into im_new, adds it
    // to the destination choices, and updates the stored item.
    page_->ItemMap().ConfigItem(1);
    page_->Configuration->ItemMapController().AfterRun();
    QCOMPARE(page_->Dest(0), QString("im_orders"));
    QCOMPARE(page_->Dest(1), QString("im_new"));
    QVERIFY(page_->Grid().ColumnItems(2).contains("im_new"));
    QCOMPARE(page_->ItemMap().Items()[1], (TItemMapItem{true, "im_new", "im_new"}));
  }

  void otherDestSchemaRemapsAndRecomputesMaps() {
    page_->ChooseSources();
    // Switching schemas discards this edit: switching back recomputes the default map for
    // im_orders.
    page_->Maps().SetValue("im_orders", "-1;id;id;;0|0;name;;;0");
    // OtherDatabase holds only im_new, so the rows swap: im_orders becomes To Be Created and
    // im_new maps.
    page_->ChooseDestSchema(OtherDatabase());
    QCOMPARE(page_->Dest(0), QString("To Be Created"));
    QCOMPARE(page_->Dest(1), QString("im_new"));
    QCOMPARE(page_->Maps().Value("im_new"), std::string("-1;a;a;;0|-1;b;b;;0"));
    page_->ChooseDestSchema(gDatabase);
    QCOMPARE(page_->Dest(0), QString("im_orders"));
    QCOMPARE(page_->Dest(1), QString("To Be Created"));
    QCOMPARE(page_->Maps().Value("im_orders"), std::string("-1;id;id;;0|-1;name;name;;0"));
  }

  void destinationDataOfTheChosenSchema() {
    page_->ChooseSources();
    page_->ChooseDestSchema(OtherDatabase());
    // Column 5 opens a viewer of the destination table; OtherDatabase's im_new holds the 3 rows
    // inserted by CreateTables.
    QCOMPARE(ViewerRows([this] { emit page_->Grid().buttonClicked(1, 5); }), 3);
    // Nothing to show for a table still to be created.
    QCOMPARE(ViewerRows([this] { emit page_->Grid().buttonClicked(0, 5); }), -1);
    QVERIFY(Shown().empty());
  }

  void screenshotOfTheFilledPage() {
    page_->ChooseSources();
    const QString path = SaveScreenshot(*page_->Page, "item-map.png");
    QVERIFY(!path.isEmpty());
    QVERIFY(!QImage(path).isNull());
  }
};

// Source tables whose names hold a full stop, or that sit in another schema.
class ItemMapSourceNamesTest : public QObject {
  Q_OBJECT
private slots:
  // The target tables to create and the destination the source "sales.2023" must get. A target
  // table "sales" alone does not match, while "sales.2023" or "sales_2023" does.
  void fullStopStaysInTheName_data() {
    QTest::addColumn<QStringList>("targetTables");
    QTest::addColumn<QString>("dest");
    QTest::newRow("only the name before the full stop") << QStringList{"sales"} << "To Be Created";
    QTest::newRow("the whole name") << QStringList{"sales", "sales.2023"} << "sales.2023";
    QTest::newRow("the normalised name") << QStringList{"sales", "sales_2023"} << "sales_2023";
  }
  void fullStopStaysInTheName() {
    QFETCH(QStringList, targetTables);
    QFETCH(QString, dest);
    // This class has no init, so each case makes its own scripted services.
    TScriptedUIServices services;
    for (const char* table : {"sales", "sales.2023", "sales_2023"}) {
      // All three names are dropped first, so rows of this data table don't see each other's
      // tables.
      gTarget->Exec(std::string("drop table if exists `") + table + "`");
    }
    for (const QString& table : targetTables) gTarget->Exec("create table `" + table.toStdString() + "` (id int)");
    TItemMapPage page("dbo", {"sales.2023"});
    page.ChooseSources();
    QCOMPARE(page.Dest(0), dest);
    for (const QString& table : targetTables) gTarget->Exec("drop table `" + table.toStdString() + "`");
  }

  // ItemLookupName removes the directory and the last extension only when file is true. For
  // example, "data/sales.2023.csv" becomes "sales.2023" and "C:\in\sales" becomes "sales"; a table
  // name is left as it is.
  void lookupNameCutsOnlyFileNames_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<bool>("file");
    QTest::addColumn<QString>("name");
    QTest::newRow("table") << "sales.2023" << false << "sales.2023";
    QTest::newRow("file") << "data/sales.2023.csv" << true << "sales.2023";
    QTest::newRow("file without extension") << "C:\\in\\sales" << true << "sales";
  }
  void lookupNameCutsOnlyFileNames() {
    QFETCH(QString, source);
    QFETCH(bool, file);
    QFETCH(QString, name);
    QCOMPARE(QString::fromStdString(ItemLookupName(source.toStdString(), file)), name);
  }

  void sourceDataOfTheChosenSchema() {
    TScriptedUIServices services;
    // The source schema im_s holds im_other with 2 rows, so clicking its source cell (column 1)
    // shows a viewer of 2 rows.
    TItemMapPage page("im_s", {"im_other"});
    page.ChooseSources();
    QCOMPARE(ViewerRows([&page] { emit page.Grid().buttonClicked(0, 1); }), 2);
    QVERIFY(services.Messages.Shown.empty());
  }

  // A TableSet source type yields TTableItemMapSourceColumnController; a Table type throws a
  // std::exception with this exact text.
  void columnControllersOfTableSetsOnly_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("error");
    QTest::newRow("TableSet") << "TableSet" << "";
    QTest::newRow("Table") << "Table"
                           << "TVestmarSessionObjectFactory.NewItemMapSourceColumnController Error SourceType: Table";
  }
  void columnControllersOfTableSetsOnly() {
    QFETCH(QString, type);
    QFETCH(QString, error);
    try {
      const auto controller = NewItemMapSourceColumnController(type.toStdString());
      QCOMPARE(std::string(controller->ClassName()), std::string("TTableItemMapSourceColumnController"));
      // Reached only when no exception was thrown, so the expected error must be empty.
      QVERIFY(error.isEmpty());
    } catch (const std::exception& e) {
      QCOMPARE(QString(e.what()), error);
    }
    // Both RTTI registrations are checked for every data row.
    QVERIFY(TRttiUtil::IsRegistered("UNToNItemMapController.TNToNItemMapController"));
    QVERIFY(TRttiUtil::IsRegistered("UItemMapUIPackage.TItemMapUIPackage"));
  }
};

// The source side takes T-SQL (object_id, bracket quoting, schemas) and the target side takes
// backtick quoting and databases. Every object is dropped before it is created, so the fixture can
// be rebuilt on each run.
void CreateTables(TestSourceSide& source, TestTargetSide& target) {
  source.Exec("if object_id('im_orders') is not null drop table im_orders");
  source.Exec("if object_id('im_new') is not null drop table im_new");
  source.Exec("if object_id('[sales.2023]') is not null drop table [sales.2023]");
  source.Exec("create table im_orders (id int not null primary key, name nvarchar(20) null)");
  source.Exec("create table im_new (a int, b nvarchar(10))");
  source.Exec("create table [sales.2023] (id int)");
  source.Exec("if schema_id('im_s') is null exec('create schema im_s')");
  source.Exec("if object_id('im_s.im_other') is not null drop table im_s.im_other");
  source.Exec("create table im_s.im_other (id int)");
  source.Exec("insert into im_s.im_other values (1), (2)");
  target.Exec("drop table if exists im_orders");
  target.Exec("create table im_orders (id int not null primary key, name varchar(20) null)");
  // The second target schema starts empty each run, except for im_new with 3 rows.
  target.Exec("drop database if exists `" + OtherDatabase() + "`");
  target.Exec("create database `" + OtherDatabase() + "`");
  target.Exec("create table `" + OtherDatabase() + "`.im_new (a int, b varchar(10))");
  target.Exec("insert into `" + OtherDatabase() + "`.im_new values (1, 'x'), (2, 'y'), (3, 'z')");
}

}  // namespace larkspan::test

int main(int argc, char** argv) {
  // User folders are isolated before QApplication and the units start up.
  larkspan::test::IsolatedUserFolders folders;
  QApplication application(argc, argv);
  larkspan::InitializeUnits();
  int failures = 0;
  {
    larkspan::test::TestSourceSide source;
    larkspan::test::TestTargetSide target;
    larkspan::test::gSource = &source;
    larkspan::test::gTarget = &target;
    larkspan::test::gDatabase = target.Database();
    larkspan::test::CreateTables(source, target);
    larkspan::TVestmarSessionObjectFactory registry;
    registry.Initialize();
    larkspan::test::gRegistry = &registry;
    // The global factory is set here and cleared again before the registry goes out of scope.
    larkspan::TConvertGlobalStore::SetSessionObjectFactory(&registry);
    larkspan::RegisterFrameworkUIClasses();
    larkspan::RegisterDestClasses();
    larkspan::RegisterItemMapClasses();
    larkspan::test::RegisterOtherAreas(false);
    {
      // Each test object lives in its own scope, and its failure count is added to the total.
      larkspan::test::ItemMapPageTest test;
      failures += QTest::qExec(&test, argc, argv);
    }
    {
      larkspan::test::ItemMapSourceNamesTest test;
      failures += QTest::qExec(&test, argc, argv);
    }
    // Only the second target schema is dropped here; the tables in the main schemas remain until
    // the next run recreates them.
    target.Exec("drop database if exists `" + larkspan::test::OtherDatabase() + "`");
    larkspan::TConvertGlobalStore::SetSessionObjectFactory(nullptr);
  }
  larkspan::FinalizeUnits();
  // qExec returns the number of failed cases, so the process exits with 1 if any case failed.
  return failures == 0 ? 0 : 1;
}

#include "ItemMapPageTest.moc"
