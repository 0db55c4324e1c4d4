/*
 * Tests TNamedColumnGrid on a six-column layout built in init. It covers lookup by name, hiding by
 * zero width, columns added after rows, checkbox toggling, drop-down editors, read-only cells, and
 * button and image clicks. init creates a fresh shown grid with three rows whose File Column holds
 * src0 to src2, and cleanup destroys it. User actions are mouse and key events on the viewport or
 * the open editor. QSignalSpy counts cellEdited, buttonClicked and imageClicked, and values set
 * from code are expected not to raise cellEdited.
 */
#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include "TestMain.h"
#include "ui/widgets/TNamedColumnGrid.h"

using larkspan::ui::TGridColumnKind;
using larkspan::ui::TNamedColumnGrid;

// The field-map grid's layout: every kind but button and image, plus an
// item-map-like button and image column.
class NamedColumnGridTest : public QObject {
  Q_OBJECT

  std::unique_ptr<TNamedColumnGrid> grid_;

  // Goes through ColumnByName, which throws for an unknown name, so a misspelt name fails the test
  // at once.
  int Column(const char* name) const { return grid_->ColumnByName(name); }
  QPoint CellCentre(int row, int column) const {
    // The centre is in viewport coordinates, which is why clicks are sent to viewport() rather
    // than the grid.
    return grid_->visualRect(grid_->model()->index(row, column)).center();
  }
  // Opens the cell's editor; the delegate's drop-down for list and combo columns.
  QComboBox* EditDropDown(int row, int column) {
    grid_->setCurrentCell(row, column);
    grid_->edit(grid_->model()->index(row, column));
    // findChild takes the first combo box under the viewport, which is the open editor since only
    // one cell is edited at a time.
    return grid_->viewport()->findChild<QComboBox*>();
  }

private slots:
  void init() {
    grid_ = std::make_unique<TNamedColumnGrid>();
    // The object name appears in the error text checked in columnsAreFoundByName.
    grid_->setObjectName("grdFields");
    grid_->AddColumn("clmInclude", "Include", TGridColumnKind::CheckBox);
    grid_->AddColumn("clmFileData", "File Column", TGridColumnKind::Text);
    grid_->AddColumn("clmFieldName", "Table Field", TGridColumnKind::List);
    grid_->AddColumn("clmDataFormat", "Date/Number Format", TGridColumnKind::ComboBox);
    grid_->AddColumn("clmSourceTable", "Source Item", TGridColumnKind::Button);
    grid_->AddColumn("clmFields", "Fields", TGridColumnKind::Image);
    // The read-only File Column is what aReadOnlyColumnOpensNoEditor relies on, and what makes the
    // third click in buttonAndImageCellsReportClicks raise nothing.
    grid_->SetColumnReadOnly(Column("clmFileData"), true);
    // Gives the list editor three items and the combo editor two; dropDownEditing compares the
    // editor's count against these.
    grid_->SetColumnItems(Column("clmFieldName"), {"id", "name", "born"});
    grid_->SetColumnItems(Column("clmDataFormat"), {"yyyy-mm-dd", "dd.mm.yyyy"});
    // Each new row's File Column cell gets src0, src1 and src2 in turn.
    for (int i = 0; i < 3; ++i) grid_->SetCellText(grid_->AddRow(), Column("clmFileData"), QString("src%1").arg(i));
    grid_->resize(700, 300);
    grid_->show();
    QVERIFY(QTest::qWaitForWindowExposed(grid_.get()));
  }
  void cleanup() { grid_.reset(); }

  void columnsAreFoundByName() {
    QCOMPARE(grid_->FindColumn("clmInclude"), 0);
    QCOMPARE(grid_->FindColumn("clmFields"), 5);
    // FindColumn answers -1 for an unknown name, while ColumnByName below throws.
    QCOMPARE(grid_->FindColumn("clmNullIf"), -1);
    QCOMPARE(grid_->ColumnKind(Column("clmDataFormat")), TGridColumnKind::ComboBox);
    QCOMPARE(grid_->horizontalHeaderItem(Column("clmFieldName"))->text(), QString("Table Field"));
    try {
      grid_->ColumnByName("clmNullIf");
      QFAIL("a missing column was found");
    } catch (const std::runtime_error& error) {
      // The message names both the missing column and the grid's object name.
      QCOMPARE(QString(error.what()), QString("Can not find column 'clmNullIf' in 'grdFields'"));
    }
  }

  void aColumnOfWidthZeroIsHidden() {
    const int format = Column("clmDataFormat");
    grid_->SetColumnWidth(format, 0);
    QVERIFY(grid_->isColumnHidden(format));
    // ColumnWidth reports 0 while the column is hidden.
    QCOMPARE(grid_->ColumnWidth(format), 0);
    QCOMPARE(grid_->FindColumn("clmDataFormat"), format);  // still there by name
    grid_->SetColumnWidth(format, 120);
    QVERIFY(!grid_->isColumnHidden(format));
    QCOMPARE(grid_->ColumnWidth(format), 120);
  }

  void columnsAddedLaterGetCellsInEveryRow() {
    // AddColumn returns the new column's position; setting text in row 2 shows that rows created
    // earlier gained a cell.
    const int nullIf = grid_->AddColumn("clmNullIf", "NULLIF", TGridColumnKind::Text);
    grid_->SetCellText(2, nullIf, "N/A");
    QCOMPARE(grid_->CellText(2, nullIf), QString("N/A"));
  }

