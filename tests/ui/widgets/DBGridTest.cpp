/*
 * Runs each TDBGrid test once per server in Providers, using Qt's data-driven rows. initTestCase
 * fills a grid_rows table on every connection once, init builds a fresh shown grid for each test,
 * and Show opens a query and hands it to the grid. The grid's TDataSetModel fetches rows in blocks
 * of DefaultBlockRows, taking another block when the vertical scroll bar reaches its end. The
 * tests check block counts, how NULL and binary values are displayed, a fetch that fails part way,
 * and closing. Connections live across all tests and are released only in cleanupTestCase.
 */
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <functional>
#include <map>

#include "TestMain.h"
#include "common/TestConnections.h"
#include "platform/data/Query.h"
#include "ui/widgets/TDBGrid.h"
#include "ui/widgets/TDataSetModel.h"

using larkspan::data::TConnection;
using larkspan::data::TQuery;
using larkspan::ui::TDataSetModel;
using larkspan::ui::TDBGrid;

namespace {

// Row count of grid_rows; the fetch test adds a full block per scroll and expects kRows / block
// blocks, so kRows must be a whole multiple of the block size.
constexpr int kRows = 2500;

// What the two servers spell differently.
struct TProvider {
  // Opens a fresh connection to that server's test database; initTestCase moves the result into
  // connections_.
  std::function<std::unique_ptr<TConnection>()> open;
  const char* dropTable;
};

// Built once on first use; std::map keeps the keys sorted, so the data rows run MySQL before
// SqlServer.
const std::map<QString, TProvider>& Providers() {
  static const std::map<QString, TProvider> providers = {
      {"SqlServer",
       {[] { return larkspan::test::OpenMsSqlTestDatabase(); },
        "if object_id('grid_rows') is not null drop table grid_rows"}},
      {"MySQL",
       {[] { return larkspan::test::OpenMysql(); }, "drop table if exists grid_rows"}},
  };
  return providers;
}

// ids 1 to 2500; v is NULL on every hundredth row, empty on row 1; b holds
// two bytes on row 2.
void FillRows(TConnection& connection, const TProvider& provider) {
  // Dropping first lets a rerun start from an empty table whether or not an earlier run left one
  // behind.
  connection.ExecSQL(provider.dropTable);
  connection.ExecSQL("create table grid_rows (id int not null, v varchar(20) null, b varbinary(4) null)");
  // Ten-row derived table of the digits 0 to 9; crossing four copies of it yields 10,000
  // combinations.
  const std::string digits =
      "(select 0 d union all select 1 union all select 2 union all select 3 union all select 4 "
      "union all select 5 union all select 6 union all select 7 union all select 8 union all select 9)";
  // n = 1 + a + 10b + 100c + 1000e covers 1 to 10,000 once each; for example a=3, b=3, c=2, e=1
  // gives 1234. The where clause keeps 1 to kRows, and b is left NULL on every row.
  connection.ExecSQL("insert into grid_rows (id, v) select n, case when n % 100 = 0 then null when n = 1 "
                     "then '' else 'text' end from (select 1 + a.d + 10 * b.d + 100 * c.d + 1000 * e.d as n from " +
                     digits + " a, " + digits + " b, " + digits + " c, " + digits + " e) x where n <= " +
                     std::to_string(kRows));
  // Only id 2 gets a binary value, so every other b cell stays NULL.
  connection.ExecSQL("update grid_rows set b = 0x0aff where id = 2");
}

}  // namespace

class DBGridTest : public QObject {
  Q_OBJECT

  std::map<QString, std::unique_ptr<TConnection>> connections_;
  // Recreated in init and destroyed in cleanup, so no test sees the query of another.
  std::unique_ptr<TDBGrid> grid_;

  // Reads the current data row's provider column, so it only works inside a data-driven test
  // function; at throws if no connection was opened under that name.
  TConnection& Connection() {
    QFETCH(QString, provider);
    return *connections_.at(provider);
  }
  // The grid takes ownership of the opened query; processEvents lets the view lay out and pull its
  // first block before the test reads rowCount.
  void Show(const std::string& sql) {
    auto query = std::make_unique<TQuery>(Connection());
    query->SetSQL(sql);
    query->Open();
    grid_->SetQuery(std::move(query));
    QCoreApplication::processEvents();
  }
  int Rows() const { return grid_->DataSet()->rowCount(); }
  // Scrolls to the end, as a user dragging the bar down would.
  void ScrollToEnd() {
    // The tests rely on reaching the bar's maximum to make the grid fetch another block.
    grid_->verticalScrollBar()->setValue(grid_->verticalScrollBar()->maximum());
    QCoreApplication::processEvents();
  }
  QVariant Cell(int row, int column, int role = Qt::DisplayRole) const {
    return grid_->DataSet()->data(grid_->DataSet()->index(row, column), role);
  }

  // Shared data table with one row per entry in Providers, named after it, so every test using it
  // runs once per server.
  static void providers_data() {
    QTest::addColumn<QString>("provider");
    for (const auto& [name, provider] : Providers()) QTest::newRow(qPrintable(name)) << name;
  }

private slots:
  void initTestCase() {
    for (const auto& [name, provider] : Providers()) {
      auto connection = provider.open();
      FillRows(*connection, provider);
      connections_[name] = std::move(connection);
    }
  }
  void init() {
    grid_ = std::make_unique<TDBGrid>();
    grid_->resize(400, 300);
    grid_->show();
    // Waits until the window is mapped, so scrolling and layout work against a real viewport.
    QVERIFY(QTest::qWaitForWindowExposed(grid_.get()));
  }
  void cleanup() { grid_.reset(); }
  void cleanupTestCase() { connections_.clear(); }

