/*
 * Drives the destination-table creator end to end: a source table or query on the SQL Server test
 * database is handed to the creator, the designer's prefilled table name and column rows are
 * captured from inside its modal loop, OK is pressed, and the created MySQL table's fields, types
 * and key flags are read back from the target dictionary. CreateAsPrefilled must be scheduled
 * before Execute, because the script sits on a zero-delay timer that only fires once Execute's
 * modal loop is running. A failure inside that script lands in ModalError, which each test clears
 * in init and expects empty afterward.
 */
#include <QLineEdit>
#include <QTest>
#include <memory>

#include "convert/options/UQuerySourceOptions.h"
#include "convert/options/UTableSourceOptions.h"
#include "db/UDBDictionary.h"
#include "log/ULog.h"
#include "log/UMemoryLogAppender.h"
#include "platform/FlagText.h"
#include "ui/createtable/CreateTableSides.h"
#include "ui/createtable/UCreateTableClassInit.h"
#include "ui/createtable/UCreateTableDlg.h"
#include "ui/framework/UDestTableCreatorFactory.h"
#include "ui/framework/UFormClassRegistry.h"
#include "ui/services/UUIServices.h"
#include "ui/widgets/TNamedColumnGrid.h"

using larkspan::FlagTextToBool;
using larkspan::TCreateTableDlg;
using larkspan::TDestTableCreatorFactory;
using larkspan::TScriptedUIServices;
using larkspan::test::Child;
using larkspan::test::ModalError;
using larkspan::test::OnNextModal;
using larkspan::ui::TNamedColumnGrid;

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

// One grid row as "name type flags", flags K (primary key) and A (auto
// increment) when checked.
QStringList Rows(const TNamedColumnGrid& grid) {
  QStringList rows;
  // Each row renders as e.g. "id bigint KA" when both boxes are checked, or "name varchar(40) "
  // with a trailing space when neither is, which is why the expected rows below end in a space.
  for (int row = 0; row < grid.rowCount(); ++row) {
    QString flags;
    if (grid.IsChecked(row, grid.ColumnByName("clmPK"))) flags += 'K';
    if (grid.IsChecked(row, grid.ColumnByName("clmAutoInc"))) flags += 'A';
    rows << grid.CellText(row, grid.ColumnByName("clmFieldName")) + " " +
                grid.CellText(row, grid.ColumnByName("clmDataType")) + " " + flags;
  }
  return rows;
}

// What the prefilled designer showed before OK created the table.
struct TPrefill {
  QString TableName;
  QStringList Rows;
};

// Reads the designer, presses OK and closes the message that follows.
void CreateAsPrefilled(TPrefill& prefill) {
  // prefill is captured by reference, so the caller must keep it alive until Execute returns; both
  // tests hold it on the stack around Execute.
  OnNextModal([&prefill](QWidget& window) {
    // A reference dynamic_cast throws std::bad_cast if the active modal window is not the
    // designer; OnNextModal's catch then records the error and closes the window.
    auto& dialog = dynamic_cast<TCreateTableDlg&>(window);
    prefill = {Child<QLineEdit>(dialog, "edtTableName").text(), Rows(dialog.ColumnsGrid())};
    // Queued before the click so that its timer fires inside the modal loop of the message the
    // click opens, and closes that message.
    OnNextModal([](QWidget& message) { message.close(); });
    Child<QAbstractButton>(dialog, "OKBtn").click();
    // A design the server refused leaves the designer open.
    if (dialog.isVisible()) dialog.reject();
  });
}

}  // namespace

class DestTableCreatorTest : public QObject {
  Q_OBJECT

  std::unique_ptr<larkspan::test::TCreateTableSides> sides_;

  // Uses the same database name that the tests pass to creator->SetSchema, so it reads the table
  // the creator just made.
  larkspan::TTableInfo TargetTable(const std::string& table) {
    return sides_->Target.Factory().GetDBDictionary().GetTableInfo(sides_->Target.Database(), table);
  }

private slots:
  void initTestCase() {
    sides_ = std::make_unique<larkspan::test::TCreateTableSides>();
    larkspan::RegisterCreateTableClasses();
    // Drops any leftover table first so each run starts from the same single-row source with an
    // identity column.
    sides_->Source.Exec("if object_id('ct_ident') is not null drop table ct_ident");
    sides_->Source.Exec(
        "create table ct_ident (id numeric(18,0) identity(1,1) not null, name nvarchar(40) null, "
        "amount decimal(18,2) null)");
    sides_->Source.Exec("insert into ct_ident (name, amount) values (N'a', 1.5)");
  }
  void cleanupTestCase() {
    sides_->Source.Exec("drop table ct_ident");
    // Reverses the registration made by RegisterCreateTableClasses in initTestCase.
    TDestTableCreatorFactory::Unregister();
    sides_.reset();
  }
  // ModalError is one function-local static shared by every test, so it is reset before each.
  void init() { ModalError().clear(); }

