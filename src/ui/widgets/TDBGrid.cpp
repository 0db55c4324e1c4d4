/*
 * Shows a TDataSetModel in a read-only table view. SetQuery hands the query to the model, which
 * reads its first block; the grid then sizes the columns to those rows and caps each at
 * MaxInitialColumnWidth.
 */
#include "ui/widgets/TDBGrid.h"

#include <QHeaderView>

#include "ui/widgets/TDataSetModel.h"

namespace larkspan::ui {

TDBGrid::TDBGrid(QWidget* parent) : QTableView(parent), model_(new TDataSetModel(this)) {
  setModel(model_);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionBehavior(QAbstractItemView::SelectItems);
  // Row height follows the font height plus 6 pixels of padding.
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
}

void TDBGrid::SetQuery(std::unique_ptr<data::TQuery> query) {
  model_->SetQuery(std::move(query));
  // Widths fit only the rows read so far, that is, the first block.
  resizeColumnsToContents();
  // Long texts would push the other columns out of sight.
  for (int column = 0; column < model_->columnCount(); ++column)
    if (columnWidth(column) > MaxInitialColumnWidth) setColumnWidth(column, MaxInitialColumnWidth);
}

void TDBGrid::Close() { model_->Close(); }

}  // namespace larkspan::ui
