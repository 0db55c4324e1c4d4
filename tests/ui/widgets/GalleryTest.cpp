/*
 * Fills each widget with sample content, shows it and has Save write a grab as a PNG into
 * LARKSPAN_SCREENSHOT_DIR. Save then checks that the file reads back at the widget's size in
 * device pixels. initTestCase must create that folder before any other case runs. dbGrid needs a
 * live MySQL connection. recentFileMenu points XDG_CONFIG_HOME at a temporary folder while it
 * builds the list, then restores the old value.
 */
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include "TestMain.h"
#include "common/TestConnections.h"
#include "platform/data/Query.h"
#include "ui/widgets/TClickableLabel.h"
#include "ui/widgets/TDBGrid.h"
#include "ui/widgets/TFileNameEdit.h"
#include "ui/widgets/TNamedColumnGrid.h"
#include "ui/widgets/TRecentFileList.h"
#include "ui/widgets/TSqlEditor.h"
#include "ui/widgets/TWizardStepList.h"

using namespace larkspan::ui;

// Renders each widget as a page would show it and saves it as a PNG under
// the build folder, for a person to look at.
class GalleryTest : public QObject {
  Q_OBJECT

  // Shows the widget, saves its picture and checks the file reads back.
  static void Save(QWidget& widget, const QString& name) {
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    QCoreApplication::processEvents();
    const QString path = QDir(LARKSPAN_SCREENSHOT_DIR).filePath(name + ".png");
    // Removing any old picture first means the checks below can only pass on the file just
    // written.
    QFile::remove(path);
    QVERIFY(widget.grab().save(path));
    QVERIFY(QFileInfo(path).size() > 0);
    const QImage image(path);
    // grab works in device pixels, so at a ratio of 2 a 560x160 widget gives a 1120x320 image.
    QCOMPARE(image.size(), widget.size() * widget.devicePixelRatio());
  }

  // A 16x16 transparent pixmap with a blue square split by a horizontal line, used for the Fields
  // column and the clickable image.
  static QIcon FieldsImage() {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setBrush(QColor(40, 110, 200));
    painter.drawRect(2, 2, 11, 11);
    painter.drawLine(2, 6, 13, 6);
    return QIcon(pixmap);
  }

private slots:
  void initTestCase() { QVERIFY(QDir().mkpath(LARKSPAN_SCREENSHOT_DIR)); }

  void namedColumnGrid() {
    TNamedColumnGrid grid;
    grid.AddColumn("clmInclude", "Include", TGridColumnKind::CheckBox);
    grid.AddColumn("clmSourceTable", "Source Item", TGridColumnKind::Button);
    grid.AddColumn("clmDestTable", "Destination Item", TGridColumnKind::List);
    grid.AddColumn("clmDataFormat", "Date Format", TGridColumnKind::ComboBox);
    grid.AddColumn("clmFields", "Fields", TGridColumnKind::Image);
    grid.AddColumn("clmResult", "Result", TGridColumnKind::Text);
    grid.SetColumnImage(grid.ColumnByName("clmFields"), FieldsImage());
    // Width 0 hides the Result column from the picture while it stays findable by name.
    grid.SetColumnWidth(grid.ColumnByName("clmResult"), 0);
    const QStringList tables = {"customers", "orders", "order_lines"};
    for (int i = 0; i < tables.size(); ++i) {
      const int row = grid.AddRow();
      // Every row except the middle one is checked.
      grid.SetChecked(row, 0, i != 1);
      grid.SetCellText(row, 1, "dbo." + tables[i]);
      // Only the third row shows To Be Created as its destination.
      grid.SetCellText(row, 2, i == 2 ? "To Be Created" : tables[i]);
      grid.SetCellText(row, 3, "yyyy-mm-dd");
    }
    grid.resize(560, 160);
    Save(grid, "named-column-grid");
  }

  void fileNameEdit() {
    TFileNameEdit edit;
    edit.SetFileName("/home/user/larkspan/Larkspan20261213.log");
    edit.resize(360, edit.sizeHint().height());
    Save(edit, "file-name-edit");
  }

  void wizardStepList() {
    TWizardStepList steps;
    steps.AddStep("Source", {"Choose the source table"});
    steps.AddStep("Target", {"Choose the target table", "and map the fields"});
    steps.AddStep("Summary", {"Check and start"});
    // A step with no description lines.
    steps.AddStep("Convert");
    // Index 1 makes Target the current step.
    steps.SetItemIndex(1);
    steps.resize(200, 260);
    Save(steps, "wizard-step-list");
  }

  void clickableLabel() {
    QWidget panel;
    auto* layout = new QVBoxLayout(&panel);
    auto* image = new TClickableLabel(&panel);
    image->setPixmap(FieldsImage().pixmap(32, 32));
    auto* link = new TClickableLabel("Import From Table", &panel);
    QFont font = link->font();
    font.setUnderline(true);
    link->setFont(font);
    link->setStyleSheet("color: #1a57b0");
    layout->addWidget(image);
    layout->addWidget(link);
    panel.resize(200, 90);
    Save(panel, "clickable-label");
  }

  void sqlEditor() {
    TSqlEditor editor;
    editor.setPlainText(
        "-- orders of one customer\n"
        "DEFINE cust=ALFKI\n"
        "select o.[OrderID], o.OrderDate, 'it''s' as note\n"
        "from dbo.Orders o /* all of them,\n"
        "   no paging */\n"
        "where o.CustomerID = '&&cust' and o.Freight > 10.5\n"
        "order by 2 desc\n");
    editor.resize(520, 200);
    Save(editor, "sql-editor");
  }

  void recentFileMenu() {
    QTemporaryDir config;
    QVERIFY(config.isValid());
    // Records whether the variable existed, so it can be unset afterwards instead of being left
    // set to an empty value.
    const bool hadConfig = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
    const QByteArray old = qgetenv("XDG_CONFIG_HOME");
    // The override lasts only while the list is created and the menu filled; the lines below put
    // the old value back.
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    TSqlMruList history;
    // The first name contains an ampersand, which Qt menu texts otherwise treat as a shortcut
    // marker.
    for (const char* name : {"/home/user/sql/R&D report.sql", "/home/user/sql/orders.sql", "/home/user/sql/daily.sql"})
      history.AddFile(name);
    QMenu menu;
    history.FillMenu(&menu);
    if (hadConfig)
      qputenv("XDG_CONFIG_HOME", old);
    else
      qunsetenv("XDG_CONFIG_HOME");
    // Sized to its hint so every entry fits in the picture.
    menu.resize(menu.sizeHint());
    Save(menu, "recent-file-menu");
  }

  void dbGrid() {
    auto connection = larkspan::test::OpenMysql();
    auto query = std::make_unique<larkspan::data::TQuery>(*connection);
    // Three literal rows; the NULL region and date and the empty name let the picture show NULL
    // next to empty text.
    query->SetSQL(
        "select 1 as id, 'Alfreds Futterkiste' as name, null as region, cast('1996-07-04' as date) as ordered "
        "union all select 2, 'Ana Trujillo', 'DF', '1996-07-05' "
        "union all select 3, '', null, null");
    query->Open();
    TDBGrid grid;
    grid.SetQuery(std::move(query));
    grid.resize(460, 150);
    // The grid owns the query, but the connection is still held by this function until the picture
    // is saved.
    Save(grid, "db-grid");
  }
};

LARKSPAN_UI_TEST(GalleryTest);
#include "GalleryTest.moc"
