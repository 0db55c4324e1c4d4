/*
 * These are the views of the item map page's columns, all drawn over the one grid grdTables. The
 * source view lists the source items and their Include checks. The destination view keeps the
 * target tables offered in the Destination column, maps rows to them by name and turns rows into
 * saved items and back; it also writes the Include column. The fields view only forwards clicks on
 * the Fields column. Controllers set the schema callbacks, which are read at each use; when they
 * are unset, listing falls back to the target's default schema and the SQL uses an empty schema.
 */
#include "ui/wizard/itemmap/UItemMapColumnViews.h"

#include <QPushButton>
#include <algorithm>
#include <QWidget>

#include "convert/options/UItemMapOptions.h"
#include "db/UDBObjectFactory.h"
#include "schema/UTableCreator.h"
#include "ui/browser/UViewDataForm.h"
#include "ui/services/UUIServices.h"
#include "ui/widgets/TNamedColumnGrid.h"
#include "ui/wizard/itemmap/UItemMapNames.h"

namespace larkspan {
namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

// Shows the message and focuses the row, or only the grid for -1, then returns false so validators
// can return the result.
bool Fail(ui::TNamedColumnGrid& grid, int row, const std::string& message) {
  TUIServices::Messages().ShowMessage(message);
  FocusItemRow(grid, row);
  return false;
}

// A modal data viewer over the page, on one side.
void ShowData(QWidget* over, TDBObjectFactory& side, const std::string& sql) {
  // The form is parented to the window that holds the widget, or to nothing when there is no
  // widget.
  TViewDataForm form(over ? over->window() : nullptr);
  form.SetSide(side);
  form.ShowQueryData(sql);
}

}  // namespace

void FocusItemRow(ui::TNamedColumnGrid& grid, int row) {
  grid.setFocus();
  // A negative row only focuses the grid. Otherwise the Source cell becomes current and the whole
  // row is selected.
  if (row < 0) return;
  grid.setCurrentCell(row, kSourceColumn);
  grid.selectRow(row);
}

TItemMapSourceColumnView::TItemMapSourceColumnView(TItemMapUIPackage& package, bool tableItems)
    : package_(package), tableItems_(tableItems) {
  // A width of 0 hides the Include column. With the buttons hidden too, rows stay as Fill checked
  // them.
  if (tableItems_) {
    Grid().SetColumnWidth(kIncludeColumn, 0);
    package_.btnSelectAll->hide();
    package_.btnSelectNone->hide();
  }
  // The hooks are made even when the buttons are hidden.
  HookEvent(*package_.btnSelectAll, "OnClick", &QPushButton::clicked, [this] { CheckAll(true); });
  HookEvent(*package_.btnSelectNone, "OnClick", &QPushButton::clicked, [this] { CheckAll(false); });
}

void TItemMapSourceColumnView::CheckAll(bool checked) {
  for (int row = 0; row < Grid().rowCount(); ++row) Grid().SetChecked(row, kIncludeColumn, checked);
  // One change notification is raised after all rows, not one per row.
  DoChange(this);
}

void TItemMapSourceColumnView::Fill(const TStringList& names) {
  Grid().ClearRows();
  for (std::size_t i = 0; i < names.Count(); ++i) {
    const int row = Grid().AddRow();
    Grid().SetCellText(row, kSourceColumn, Q(names[i]));
    Grid().SetChecked(row, kIncludeColumn, true);
  }
}

void TItemMapSourceColumnView::Check(const TStringList& names) {
  // An empty grid is filled with every row included. Otherwise existing rows stay, each included
  // only if its source text is an exact entry of `names`; names with no row are ignored.
  if (Grid().rowCount() == 0) {
    Fill(names);
    return;
  }
  for (int row = 0; row < Grid().rowCount(); ++row) {
    Grid().SetChecked(row, kIncludeColumn, names.IndexOf(Grid().CellText(row, kSourceColumn).toStdString()) >= 0);
  }
}

