/*
 * Turns header, row-number, cell and corner clicks into a pick recorded in options_, then into a
 * Qt selection. SelectionText reads the pick back and builds tab-separated lines from the model.
 * For a column or for everything, it first fetches all remaining rows.
 */
#include "ui/browser/UPanDBGrid.h"

#include <QAbstractButton>
#include <QHeaderView>

#include "ui/services/UUIServices.h"
#include "ui/widgets/TDataSetModel.h"

namespace larkspan {

// The options keep a reference to this grid.
TPanDBGrid::TPanDBGrid(QWidget* parent) : ui::TDBGrid(parent), options_(*this) {
  setObjectName("grdData");
  DataSet()->SetBlockRows(50);
  horizontalHeader()->setSectionsClickable(true);
  verticalHeader()->setSectionsClickable(true);
  connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &TPanDBGrid::SelectColumn);
  connect(verticalHeader(), &QHeaderView::sectionClicked, this, &TPanDBGrid::SelectRow);
  connect(this, &QTableView::clicked, this,
          [this](const QModelIndex& index) { SelectCell(index.row(), index.column()); });
  // The first button child found is taken as the table's corner button, so clicking it selects all
  // cells.
  if (auto* corner = findChild<QAbstractButton*>()) {
    connect(corner, &QAbstractButton::clicked, this, &TPanDBGrid::SelectAllCells);
  }
}

// A result that has columns but no rows still counts as open.
bool TPanDBGrid::DataSetOpen() const { return DataSet()->columnCount() > 0; }

// The mode is left unchanged here; each caller sets the new mode right after.
void TPanDBGrid::ResetMode() {
  clearSelection();
  options_.SelectedColumn = -1;
  options_.SelectedRow = -1;
}

void TPanDBGrid::SelectColumn(int column) {
  if (!DataSetOpen()) return;
  ResetMode();
  options_.Mode = TDBGridSelectOptions::Column;
  options_.SelectedColumn = column;
  selectColumn(column);
}

void TPanDBGrid::SelectRow(int row) {
  if (!DataSetOpen()) return;
  ResetMode();
  options_.Mode = TDBGridSelectOptions::Row;
  options_.SelectedRow = row;
  selectRow(row);
}

void TPanDBGrid::SelectCell(int row, int column) {
  if (!DataSetOpen()) return;
  ResetMode();
  options_.Mode = TDBGridSelectOptions::Cell;
  options_.SelectedColumn = column;
  options_.SelectedRow = row;
  setCurrentIndex(DataSet()->index(row, column));
}

void TPanDBGrid::SelectAllCells() {
  // A second click on the corner is ignored while everything is already picked.
  if (!DataSetOpen() || options_.Mode == TDBGridSelectOptions::All) return;
  ResetMode();
  options_.Mode = TDBGridSelectOptions::All;
  selectAll();
}

std::string TPanDBGrid::CellText(int row, int column) const {
  const QModelIndex index = DataSet()->index(row, column);
  // NULL and an empty string copy the same way.
  if (DataSet()->data(index, ui::TDataSetModel::IsNullRole).toBool()) return {};
  return DataSet()->data(index).toString().toStdString();
}

std::string TPanDBGrid::HeaderText(int column) const {
  return DataSet()->headerData(column, Qt::Horizontal).toString().toStdString();
}

// Keeps asking the model for more rows until it reports none left.
void TPanDBGrid::FetchAllRows() {
  while (DataSet()->canFetchMore({})) DataSet()->fetchMore({});
}

std::string TPanDBGrid::SelectionText() {
  // An open result with no rows yields an empty text in every mode.
  if (!DataSetOpen() || DataSet()->rowCount() == 0) return {};
  const int columns = DataSet()->columnCount();
  const auto rowText = [&](int row) {
    std::string text;
    for (int column = 0; column < columns; ++column) {
      if (column > 0) text += '\t';
      text += CellText(row, column);
    }
    return text;
  };
  std::string text;
  switch (options_.Mode) {
    case TDBGridSelectOptions::None:
      break;
    case TDBGridSelectOptions::Column:
      FetchAllRows();
      // A column "id" with rows 1 and 2 gives "id\r\n1\r\n2\r\n".
      text = HeaderText(options_.SelectedColumn) + "\r\n";
      for (int row = 0; row < DataSet()->rowCount(); ++row) text += CellText(row, options_.SelectedColumn) + "\r\n";
      break;
    case TDBGridSelectOptions::Row:
      // A row is copied without headers and without a trailing line break.
      text = rowText(options_.SelectedRow);
      break;
    case TDBGridSelectOptions::Cell:
      text = CellText(options_.SelectedRow, options_.SelectedColumn);
      break;
    case TDBGridSelectOptions::All:
      // For columns a and b with one row (1, 2) this gives "a\tb\r\n1\t2\r\n".
      FetchAllRows();
      for (int column = 0; column < columns; ++column) {
        if (column > 0) text += '\t';
        text += HeaderText(column);
      }
      text += "\r\n";
      for (int row = 0; row < DataSet()->rowCount(); ++row) text += rowText(row) + "\r\n";
      break;
  }
  return text;
}

void TPanDBGrid::CopySelection() {
  // With nothing picked or no rows, the clipboard is left unchanged.
  if (options_.Mode == TDBGridSelectOptions::None || !DataSetOpen() || DataSet()->rowCount() == 0) return;
  TUIServices::Clipboard().SetText(SelectionText());
}

}  // namespace larkspan