  // The classes are found by the names the browser and the target page ask
  // for.
  void registeredByName() {
    QVERIFY(TDestTableCreatorFactory::IsRegistered());
    auto dialog = larkspan::TFormClassRegistry::Create("UCreateTableDlg.TCreateTableDlg");
    QVERIFY(dynamic_cast<TCreateTableDlg*>(dialog.get()));
  }

  // A SQL Server identity numeric(18,0) arrives as a bigint auto-increment
  // primary key on MySQL.
  void fromAStandInTable() {
    TScriptedUIServices services;
    // DropTable on the target side only drops when the table is listed, so this clears leftovers
    // without failing on a clean database.
    sides_->DropTable(false, "ct_ident");
    larkspan::TTableSourceOptions table;
    table.SetSchema("dbo");
    table.SetItemName("ct_ident");
    auto creator = TDestTableCreatorFactory::Create();
    creator->SetSchema(sides_->Target.Database());
    creator->SetSourceOptions(&table);
    TPrefill prefill;
    CreateAsPrefilled(prefill);
    // Execute(nullptr) opens the designer modally; the queued script fills prefill and presses OK,
    // and Execute reports true once the table exists.
    QVERIFY(creator->Execute(nullptr));
    QCOMPARE(Q(ModalError()), QString());
    QCOMPARE(prefill.TableName, QString("ct_ident"));
    QCOMPARE(prefill.Rows, (QStringList{"id bigint KA", "name varchar(40) ", "amount decimal(18,2) "}));
    QCOMPARE(creator->GetCreatedTableName(), std::string("ct_ident"));

    const larkspan::TTableInfo info = TargetTable("ct_ident");
    QCOMPARE(Q(info.Fields.Join(",")), QString("id,name,amount"));
    QVERIFY2(info.FieldTypes.Value("id").starts_with("bigint"), info.FieldTypes.Join(";").c_str());
    QVERIFY(FlagTextToBool(info.PrimaryKeys.Value("id")));
    QVERIFY(FlagTextToBool(info.AutoIncrements.Value("id")));
    sides_->DropTable(false, "ct_ident");
  }

  // A query's columns are typed from their field data types; the names
  // become legal MySQL names, and the typing is logged.
  void fromAQuery() {
    TScriptedUIServices services;
    sides_->DropTable(false, "ct_from_query");
    larkspan::TQuerySourceOptions query;
    // The bracketed alias "Order Date" is not a legal MySQL name; the checks below expect it to
    // arrive as "order_date".
    query.QueryOptions().Sql = "select id as [Order Date], name from ct_ident";
    query.SetItemName("CT From Query");
    auto creator = TDestTableCreatorFactory::Create();
    creator->SetSchema(sides_->Target.Database());
    creator->SetSourceOptions(&query);
    larkspan::TMemoryLogAppender log;
    // The appender is attached only around Execute, and removed before any QVERIFY can return
    // early and leave this stack object registered with the global logger.
    larkspan::TLog::GetGlobalLogger().AddAppender(&log);
    TPrefill prefill;
    CreateAsPrefilled(prefill);
    const bool created = creator->Execute(nullptr);
    larkspan::TLog::GetGlobalLogger().RemoveAppender(&log);
    QVERIFY(created);
    QCOMPARE(Q(ModalError()), QString());
    QCOMPARE(prefill.TableName, QString("ct_from_query"));
    QCOMPARE(prefill.Rows.size(), 2);
    QVERIFY2(prefill.Rows[0].startsWith("order_date "), qPrintable(prefill.Rows[0]));
    QVERIFY2(prefill.Rows[1].startsWith("name "), qPrintable(prefill.Rows[1]));
    QCOMPARE(creator->GetCreatedTableName(), std::string("ct_from_query"));
    // The page's selection is left as it was.
    QVERIFY(query.SelectedColumns.Empty());

    const std::string text = log.GetText();
    const std::size_t source = text.find("Source DB Type: Query");
    const std::size_t dest = text.find("Dest DB Type: Mysql");
    QVERIFY2(source != std::string::npos && dest != std::string::npos && source < dest, text.c_str());
    // find returns npos when absent, and npos is never below dest, so this requires the "Order
    // Date=ft" typing line to appear after the source header and before the destination header.
    QVERIFY2(text.find("Order Date=ft", source) < dest, text.c_str());

    const larkspan::TTableInfo info = TargetTable("ct_from_query");
    QCOMPARE(Q(info.Fields.Join(",")), QString("order_date,name"));
    sides_->DropTable(false, "ct_from_query");
  }
};

QTEST_MAIN(DestTableCreatorTest)
#include "DestTableCreatorTest.moc"
