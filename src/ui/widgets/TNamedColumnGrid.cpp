/*
 * Keeps a list of column descriptions (name, kind, items, image, read-only) in columns_, position
 * for position beside the table's own columns. AddColumn and AddRow give every cell an item made
 * by NewCell, which lets Cell treat a missing item as a row outside the grid. Every change made by
 * code runs inside a TFillingScope that sets filling_, and the itemChanged handler reports
 * cellEdited only while filling_ is false. Lookups by position go through Column, which throws
 * std::out_of_range for an unknown column, and Cell, which also throws for a row that has no item.
 */
#include "ui/widgets/TNamedColumnGrid.h"

#include <QHeaderView>
#include <stdexcept>

#include "ui/widgets/TGridColumnDelegate.h"

namespace larkspan::ui {

namespace {

// Code that fills cells does not count as a user edit.
class TFillingScope {
public:
  // The old value is saved and restored in the destructor, so scopes nest: when an inner scope
  // ends, the flag stays set for the outer one.
  explicit TFillingScope(bool& flag) : flag_(flag), old_(flag) { flag_ = true; }
  ~TFillingScope() { flag_ = old_; }
  TFillingScope(const TFillingScope&) = delete;
  TFillingScope& operator=(const TFillingScope&) = delete;

private:
  bool& flag_;
  bool old_;
};

}  // namespace

TNamedColumnGrid::TNamedColumnGrid(QWidget* parent) : QTableWidget(parent) {
  setItemDelegate(new TGridColumnDelegate(this));
  setSelectionMode(QAbstractItemView::SingleSelection);
  verticalHeader()->setVisible(false);
  // cellClicked fires for every kind of column, but CellClicked passes on only Button and Image
  // clicks.
  connect(this, &QTableWidget::cellClicked, this, &TNamedColumnGrid::CellClicked);
  connect(this, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
    if (!filling_) emit cellEdited(item->row(), item->column());
  });
}

int TNamedColumnGrid::AddColumn(const QString& name, const QString& header, TGridColumnKind kind) {
  const int position = static_cast<int>(columns_.size());
  // The description is stored before the table grows so NewCell can read it; readOnly starts
  // false.
  columns_.push_back({name, kind, {}, {}, false});
  TFillingScope filling(filling_);
  setColumnCount(position + 1);
  setHorizontalHeaderItem(position, new QTableWidgetItem(header));
  // Existing rows get a cell of the new kind in the new column.
  for (int row = 0; row < rowCount(); ++row) setItem(row, position, NewCell(columns_.back()));
  return position;
}

int TNamedColumnGrid::FindColumn(const QString& name) const {
  for (std::size_t i = 0; i < columns_.size(); ++i)
    if (columns_[i].name == name) return static_cast<int>(i);
  return -1;
}

int TNamedColumnGrid::ColumnByName(const QString& name) const {
  const int column = FindColumn(name);
  if (column < 0)
    throw std::runtime_error("Can not find column '" + name.toStdString() + "' in '" +
                             objectName().toStdString() + "'");
  return column;
}

QString TNamedColumnGrid::ColumnName(int column) const { return Column(column).name; }

TGridColumnKind TNamedColumnGrid::ColumnKind(int column) const { return Column(column).kind; }

void TNamedColumnGrid::SetColumnItems(int column, const QStringList& items) { ColumnAt(column).items = items; }

QStringList TNamedColumnGrid::ColumnItems(int column) const { return Column(column).items; }

void TNamedColumnGrid::SetColumnImage(int column, const QIcon& image) {
  ColumnAt(column).image = image;
  // Image cells draw the column's image rather than anything held in the cell, so the viewport is
  // repainted.
  viewport()->update();
}

QIcon TNamedColumnGrid::ColumnImage(int column) const { return Column(column).image; }

void TNamedColumnGrid::SetColumnReadOnly(int column, bool readOnly) {
  ColumnAt(column).readOnly = readOnly;
  TFillingScope filling(filling_);
  for (int row = 0; row < rowCount(); ++row) {
    QTableWidgetItem* cell = Cell(row, column);
    // Only the editable flag changes. The column's readOnly value is kept as well, so rows added
    // later follow it.
    cell->setFlags(readOnly ? cell->flags() & ~Qt::ItemIsEditable : cell->flags() | Qt::ItemIsEditable);
  }
}