  void aClickInACheckBoxCellTogglesItAsAUserEdit() {
    QSignalSpy edited(grid_.get(), &TNamedColumnGrid::cellEdited);
    const int include = Column("clmInclude");
    // Only row 1 is toggled, and cellEdited carries the row first, then the column.
    QTest::mouseClick(grid_->viewport(), Qt::LeftButton, {}, CellCentre(1, include));
    QVERIFY(grid_->IsChecked(1, include));
    QVERIFY(!grid_->IsChecked(0, include));
    QCOMPARE(edited.count(), 1);
    QCOMPARE(edited.at(0).at(0).toInt(), 1);
    QCOMPARE(edited.at(0).at(1).toInt(), include);
    // The second click unchecks the cell and brings the edit count to 2.
    QTest::mouseClick(grid_->viewport(), Qt::LeftButton, {}, CellCentre(1, include));
    QVERIFY(!grid_->IsChecked(1, include));
    // What code sets is no user edit.
    grid_->SetChecked(0, include, true);
    QVERIFY(grid_->IsChecked(0, include));
    // Still 2, from the two clicks alone.
    QCOMPARE(edited.count(), 2);
  }

  void dropDownEditing_data() {
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("initial");
    QTest::addColumn<bool>("takesFreeText");
    QTest::addColumn<int>("choice");  // -1: type instead, -2: leave as opened
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("edits");
    QTest::newRow("list: a choice") << "clmFieldName" << "" << false << 2 << QString() << "born" << 1;
    // Confirming without a choice keeps a value that is not among the items and emits no edit.
    QTest::newRow("list: a value not among the items stays") << "clmFieldName" << "To Be Created" << false << -2
                                                             << QString() << "To Be Created" << 0;
    QTest::newRow("combo box: a choice") << "clmDataFormat" << "" << true << 1 << QString() << "dd.mm.yyyy" << 1;
    QTest::newRow("combo box: free text") << "clmDataFormat" << "" << true << -1 << "yyyymmdd" << "yyyymmdd" << 1;
  }
  void dropDownEditing() {
    QFETCH(QString, column);
    QFETCH(QString, initial);
    QFETCH(bool, takesFreeText);
    QFETCH(int, choice);
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    QFETCH(int, edits);
    const int position = grid_->ColumnByName(column);
    grid_->SetCellText(1, position, initial);
    QSignalSpy edited(grid_.get(), &TNamedColumnGrid::cellEdited);
    QComboBox* editor = EditDropDown(1, position);
    QVERIFY(editor);
    // A List column's editor takes no free text; a ComboBox column's editor does.
    QCOMPARE(editor->isEditable(), takesFreeText);
    // The drop-down holds exactly the column's items: 3 for clmFieldName and 2 for clmDataFormat.
    QCOMPARE(editor->count(), grid_->ColumnItems(position).size());
    // A choice of -2 falls through both branches, so Return confirms whatever the editor opened
    // with.
    if (choice >= 0)
      editor->setCurrentIndex(choice);
    else if (choice == -1)
      editor->setCurrentText(typed);
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();  // the view commits in a queued call
    QCOMPARE(grid_->CellText(1, position), expected);
    // Row 0 stays empty, so only the edited cell changed.
    QCOMPARE(grid_->CellText(0, position), QString());
    QCOMPARE(edited.count(), edits);
  }

  void aReadOnlyColumnOpensNoEditor() {
    const int source = Column("clmFileData");
    QVERIFY(!(grid_->item(0, source)->flags() & Qt::ItemIsEditable));
    // Expects exactly this warning from the view when it refuses to edit.
    QTest::ignoreMessage(QtWarningMsg, "edit: editing failed");
    grid_->edit(grid_->model()->index(0, source));
    QVERIFY(!grid_->viewport()->findChild<QLineEdit*>());
  }

  void buttonAndImageCellsReportClicks() {
    QSignalSpy buttons(grid_.get(), &TNamedColumnGrid::buttonClicked);
    QSignalSpy images(grid_.get(), &TNamedColumnGrid::imageClicked);
    QTest::mouseClick(grid_->viewport(), Qt::LeftButton, {}, CellCentre(2, Column("clmSourceTable")));
    QTest::mouseClick(grid_->viewport(), Qt::LeftButton, {}, CellCentre(0, Column("clmFields")));
    // A plain read-only text cell must raise neither signal, so each count of one comes from its
    // own column kind.
    QTest::mouseClick(grid_->viewport(), Qt::LeftButton, {}, CellCentre(1, Column("clmFileData")));
    QCOMPARE(buttons.count(), 1);
    // The signals carry the row first, then the column.
    QCOMPARE(buttons.at(0).at(0).toInt(), 2);
    QCOMPARE(buttons.at(0).at(1).toInt(), Column("clmSourceTable"));
    QCOMPARE(images.count(), 1);
    QCOMPARE(images.at(0).at(0).toInt(), 0);
    QCOMPARE(images.at(0).at(1).toInt(), Column("clmFields"));
  }
};

LARKSPAN_UI_TEST(NamedColumnGridTest);
#include "NamedColumnGridTest.moc"
