#pragma once

namespace larkspan {

namespace ui {
class TNamedColumnGrid;
}

// Row commands of the designer's grids.
class TGridRows {
public:
  // The row of the selected cell, or -1 when nothing is selected.
  static int SelectedRow(const ui::TNamedColumnGrid& grid);
  // An empty row after the selected one (a selection beyond the last row
  // counts as the last row), or at the top when nothing is selected or the
  // grid is empty; the new row becomes the current one. Returns its place.
  static int InsertAfterSelection(ui::TNamedColumnGrid& grid);
};

}  // namespace larkspan