void TNamedColumnGrid::SetColumnWidth(int column, int width) {
  // Called for its range check, which throws before the column is hidden or resized.
  Column(column);
  setColumnHidden(column, width <= 0);
  // A negative width hides the column just as 0 does.
  if (width > 0) QTableWidget::setColumnWidth(column, width);
}

int TNamedColumnGrid::ColumnWidth(int column) const {
  Column(column);
  // A hidden column reports 0 whatever width it last had.
  return isColumnHidden(column) ? 0 : columnWidth(column);
}

int TNamedColumnGrid::AddRow() {
  TFillingScope filling(filling_);
  const int row = rowCount();
  // The row and its new items are added under the filling flag, so itemChanged reports nothing for
  // them.
  insertRow(row);
  for (std::size_t column = 0; column < columns_.size(); ++column)
    setItem(row, static_cast<int>(column), NewCell(columns_[column]));
  return row;
}

void TNamedColumnGrid::ClearRows() {
  TFillingScope filling(filling_);
  // setRowCount(0) deletes every row item; the columns and their descriptions stay.
  setRowCount(0);
}

QString TNamedColumnGrid::CellText(int row, int column) const { return Cell(row, column)->text(); }

void TNamedColumnGrid::SetCellText(int row, int column, const QString& text) {
  TFillingScope filling(filling_);
  // Text set by code does not fire cellEdited.
  Cell(row, column)->setText(text);
}

bool TNamedColumnGrid::IsChecked(int row, int column) const {
  return Cell(row, column)->checkState() == Qt::Checked;
}

void TNamedColumnGrid::SetChecked(int row, int column, bool checked) {
  TFillingScope filling(filling_);
  Cell(row, column)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

const TNamedColumnGrid::TColumn& TNamedColumnGrid::Column(int column) const {
  if (column < 0 || static_cast<std::size_t>(column) >= columns_.size())
    throw std::out_of_range("Grid '" + objectName().toStdString() + "' has no column " +
                            std::to_string(column));
  return columns_[static_cast<std::size_t>(column)];
}

TNamedColumnGrid::TColumn& TNamedColumnGrid::ColumnAt(int column) {
  // The range check reuses Column's exception.
  Column(column);
  return columns_[static_cast<std::size_t>(column)];
}

QTableWidgetItem* TNamedColumnGrid::NewCell(const TColumn& column) const {
  auto* cell = new QTableWidgetItem;
  // Every cell starts enabled and selectable. Only Text, List and ComboBox cells of a column that
  // is not read-only also become editable.
  Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  switch (column.kind) {
    case TGridColumnKind::CheckBox:
      // The delegate toggles the box itself, on a click anywhere in the cell.
      cell->setCheckState(Qt::Unchecked);
      break;
    case TGridColumnKind::Text:
    case TGridColumnKind::List:
    case TGridColumnKind::ComboBox:
      if (!column.readOnly) flags |= Qt::ItemIsEditable;
      break;
    case TGridColumnKind::Button:
    case TGridColumnKind::Image:
      break;
  }
  cell->setFlags(flags);
  return cell;
}

QTableWidgetItem* TNamedColumnGrid::Cell(int row, int column) const {
  Column(column);
  // item gives null for a row past the end, and that case becomes an exception below.
  QTableWidgetItem* cell = item(row, column);
  if (!cell)
    throw std::out_of_range("Grid '" + objectName().toStdString() + "' has no row " + std::to_string(row));
  return cell;
}

void TNamedColumnGrid::CellClicked(int row, int column) {
  // ColumnKind throws for a column outside the descriptions.
  switch (ColumnKind(column)) {
    case TGridColumnKind::Button:
      emit buttonClicked(row, column);
      break;
    case TGridColumnKind::Image:
      emit imageClicked(row, column);
      break;
    default:
      break;
  }
}

}  // namespace larkspan::ui
