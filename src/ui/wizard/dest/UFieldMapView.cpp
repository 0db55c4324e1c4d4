/*
 * Drives the field-map grid: each row pairs a source column with a destination field, a format and
 * NULLIF text, plus an include check. Button clicks and grid edits report through DoChange, and a
 * destination edit also calls OnDestFieldChosen. The optional map switch shows or hides the grid
 * and the select buttons. The format and NULLIF columns are hidden by setting their width to zero,
 * with the old width kept so ShowColumn can bring it back; validation runs only with the map on.
 */
#include "ui/wizard/dest/UFieldMapView.h"

#include <QCheckBox>
#include <QPushButton>
#include <algorithm>

#include "ui/framework/UControlLookup.h"
#include "ui/services/UUIServices.h"
#include "ui/widgets/TNamedColumnGrid.h"

namespace larkspan {

void TFieldMapUIPackage::BindControls(QObject& owner) {
  // The map switch is optional; without it the map counts as always on.
  cbMapColumns = FindOptionalControl<QCheckBox>(owner, "cbMapColumns");
  grdFields = &FindRequiredControl<ui::TNamedColumnGrid>(owner, "grdFields");
  btnSelectAll = &FindRequiredControl<QPushButton>(owner, "btnSelectAll");
  btnSelectNone = &FindRequiredControl<QPushButton>(owner, "btnSelectNone");
}

TFieldMapView::TFieldMapView(TFieldMapUIPackage& package, bool showNullIfColumn) : package_(package) {
  ui::TNamedColumnGrid& grid = Grid();
  // Source names are fixed per row, so only the other columns are edited.
  grid.SetColumnReadOnly(kSource, true);
  if (!showNullIfColumn) ShowColumn(kNullIf, false, hiddenNullIfWidth_);
  HookEvent(*package_.btnSelectAll, "OnClick", &QPushButton::clicked, [this] {
    SelectAll(true);
    DoChange(this);
  });
  HookEvent(*package_.btnSelectNone, "OnClick", &QPushButton::clicked, [this] {
    SelectAll(false);
    DoChange(this);
  });
  // Grid edits arrive through cellEdited rather than HookEvent, so the disabled-events check is
  // made here by hand.
  QObject::connect(&grid, &ui::TNamedColumnGrid::cellEdited, &grid, [this](int row, int column) {
    if (EventsDisabled()) return;
    if (column == kDest && OnDestFieldChosen) OnDestFieldChosen(row);
    DoChange(this);
  });
  if (package_.cbMapColumns) {
    HookEvent(*package_.cbMapColumns, "OnClick", &QCheckBox::clicked, [this] {
      UpdateMapVisibility();
      DoChange(this);
    });
    RegisterEvent(*package_.cbMapColumns, "OnClick");
  }
  UpdateMapVisibility();
}

bool TFieldMapView::MapOn() const { return !package_.cbMapColumns || package_.cbMapColumns->isChecked(); }

void TFieldMapView::SetMapOn(bool on) {
  // Without a switch there is nothing to set, and the map stays on.
  if (!package_.cbMapColumns) return;
  package_.cbMapColumns->setChecked(on);
  UpdateMapVisibility();
}

void TFieldMapView::UpdateMapVisibility() {
  const bool on = MapOn();
  Grid().setVisible(on);
  package_.btnSelectAll->setVisible(on);
  package_.btnSelectNone->setVisible(on);
}

int TFieldMapView::RowCount() const { return Grid().rowCount(); }

void TFieldMapView::SetRowCount(int count) {
  while (RowCount() > count) Grid().removeRow(RowCount() - 1);
  while (RowCount() < count) AddRow();
}

void TFieldMapView::ClearRows() { Grid().ClearRows(); }

int TFieldMapView::AddRow() { return Grid().AddRow(); }

bool TFieldMapView::Included(int row) const { return Grid().IsChecked(row, kInclude); }

void TFieldMapView::SetIncluded(int row, bool included) { Grid().SetChecked(row, kInclude, included); }

std::string TFieldMapView::Cell(int row, TColumn column) const { return Grid().CellText(row, column).toStdString(); }

void TFieldMapView::SetCell(int row, TColumn column, const std::string& text) {
  Grid().SetCellText(row, column, QString::fromStdString(text));
}

void TFieldMapView::SetDestFields(const TStringList& fields) {
  // A copy of the list is kept for DestFields and offered in every row's destination cell.
  destFields_ = fields;
  QStringList items;
  for (const auto& field : fields.Lines()) items << QString::fromStdString(field);
  Grid().SetColumnItems(kDest, items);
}

void TFieldMapView::SetFormats(const std::vector<std::string>& formats) {
  QStringList items;
  for (const auto& format : formats) items << QString::fromStdString(format);
  Grid().SetColumnItems(kFormat, items);
  // An empty list hides the format column and a non-empty one shows it again.
  ShowColumn(kFormat, !formats.empty(), hiddenFormatWidth_);
}

// A column counts as shown when its width is above zero, the same test ShowColumn uses.
bool TFieldMapView::FormatColumnShown() const { return Grid().ColumnWidth(kFormat) > 0; }

bool TFieldMapView::NullIfColumnShown() const { return Grid().ColumnWidth(kNullIf) > 0; }

// A hidden column's room goes to the source and destination columns, and
// comes back from them when it shows again.
void TFieldMapView::ShowColumn(TColumn column, bool shown, int& hiddenWidth) {
  ui::TNamedColumnGrid& grid = Grid();
  const int width = grid.ColumnWidth(column);
  // Already in the asked state: returning here keeps the stored width from being overwritten with
  // 0.
  if (shown == (width > 0)) return;
  // Example: hiding an 80-wide column gives source and destination 40 more each and stores 80;
  // showing it again takes 40 back from each and restores 80, each column keeping at least 20.
  const int share = (shown ? hiddenWidth : width) / 2;
  const int sign = shown ? -1 : 1;
  for (int widened : {int(kSource), int(kDest)}) {
    grid.SetColumnWidth(widened, std::max(20, grid.ColumnWidth(widened) + sign * share));
  }
  if (shown) {
    // A column hidden from the start has no stored width, takes nothing from the others, and opens
    // at 100.
    grid.SetColumnWidth(column, hiddenWidth > 0 ? hiddenWidth : 100);
  } else {
    hiddenWidth = width;
    grid.SetColumnWidth(column, 0);
  }
}

void TFieldMapView::SelectAll(bool included) {
  for (int row = 0; row < RowCount(); ++row) SetIncluded(row, included);
}

// Always returns false so callers can return it directly; row -1 only focuses the grid.
bool TFieldMapView::FailAt(int row, const std::string& message) {
  TUIServices::Messages().ShowMessage(message);
  Grid().setFocus();
  if (row >= 0) Grid().setCurrentCell(row, kDest);
  return false;
}

bool TFieldMapView::IsInputValid() {
  if (!MapOn()) return true;
  std::vector<int> included;
  for (int row = 0; row < RowCount(); ++row) {
    if (Included(row)) included.push_back(row);
  }
  // Row numbers in the messages are one-based.
  if (included.empty()) return FailAt(-1, "please select table fields.");
  for (int row : included) {
    if (Cell(row, kDest).empty()) return FailAt(row, "please config field #" + std::to_string(row + 1));
  }
  // The first duplicate pair found is reported at its later row, naming the earlier one too.
  for (std::size_t i = 0; i < included.size(); ++i) {
    for (std::size_t j = i + 1; j < included.size(); ++j) {
      if (Cell(included[i], kDest) != Cell(included[j], kDest)) continue;
      return FailAt(included[j], "field #" + std::to_string(included[j] + 1) + " should not same as field #" +
                                     std::to_string(included[i] + 1) + " please change it.");
    }
  }
  return true;
}

}  // namespace larkspan