TStringList TItemMapSourceColumnView::CheckedNames() const {
  TStringList names;
  for (int row = 0; row < Grid().rowCount(); ++row) {
    if (Grid().IsChecked(row, kIncludeColumn)) names.Add(Grid().CellText(row, kSourceColumn).toStdString());
  }
  return names;
}

bool TItemMapSourceColumnView::IsInputValid() {
  // Table rows cannot be unchecked by the user; the destination column
  // reports a map without tables.
  if (tableItems_) return true;
  // For other items at least one row must be checked. -1 focuses the grid without selecting a row.
  if (!CheckedNames().Empty()) return true;
  return Fail(Grid(), -1, "please select items");
}

TTableItemMapSourceColumnView::TTableItemMapSourceColumnView(TItemMapUIPackage& package, TDBObjectFactory& source)
    : TItemMapSourceColumnView(package, true), source_(source) {
  QObject::connect(&Grid(), &ui::TNamedColumnGrid::buttonClicked, &Grid(),
                   Guarded([this](int row, int column) {
                     // Only Source-column button clicks show data here; Rows clicks belong to the
                     // destination view.
                     if (column == kSourceColumn) ShowSourceData(row);
                   }));
}

std::string TTableItemMapSourceColumnView::SourceDataSql(int row) const {
  return source_.GetDBDictionary().GetSelectAllSql(SourceSchema ? SourceSchema() : std::string(),
                                                   Grid().CellText(row, kSourceColumn).toStdString());
}

void TTableItemMapSourceColumnView::ShowSourceData(int row) { ShowData(&Grid(), source_, SourceDataSql(row)); }

TTableItemMapDestColumnView::TTableItemMapDestColumnView(TItemMapUIPackage& package, TDBObjectFactory& target)
    : package_(package), target_(target), tableCreator_(TTableCreator::NewTableCreator(target.GetDBType())) {
  HookChange(Grid(), "OnCellEdited", &ui::TNamedColumnGrid::cellEdited);
  QObject::connect(&Grid(), &ui::TNamedColumnGrid::buttonClicked, &Grid(),
                   Guarded([this](int row, int column) {
                     if (column == kRowsColumn) ShowDestData(row);
                   }));
  // No DestSchema is set yet, so the default schema's tables are listed. AutoMapDestItems does
  // nothing until rows exist.
  SetDestTables(target_.GetDBDictionary().GetTableNames(target_.GetDBDictionary().GetDefaultSchema()));
  AutoMapDestItems();
}

TTableItemMapDestColumnView::~TTableItemMapDestColumnView() = default;

void TTableItemMapDestColumnView::SetDestTables(const TStringList& tables) {
  tables_ = tables;
  QStringList items;
  for (const std::string& table : tables_.Lines()) items << Q(table);
  // "To Be Created" always comes last, even with no tables, and tables_ holds only real tables.
  items << kToBeCreated;
  Grid().SetColumnItems(kDestColumn, items);
}

void TTableItemMapDestColumnView::RefreshDestTables() {
  TDBDictionary& dictionary = target_.GetDBDictionary();
  SetDestTables(dictionary.GetTableNames(DestSchema ? DestSchema() : dictionary.GetDefaultSchema()));
}

void TTableItemMapDestColumnView::AutoMapDestItems() {
  if (RowCount() == 0 || Grid().ColumnItems(kDestColumn).isEmpty()) return;
  for (int row = 0; row < RowCount(); ++row) {
    // The lookup name is the whole source name. Matching is exact, then ignoring case, then by the
    // normalised name. For example, source "Orders" with tables {"orders"} maps to "orders".
    const std::string name = ItemLookupName(SourceName(row), false);
    std::string found = FindItemName(tables_, name);
    if (found.empty()) found = FindItemName(tables_, tableCreator_->NormalizeTableName(name));
    Grid().SetChecked(row, kIncludeColumn, true);
    Grid().SetCellText(row, kDestColumn, Q(found.empty() ? std::string(kToBeCreated) : found));
  }
}

