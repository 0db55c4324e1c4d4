#pragma once

class QToolButton;
class QWidget;

namespace larkspan {

namespace ui {
class TNamedColumnGrid;
}

// The designer's grids: how they are made and their row commands.
class TGridRows {
public:
  // The grids with their named columns, every column shown.
  static ui::TNamedColumnGrid* NewColumnsGrid();
  static ui::TNamedColumnGrid* NewIndexesGrid();
  // A tab page with an insert and a delete button above the grid.
  static QWidget* NewGridPage(const char* name, const char* insertName, const char* deleteName,
                              ui::TNamedColumnGrid* grid, QToolButton** insertButton, QToolButton** deleteButton);

  // The row of the selected cell, or -1 when nothing is selected.
  static int SelectedRow(const ui::TNamedColumnGrid& grid);
  // An empty row after the selected one (a selection beyond the last row
  // counts as the last row), or at the top when nothing is selected or the
  // grid is empty; the new row becomes the current one. Returns its place.
  static int InsertAfterSelection(ui::TNamedColumnGrid& grid);
};

}  // namespace larkspan
