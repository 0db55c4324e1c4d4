/*
 * Fills the summary page's preview grid. Row 0 holds destination field headers, column 0 holds
 * sample row numbers, and unselected source columns are hidden. ShowRows rebuilds the rows but
 * keeps the header texts; ShowHeaders sets the headers from the source selection and the
 * destination fields. HideUnselected narrows unselected columns to zero width. Loading session
 * options runs all three in that order, while source and field map changes rerun only the part
 * they affect.
 */
#include "ui/wizard/run/UGridPreviewController.h"

#include <QTableWidget>
#include <algorithm>
#include <vector>

#include "convert/options/UDestOptions.h"
#include "convert/options/USourceOptions.h"
#include "ui/wizard/run/URunUIPackages.h"

namespace larkspan {

void TGridPreviewController::InitUI() {
  grid_ = PackageAs<TGridPreviewUIPackage>("TGridPreviewUIPackage").grdPreview;
  // The grid starts as a header row and one empty row, with a number column and one data column.
  ResetGrid();
  TPreviewController::InitUI();
}

void TGridPreviewController::DoLoadSessionOptions() {
  ShowHeaders();
  // Runs after ShowHeaders, so the fresh headers survive its reset.
  ShowRows();
  HideUnselected();
}

void TGridPreviewController::SourceChanged() { ShowRows(); }

void TGridPreviewController::FieldMapChanged() {
  ShowHeaders();
  HideUnselected();
}

void TGridPreviewController::SetHeader(int column, const QString& text) {
  QTableWidgetItem* item = grid_->item(0, column);
  // Header cells are created on first use; Header returns empty text for a cell that has none.
  if (!item) {
    item = new QTableWidgetItem;
    grid_->setItem(0, column, item);
  }
  item->setText(text);
}

QString TGridPreviewController::Header(int column) const {
  const QTableWidgetItem* item = grid_->item(0, column);
  return item ? item->text() : QString();
}

void TGridPreviewController::ResetGrid() {
  grid_->setColumnCount(2);
  grid_->setRowCount(2);
  // Column 1 is set to 64 pixels; FitColumn only widens from there.
  grid_->setColumnWidth(1, 64);
}

void TGridPreviewController::FitColumn(int column, const QString& text) {
  const int width = grid_->columnWidth(column);
  // A column already wider than 200 pixels is narrowed to 200 rather than fitted.
  if (width > kMaxFitWidth) {
    grid_->setColumnWidth(column, kMaxFitWidth);
    return;
  }
  const QFont font = grid_->font();
  // pointSize is -1 for a font set in pixels, so the pixel size is used instead.
  const int size = font.pointSize() > 0 ? font.pointSize() : font.pixelSize();
  // For example, size 9 and the 8-character text "Customer" give 72, which widens a 64-pixel
  // column to 72.
  const int wanted = size * static_cast<int>(text.size());
  if (wanted > width) grid_->setColumnWidth(column, wanted);
}

void TGridPreviewController::ShowRows() {
  if (!grid_ || !sourceOptions_) return;
  // The headers are cells of the grid; they stay through the reset, as the
  // headers are set apart from the rows.
  std::vector<QString> headers;
  for (int column = 0; column < grid_->columnCount(); ++column) headers.push_back(Header(column));
  // clearContents drops every cell, headers included, but keeps the row and column counts.
  grid_->clearContents();
  ResetGrid();
  const TSourceOptions& source = *sourceOptions_;
  const int columns = source.OriginColumnCount();
  // With no source columns, the grid stays at the reset 2x2 size.
  if (columns == 0) return;
  grid_->setColumnCount(columns + 1);
  for (int column = 1; column <= columns; ++column) {
    // Saved headers are restored by index; columns beyond the old column count get none.
    const QString header = column < static_cast<int>(headers.size()) ? headers[column] : QString();
    if (!header.isEmpty()) {
      SetHeader(column, header);
      FitColumn(column, header);
    }
    // Row 1 is a sample row when there are samples, else stays empty.
    if (QTableWidgetItem* item = grid_->item(1, column)) item->setText(QString());
  }
  const int rows = static_cast<int>(source.SampleRows.size());
  for (int i = 0; i < rows; ++i) {
    // The grid grows one row per sample. For example, 3 samples give rows 0 to 3, with numbers 1
    // to 3 in column 0.
    grid_->setRowCount(i + 2);
    grid_->setColumnWidth(0, 20);
    grid_->setItem(i + 1, 0, new QTableWidgetItem(QString::number(i + 1)));
    const auto& values = source.SampleRows[i];
    // Values beyond the source column count are dropped, and a short sample row leaves its last
    // cells empty.
    for (int column = 0; column < columns && column < static_cast<int>(values.size()); ++column) {
      const QString value = QString::fromStdString(values[column]);
      grid_->setItem(i + 1, column + 1, new QTableWidgetItem(value));
      FitColumn(column + 1, value);
    }
  }
}

QString TGridPreviewController::DestFieldAt(int place) const {
  // A position outside the selection (an empty selection included) has no
  // destination field: its column stays without a header and is hidden.
  if (place < 0 || place >= destOptions_->FieldCount()) return {};
  return QString::fromStdString(destOptions_->GetFieldName(place));
}

void TGridPreviewController::ShowHeaders() {
  if (!grid_ || !sourceOptions_ || !destOptions_) return;
  const TSourceOptions& source = *sourceOptions_;
  const int columns = source.OriginColumnCount();
  const int fields = destOptions_->FieldCount();
  // Only grows the grid: extra columns from an earlier source stay.
  if (grid_->columnCount() < columns + 1) grid_->setColumnCount(columns + 1);
  // When the field count matches the column count, every column, selected or not, is headed by the
  // field at its selection index.
  if (fields == columns) {
    for (int k = 0; k < columns; ++k) {
      const QString header = DestFieldAt(source.SelectionIndexOf(k));
      SetHeader(k + 1, header);
      if (!header.isEmpty()) FitColumn(k + 1, header);
    }
    return;
  }
  // With no fields or no columns, the headers are left as they were.
  if (fields == 0 || columns == 0) return;
  for (int i = 0; i < columns; ++i) {
    // Each header is cleared first, so an unselected column ends up without one.
    SetHeader(i + 1, QString());
    if (!source.IsColumnSelected(i)) continue;
    const QString header = DestFieldAt(source.SelectionIndexOf(i));
    SetHeader(i + 1, header);
    if (!header.isEmpty()) FitColumn(i + 1, header);
  }
}

void TGridPreviewController::HideUnselected() {
  if (!grid_ || !sourceOptions_) return;
  // Limited to the grid's data columns, so a source with more columns than the grid never indexes
  // past it.
  const int columns = std::min(sourceOptions_->OriginColumnCount(), grid_->columnCount() - 1);
  for (int i = 0; i < columns; ++i) {
    // Width 0 hides the column; selected columns keep their current width.
    if (!sourceOptions_->IsColumnSelected(i)) grid_->setColumnWidth(i + 1, 0);
  }
}

}  // namespace larkspan
