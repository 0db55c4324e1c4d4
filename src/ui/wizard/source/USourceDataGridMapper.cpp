/*
 * Fills a read-only QTableWidget from a TSourceOptions' OriginColumnNames and SampleRows, with row
 * 0 as the header of names and column 0 as the row numbers, both shaded in the palette's button
 * colour. The mapper holds references to the grid and the options, so both must outlive it, and
 * each FillGrid rereads the options from scratch.
 */
#include "ui/wizard/source/USourceDataGridMapper.h"

#include <QFontInfo>
#include <QHeaderView>
#include <QTableWidget>
#include <algorithm>

#include "convert/options/USourceOptions.h"

namespace larkspan {

TSourceDataGridMapper::TSourceDataGridMapper(QTableWidget& grid, const TSourceOptions& options)
    : grid_(grid), options_(options) {
  // A string grid: the names and numbers are its fixed first row and column.
  grid_.horizontalHeader()->hide();
  grid_.verticalHeader()->hide();
  // Shown data only: no cell can be edited.
  grid_.setEditTriggers(QAbstractItemView::NoEditTriggers);
}

// A rough width: the font's pixel size per character, e.g. 3 characters at 12 px give 36 px.
int TSourceDataGridMapper::TextWidth(int length) const { return QFontInfo(grid_.font()).pixelSize() * length; }

void TSourceDataGridMapper::SetCell(int row, int column, const QString& text) {
  auto* cell = new QTableWidgetItem(text);
  // Row 0 and column 0 are the header cells, so they get the shaded background.
  if (row == 0 || column == 0) cell->setBackground(grid_.palette().button());
  grid_.setItem(row, column, cell);
}

void TSourceDataGridMapper::FillGrid() {
  const TStringList& names = options_.OriginColumnNames;
  const TSampleRows& rows = options_.SampleRows;
  const int columns = static_cast<int>(names.Count());
  // Drops every item before the counts are set again, so no stale cells from an earlier fill
  // remain.
  grid_.clear();
  // One extra column for the row numbers, e.g. 3 names give 4 columns; with no names there are
  // still 2.
  grid_.setColumnCount(columns == 0 ? 2 : columns + 1);
  // Likewise one extra row for the names, and 2 rows when there are no samples.
  grid_.setRowCount(rows.empty() ? 2 : static_cast<int>(rows.size()) + 1);
  grid_.setColumnWidth(0, TextWidth(3));
  for (int column = 0; column < columns; ++column) {
    const QString name = QString::fromStdString(names[static_cast<std::size_t>(column)]);
    SetCell(0, column + 1, name);
    // An empty name keeps the default width.
    if (!name.isEmpty()) grid_.setColumnWidth(column + 1, TextWidth(static_cast<int>(name.size())));
  }
  for (std::size_t row = 0; row < rows.size(); ++row) {
    const int gridRow = static_cast<int>(row) + 1;
    SetCell(gridRow, 0, QString::number(gridRow));
    const auto& values = rows[row];
    for (std::size_t column = 0; column < values.size(); ++column) {
      const int gridColumn = static_cast<int>(column) + 1;
      // Values beyond the named columns are dropped: with 3 names a 5-value row fills columns 1 to
      // 3, and with no names only the first value is shown.
      if (gridColumn >= grid_.columnCount()) break;
      const QString value = QString::fromStdString(values[column]);
      SetCell(gridRow, gridColumn, value);
      const int width = grid_.columnWidth(gridColumn);
      // A column already wider than kMaxColumnWidth is set back to it; otherwise it widens to fit,
      // e.g. 150 px and a 20-character value at 12 px give 240 px, which the column's next value
      // cuts back to 200.
      if (width > kMaxColumnWidth) {
        grid_.setColumnWidth(gridColumn, kMaxColumnWidth);
      } else {
        grid_.setColumnWidth(gridColumn, std::max(width, TextWidth(static_cast<int>(value.size()))));
      }
    }
  }
}

}  // namespace larkspan
