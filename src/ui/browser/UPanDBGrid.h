#pragma once

#include <string>

#include "ui/widgets/TDBGrid.h"

namespace larkspan {

class TPanDBGrid;

// What the user last picked in a TPanDBGrid and so what Copy takes.
class TDBGridSelectOptions {
public:
  enum TMode { None = 0, Column = 1, Row = 2, Cell = 3, All = 4 };

  explicit TDBGridSelectOptions(TPanDBGrid& grid) : Grid(grid) {}

  TPanDBGrid& Grid;
  TMode Mode = None;
  int SelectedColumn = -1;
  int SelectedRow = -1;
};

// The result grid of the workbench: a column title picks the column, a row
// number the row, a cell the cell, the top-left corner everything; Copy
// puts the picked values on the clipboard as tab- and line-separated text.
class TPanDBGrid : public ui::TDBGrid {
  Q_OBJECT
public:
  explicit TPanDBGrid(QWidget* parent = nullptr);

  const TDBGridSelectOptions& SelectOptions() const { return options_; }

  // The picks of the mouse; each does nothing while no data set is open.
  void SelectColumn(int column);
  void SelectRow(int row);
  void SelectCell(int row, int column);
  void SelectAllCells();

  // The text Copy places on the clipboard; empty without records or mode.
  std::string SelectionText();
  // Places SelectionText on the clipboard; nothing without records or mode.
  void CopySelection();

private:
  bool DataSetOpen() const;
  // A cell as copied: NULL as an empty text.
  std::string CellText(int row, int column) const;
  std::string HeaderText(int column) const;
  // Reads the rest of the rows: Copy of a column or of everything takes all
  // records, not only those fetched so far.
  void FetchAllRows();
  void ResetMode();

  TDBGridSelectOptions options_;
};

}  // namespace larkspan
