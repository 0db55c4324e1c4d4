#include "ui/createtable/UGridRows.h"

#include <QSignalBlocker>
#include <vector>

#include "ui/widgets/TNamedColumnGrid.h"

namespace larkspan {

int TGridRows::SelectedRow(const ui::TNamedColumnGrid& grid) {
  const QList<QTableWidgetItem*> selected = grid.selectedItems();
  return selected.isEmpty() ? -1 : selected.first()->row();
}

int TGridRows::InsertAfterSelection(ui::TNamedColumnGrid& grid) {
  int selected = SelectedRow(grid);
  const int last = grid.rowCount() - 1;
  if (selected > last) selected = last;
  const int place = selected < 0 ? 0 : selected + 1;
  // Moving cells is not an edit by the user.
  const QSignalBlocker blocker(grid);
  const int added = grid.AddRow();
  // The appended row's fresh cells move to the new place and the rows from
  // there on move down by one.
  std::vector<QTableWidgetItem*> fresh;
  for (int column = 0; column < grid.columnCount(); ++column) fresh.push_back(grid.takeItem(added, column));
  for (int row = added; row > place; --row)
    for (int column = 0; column < grid.columnCount(); ++column)
      grid.setItem(row, column, grid.takeItem(row - 1, column));
  for (int column = 0; column < grid.columnCount(); ++column)
    grid.setItem(place, column, fresh[static_cast<std::size_t>(column)]);
  grid.setCurrentCell(place, 0);
  return place;
}

}  // namespace larkspan