void TTableItemMapDestColumnView::LoadItems(const std::vector<TItemMapItem>& items) {
  // A row with no saved item is excluded and its destination left unchanged. With duplicate
  // entries, the first one for a source name wins.
  for (int row = 0; row < RowCount(); ++row) {
    const std::string source = SourceName(row);
    const auto item = std::find_if(items.begin(), items.end(),
                                   [&source](const TItemMapItem& entry) { return entry.SourceName == source; });
    if (item == items.end()) {
      Grid().SetChecked(row, kIncludeColumn, false);
      continue;
    }
    Grid().SetChecked(row, kIncludeColumn, item->Checked);
    std::string dest = item->DestName;
    // A table created since the session was saved is taken.
    if (dest == kToBeCreated && FindItemName(tables_, source) == source) dest = source;
    // A saved table missing from the list, or present only in other letter case, becomes "To Be
    // Created". For example, "Old" with tables {"old"} becomes "To Be Created".
    if (dest != kToBeCreated && FindItemName(tables_, dest) != dest) dest = kToBeCreated;
    Grid().SetCellText(row, kDestColumn, Q(dest));
  }
}

std::vector<TItemMapItem> TTableItemMapDestColumnView::SaveItems() const {
  std::vector<TItemMapItem> items;
  for (int row = 0; row < RowCount(); ++row) items.push_back({IsIncluded(row), SourceName(row), DestName(row)});
  return items;
}

void TTableItemMapDestColumnView::SelectDest(int row, const std::string& name) {
  // The name is added only when absent in exactly this form, so the list always offers what the
  // cell shows.
  if (FindItemName(tables_, name) != name) {
    TStringList tables = tables_;
    tables.Add(name);
    SetDestTables(tables);
  }
  Grid().SetCellText(row, kDestColumn, Q(name));
}

std::string TTableItemMapDestColumnView::DestName(int row) const {
  return Grid().CellText(row, kDestColumn).toStdString();
}
std::string TTableItemMapDestColumnView::SourceName(int row) const {
  return Grid().CellText(row, kSourceColumn).toStdString();
}
bool TTableItemMapDestColumnView::IsIncluded(int row) const { return Grid().IsChecked(row, kIncludeColumn); }
int TTableItemMapDestColumnView::RowCount() const { return Grid().rowCount(); }

bool TTableItemMapDestColumnView::HasExistingDest(int row) const {
  const std::string dest = DestName(row);
  // Both "To Be Created" and an empty cell mean there is no existing table.
  return !dest.empty() && dest != kToBeCreated;
}

bool TTableItemMapDestColumnView::IsInputValid() {
  bool anyIncluded = false;
  for (int row = 0; row < RowCount(); ++row) {
    if (!IsIncluded(row)) continue;
    anyIncluded = true;
    // "To Be Created" counts as a destination here. For example, the included row 2 with an empty
    // cell fails with "#3".
    if (DestName(row).empty()) return Fail(Grid(), row, "please config dest table #" + std::to_string(row + 1));
  }
  // When no row is included, -1 focuses the grid only.
  return anyIncluded || Fail(Grid(), -1, "please select tables");
}

std::string TTableItemMapDestColumnView::DestDataSql(int row) const {
  return target_.GetDBDictionary().GetSelectAllSql(DestSchema ? DestSchema() : std::string(), DestName(row));
}

void TTableItemMapDestColumnView::ShowDestData(int row) {
  // Only an existing table has rows to show.
  if (HasExistingDest(row)) ShowData(&Grid(), target_, DestDataSql(row));
}

TItemMapFiledsConfigColumnView::TItemMapFiledsConfigColumnView(TItemMapUIPackage& package) : package_(package) {
  // Image clicks are forwarded only from the Fields column and only when a handler is set.
  QObject::connect(package_.grdTables, &ui::TNamedColumnGrid::imageClicked, package_.grdTables,
                   Guarded([this](int row, int column) {
                     if (column == kFieldsColumn && OnFieldsClicked) OnFieldsClicked(row);
                   }));
}

void TItemMapFiledsConfigColumnView::SelectRow(int row) { FocusItemRow(*package_.grdTables, row); }

}  // namespace larkspan
