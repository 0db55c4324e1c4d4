/*
 * Lists a set's items in a grid with an include check per row and keeps the checked names in
 * TSourceItemsOptions.Items. The package binds grdTableList or, failing that, grdCollectionList,
 * plus both selection buttons. The view, built over the package in InitUI, fills, checks and reads
 * the grid, and the controller copies names between view and options on session load and save.
 * Each view method quietly does nothing, and the page counts as valid, when no grid was found.
 */
#include "ui/wizard/source/USourceItemsController.h"

#include <QPushButton>

#include "convert/options/USourceItemsOptions.h"
#include "ui/framework/UControlLookup.h"
#include "ui/widgets/TNamedColumnGrid.h"
#include "ui/wizard/source/USourcePageSupport.h"

namespace larkspan {

void TSourceItemsUIPackage::BindControls(QObject& owner) {
  grdList = FindOptionalControl<ui::TNamedColumnGrid>(owner, "grdTableList");
  if (!grdList) grdList = FindOptionalControl<ui::TNamedColumnGrid>(owner, "grdCollectionList");
  // The buttons are required, unlike the grid.
  btnSelectAll = &FindRequiredControl<QPushButton>(owner, "btnSelectAll");
  btnSelectNone = &FindRequiredControl<QPushButton>(owner, "btnSelectNone");
}

TSourceItemsView::TSourceItemsView(TSourceItemsUIPackage& package) : package_(package) {
  // The buttons change the checks without telling anyone; the page's Next
  // applies them.
  HookEvent(*package_.btnSelectAll, "OnClick", &QPushButton::clicked, [this] { CheckAll(true); });
  HookEvent(*package_.btnSelectNone, "OnClick", &QPushButton::clicked, [this] { CheckAll(false); });
  // Only a check edited in the grid counts as a change of the page.
  if (package_.grdList) HookChange(*package_.grdList, "OnCellEdited", &ui::TNamedColumnGrid::cellEdited);
}

void TSourceItemsView::FillItems(const TStringList& names) {
  if (!package_.grdList) return;
  ui::TNamedColumnGrid& grid = *package_.grdList;
  // Rows are replaced, not merged: every name gets a new, checked row.
  grid.ClearRows();
  for (const std::string& name : names.Lines()) {
    const int row = grid.AddRow();
    grid.SetChecked(row, kIncludeColumn, true);
    grid.SetCellText(row, kNameColumn, QString::fromStdString(name));
  }
}

void TSourceItemsView::CheckItems(const TStringList& names) {
  if (!package_.grdList) return;
  ui::TNamedColumnGrid& grid = *package_.grdList;
  for (int row = 0; row < grid.rowCount(); ++row) {
    // A row whose name is not listed is unchecked, and a listed name with no row is ignored, so
    // saved items that no longer exist drop out silently.
    grid.SetChecked(row, kIncludeColumn, names.IndexOf(grid.CellText(row, kNameColumn).toStdString()) >= 0);
  }
}

TStringList TSourceItemsView::CheckedItems() const {
  TStringList names;
  if (!package_.grdList) return names;
  const ui::TNamedColumnGrid& grid = *package_.grdList;
  for (int row = 0; row < grid.rowCount(); ++row) {
    if (grid.IsChecked(row, kIncludeColumn)) names.Add(grid.CellText(row, kNameColumn).toStdString());
  }
  return names;
}

void TSourceItemsView::CheckAll(bool checked) {
  if (!package_.grdList) return;
  for (int row = 0; row < package_.grdList->rowCount(); ++row) package_.grdList->SetChecked(row, kIncludeColumn, checked);
}

bool TSourceItemsView::IsInputValid() {
  // Valid when there is no grid or at least one row is checked.
  if (!package_.grdList || !CheckedItems().Empty()) return true;
  ShowInputMessage("Please select items.", *package_.grdList);
  return false;
}

void TSourceItemsController::SetModel(TDataConvertModel* model) {
  TDataConvertController::SetModel(model);
  // Called only to reach the options now, its result unused, so a failure in ModelAs shows at
  // SetModel rather than later.
  Options();
}

TSourceItemsOptions& TSourceItemsController::Options() const {
  return ModelAs<TSourceItemsOptions>("TSourceItemsOptions");
}

// Relies on InitUI having installed a TSourceItemsView.
TSourceItemsView& TSourceItemsController::ItemsView() const { return static_cast<TSourceItemsView&>(*View()); }

void TSourceItemsController::InitUI() {
  SetView(std::make_unique<TSourceItemsView>(PackageAs<TSourceItemsUIPackage>("TSourceItemsUIPackage")));
  TDataConvertController::InitUI();
}

void TSourceItemsController::DoLoadSessionOptions() {
  // Checking rows while loading must not be reported as the user's change.
  TEventsDisabledScope noEvents(ItemsView());
  ItemsView().CheckItems(Options().Items);
}

// Replaces Items with the checked names in grid order.
void TSourceItemsController::DoSaveSessionOptions() { Options().Items = ItemsView().CheckedItems(); }

}  // namespace larkspan