  void rowsAreFetchedInBlocksAsTheUserScrolls_data() { providers_data(); }
  void rowsAreFetchedInBlocksAsTheUserScrolls() {
    Show("select id, v from grid_rows order by id");
    const int block = TDataSetModel::DefaultBlockRows;
    QCOMPARE(Rows(), block);
    QVERIFY(grid_->DataSet()->canFetchMore({}));
    int blocks = 1;
    // The cap of twice the expected block count keeps a model that never reports its end from
    // looping forever.
    while (grid_->DataSet()->canFetchMore({}) && blocks < 2 * kRows / block) {
      const int before = Rows();
      ScrollToEnd();
      QCOMPARE(Rows(), before + block);
      ++blocks;
    }
    QCOMPARE(blocks, kRows / block);
    QCOMPARE(Rows(), kRows);
    QVERIFY(grid_->DataSet()->AllFetched());
    // Row index is id minus one, because ids start at 1 and the query orders by id.
    QCOMPARE(Cell(0, 0).toString(), QString("1"));
    QCOMPARE(Cell(1233, 0).toString(), QString("1234"));
    QCOMPARE(Cell(kRows - 1, 0).toString(), QString("2500"));
    QCOMPARE(grid_->DataSet()->headerData(1, Qt::Horizontal).toString(), QString("v"));
  }

  void nullIsShownApartFromEmptyText_data() { providers_data(); }
  void nullIsShownApartFromEmptyText() {
    Show("select id, v, b from grid_rows where id <= 100 order by id");
    const int v = 1;
    const int b = 2;
    // With only 100 matching rows, the first fetch stops at 50 and a single scroll brings in the
    // rest.
    QCOMPARE(Rows(), 50);
    ScrollToEnd();
    QCOMPARE(Rows(), 100);
    // Row 1: empty text; row 100: NULL.
    QCOMPARE(Cell(0, v).toString(), QString());
    // Empty text is not flagged as NULL and gets no font override, unlike the NULL cell in row
    // 100.
    QCOMPARE(Cell(0, v, TDataSetModel::IsNullRole).toBool(), false);
    QVERIFY(!Cell(0, v, Qt::FontRole).isValid());
    QCOMPARE(Cell(99, v).toString(), TDataSetModel::NullText());
    QCOMPARE(Cell(99, v, TDataSetModel::IsNullRole).toBool(), true);
    QVERIFY(Cell(99, v, Qt::FontRole).value<QFont>().italic());
    QVERIFY(Cell(99, v, Qt::ForegroundRole).isValid());
    // A NULL cell returns no EditRole value even though its display text is NullText.
    QVERIFY(!Cell(99, v, Qt::EditRole).isValid());
    QCOMPARE(Cell(2, v).toString(), QString("text"));
    // Binary values as hexadecimal text.
    QCOMPARE(Cell(1, b).toString(), QString("0AFF"));
    // Row index 2 is id 3, whose b is NULL because only id 2 was set.
    QCOMPARE(Cell(2, b).toString(), TDataSetModel::NullText());
  }

  // MariaDB reports the failing row while the rows before it stream in (the
  // stand-in fails such a query when it opens, which the grid never sees).
  void aFailingRowEndsFetchingWithoutLosingTheRowsBefore_data() {
    // Only MySQL is listed, so this test runs against that server alone.
    QTest::addColumn<QString>("provider");
    QTest::newRow("MySQL") << QString("MySQL");
  }
  void aFailingRowEndsFetchingWithoutLosingTheRowsBefore() {
    // The spy exists before Show, so an error raised while the first block loads is counted too.
    QSignalSpy failed(grid_->DataSet(), &TDataSetModel::fetchFailed);
    // Row 2400 gives the subquery two rows.
    Show("select id, (select t.x from (select 1 x union all select 2) t where a.id = 2400) as q "
         "from grid_rows a order by id");
    // At most 100 scrolls; the loop ends early once the model reports no more rows, which the
    // failure also causes.
    for (int i = 0; i < 100 && grid_->DataSet()->canFetchMore({}); ++i) ScrollToEnd();
    QCOMPARE(failed.count(), 1);
    const QString message = failed.at(0).at(0).toString();
    QVERIFY2(message.contains("Subquery returns more than 1 row"), qPrintable(message));
    QCOMPARE(grid_->DataSet()->FetchError(), message);
    QVERIFY(!grid_->DataSet()->canFetchMore({}));
    // Rows fetched before the failing one are kept: more than one block but fewer than 2400.
    QVERIFY(Rows() > TDataSetModel::DefaultBlockRows && Rows() < 2400);
    // The last kept row's id equals the row count, so the kept rows form an unbroken run from id
    // 1.
    QCOMPARE(Cell(Rows() - 1, 0).toString(), QString::number(Rows()));
  }

  void closingEmptiesTheGrid_data() { providers_data(); }
  void closingEmptiesTheGrid() {
    Show("select id from grid_rows order by id");
    // Close clears the rows and columns and ends fetching, even though most of the 2500 rows were
    // never fetched.
    grid_->Close();
    QCOMPARE(Rows(), 0);
    QCOMPARE(grid_->DataSet()->columnCount(), 0);
    QVERIFY(!grid_->DataSet()->canFetchMore({}));
    // The connection is free for the next statement.
    TQuery query(Connection());
    query.SetSQL("select count(*) from grid_rows");
    query.Open();
    // The count reads back kRows, showing the table is unchanged by the tests before it.
    QCOMPARE(query.Field(0).AsString(), std::to_string(kRows));
  }
};

LARKSPAN_UI_TEST(DBGridTest);
#include "DBGridTest.moc"
