/*
 * Builds the table designer's two grids and the tab page that holds each, and moves cells when a
 * row is inserted. The grids' columns are named with the kClm constants from UTableDesign.h, which
 * a TDesignFault carries as GridColumn to point at a faulty cell. InsertAfterSelection builds on
 * SelectedRow and on the grid's AddRow appending a row at the end. It then shifts cell items down
 * rather than inserting a row in place.
 */
#include "ui/createtable/UGridRows.h"

#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>
#include <vector>

#include "ui/createtable/UTableDesign.h"
#include "ui/widgets/TNamedColumnGrid.h"

namespace larkspan {

using ui::TGridColumnKind;
using ui::TNamedColumnGrid;

// Only the first entry of selectedItems counts, so with several cells selected the row is that
// item's row.
int TGridRows::SelectedRow(const ui::TNamedColumnGrid& grid) {
  const QList<QTableWidgetItem*> selected = grid.selectedItems();
  return selected.isEmpty() ? -1 : selected.first()->row();
}

int TGridRows::InsertAfterSelection(ui::TNamedColumnGrid& grid) {
  int selected = SelectedRow(grid);
  const int last = grid.rowCount() - 1;
  // Clamps a selection past the last row: with 3 rows and selection 5, selected becomes 2 and
  // place becomes 3.
  if (selected > last) selected = last;
  // Nothing selected gives -1 and so the top; an empty grid has no selection, so its new row is
  // row 0.
  const int place = selected < 0 ? 0 : selected + 1;
  // Moving cells is not an edit by the user.
  const QSignalBlocker blocker(grid);
  // AddRow gives the index of the appended row, and all the moving below starts from it.
  const int added = grid.AddRow();
  // The appended row's fresh cells move to the new place and the rows from
  // there on move down by one.
  std::vector<QTableWidgetItem*> fresh;
  // takeItem detaches each fresh cell so the appended row is empty before the shift fills it, and
  // the items wait in fresh.
  for (int column = 0; column < grid.columnCount(); ++column) fresh.push_back(grid.takeItem(added, column));
  // Walks upward from the bottom so each row is taken before the row above overwrites it: with
  // rows 0 to 3, added row 4 and place 2, row 3 moves to 4, row 2 moves to 3, and the fresh cells
  // go to 2.
  for (int row = added; row > place; --row)
    for (int column = 0; column < grid.columnCount(); ++column)
      grid.setItem(row, column, grid.takeItem(row - 1, column));
  for (int column = 0; column < grid.columnCount(); ++column)
    grid.setItem(place, column, fresh[static_cast<std::size_t>(column)]);
  // Makes the new row current in its first column.
  grid.setCurrentCell(place, 0);
  return place;
}

QWidget* TGridRows::NewGridPage(const char* name, const char* insertName, const char* deleteName,
                                      TNamedColumnGrid* grid, QToolButton** insertButton,
                                      QToolButton** deleteButton) {
  // The page has no parent here, so it belongs to the caller until it is put under one.
  auto* page = new QWidget;
  page->setObjectName(name);
  auto* insert = new QToolButton(page);
  insert->setObjectName(insertName);
  insert->setToolTip("Insert Column");
  insert->setText("+");
  insert->setAutoRaise(true);
  auto* remove = new QToolButton(page);
  remove->setObjectName(deleteName);
  remove->setToolTip("Delete Column");
  remove->setText("-");
  remove->setAutoRaise(true);
  // The grid becomes a child of the page and is destroyed with it.
  grid->setParent(page);
  auto* tools = new QHBoxLayout;
  tools->addWidget(insert);
  tools->addWidget(remove);
  tools->addStretch(1);
  auto* layout = new QVBoxLayout(page);
  layout->addLayout(tools);
  // Stretch factor 1 gives the grid the height left over by the button row.
  layout->addWidget(grid, 1);
  *insertButton = insert;
  *deleteButton = remove;
  return page;
}

TNamedColumnGrid* TGridRows::NewColumnsGrid() {
  auto* grid = new TNamedColumnGrid;
  grid->setObjectName("grdColumns");
  grid->AddColumn(kClmFieldName, "Field Name", TGridColumnKind::Text);
  grid->AddColumn(kClmDataType, "Data Type", TGridColumnKind::ComboBox);
  grid->AddColumn(kClmDefaultValue, "Default ", TGridColumnKind::Text);
  grid->AddColumn(kClmNotNull, "Not Null", TGridColumnKind::CheckBox);
  grid->AddColumn(kClmPK, "Primary Key", TGridColumnKind::CheckBox);
  grid->AddColumn(kClmAutoInc, "Auto Increament", TGridColumnKind::CheckBox);
  // Widths in pixels in the order of the AddColumn calls; the loop takes its index as the grid
  // column index, so a column added here needs a width and a larger loop bound.
  const int widths[] = {180, 150, 120, 70, 80, 110};
  for (int column = 0; column < 6; ++column) grid->SetColumnWidth(column, widths[column]);
  return grid;
}

TNamedColumnGrid* TGridRows::NewIndexesGrid() {
  auto* grid = new TNamedColumnGrid;
  grid->setObjectName("grdIndexes");
  grid->AddColumn(kClmIndexName, "Index Name", TGridColumnKind::Text);
  grid->AddColumn(kClmColumns, "Columns", TGridColumnKind::Text);
  // The index type offers a fixed list; BuildTableInfo writes any value other than UNIQUE as
  // NON_UNIQUE.
  const int type = grid->AddColumn(kClmIndexType, "Index Type", TGridColumnKind::List);
  grid->SetColumnItems(type, {"UNIQUE", "NON_UNIQUE"});
  const int widths[] = {180, 260, 120};
  for (int column = 0; column < 3; ++column) grid->SetColumnWidth(column, widths[column]);
  return grid;
}

}  // namespace larkspan
