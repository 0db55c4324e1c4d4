/*
 * Chooses the source table, optionally among views, and keeps schema, flag and table in
 * TSourceTableOptions. The view holds its own schema_ and showViews_ and relists the combo box
 * from the connected dictionary whenever either changes. The schema page's settings reach it
 * through SetSchemaOptions. A session load sets the schema, then the flag, then the table, since
 * the table can only be selected in the list the first two build. Show Data opens the table's rows
 * in the SQL window.
 */
#include "ui/wizard/source/USourceTableController.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>

#include "convert/options/USourceSchemaOptions.h"
#include "convert/options/USourceTableOptions.h"
#include "db/UDBDictionary.h"
#include "ui/framework/UControlLookup.h"
#include "ui/wizard/source/USourcePageSupport.h"

namespace larkspan {

void TSourceTableUIPackage::BindControls(QObject& owner) {
  lblSourceTable = &FindRequiredControl<QLabel>(owner, "lblSourceTable");
  cbbSourceTable = &FindRequiredControl<QComboBox>(owner, "cbbSourceTable");
  // Optional: only some dialogs offer Show Data.
  btnShowSourceTableData = FindOptionalControl<QPushButton>(owner, "btnShowSourceTableData");
}

TSourceTableView::TSourceTableView(TSourceTableUIPackage& package) : package_(package) {
  // Choosing a table is reported as a change of the page.
  HookChange(*package_.cbbSourceTable, "OnChange", &QComboBox::currentTextChanged);
  if (package_.btnShowSourceTableData) {
    HookEvent(*package_.btnShowSourceTableData, "OnClick", &QPushButton::clicked, [this] { ShowSourceTableData(); });
  }
  // Before a logon the list is empty until a later schema or flag change relists it.
  FillTables();
}

void TSourceTableView::FillTables() {
  TDBDictionary* dictionary = ConnectedSourceDictionary("TSourceTableView");
  // Not connected: the list and schema_ stay as they are.
  if (!dictionary) return;
  // Without a schema the side's current one is listed, and kept, so that
  // the table is later read from where it was listed.
  if (schema_.empty()) schema_ = dictionary->CurrentSchema;
  if (schema_.empty()) schema_ = dictionary->GetDefaultSchema();
  TStringList names = dictionary->GetTableNames(schema_);
  if (showViews_) {
    const TStringList views = dictionary->GetViewNames(schema_);
    // Views follow the tables: tables A and B with view V list A, B, V.
    for (const std::string& view : views.Lines()) names.Add(view);
  }
  QComboBox& combo = *package_.cbbSourceTable;
  // The table shown stays selected if the new list has it; otherwise nothing is selected.
  const QString shown = combo.currentText();
  // Filling is not an edit: whoever changed the schema decides what follows.
  const QSignalBlocker quiet(combo);
  combo.clear();
  for (const std::string& name : names.Lines()) combo.addItem(QString::fromStdString(name));
  combo.setCurrentIndex(shown.isEmpty() ? -1 : combo.findText(shown, Qt::MatchExactly));
}

void TSourceTableView::SetSchemaName(const std::string& schema) {
  // An unchanged schema does not relist.
  if (schema == schema_) return;
  schema_ = schema;
  FillTables();
}

void TSourceTableView::SetShowViews(bool show) {
  // An unchanged flag does not relist.
  if (show == showViews_) return;
  showViews_ = show;
  FillTables();
}

std::string TSourceTableView::TableName() const { return package_.cbbSourceTable->currentText().toStdString(); }

void TSourceTableView::SelectTable(const std::string& name) {
  QComboBox& combo = *package_.cbbSourceTable;
  // An empty name clears the selection without a message.
  const int index = name.empty() ? -1 : combo.findText(QString::fromStdString(name), Qt::MatchExactly);
  combo.setCurrentIndex(index);
  // A new session names no table yet: nothing to report.
  if (index < 0 && !name.empty()) ShowInputMessage("Source DB Table: \"" + name + "\" not exists.", combo);
}

bool TSourceTableView::IsInputValid() {
  QComboBox& combo = *package_.cbbSourceTable;
  // Unlike the schema page, an empty list does not make the page valid.
  if (!combo.currentText().isEmpty()) return true;
  ShowInputMessage("choice or input table name", combo);
  return false;
}

void TSourceTableView::ShowSourceTableData() {
  const std::string table = TableName();
  // No table chosen, or not connected: nothing opens.
  if (table.empty()) return;
  TDBDictionary* dictionary = ConnectedSourceDictionary("TSourceTableView");
  if (!dictionary) return;
  // Reads from schema_, the schema the list was built from.
  ShowSourceStatement(dictionary->GetSelectAllSql(schema_, table));
}

void TSourceTableController::SetModel(TDataConvertModel* model) {
  TDataConvertController::SetModel(model);
  Options();
}

TSourceTableOptions& TSourceTableController::Options() const {
  return ModelAs<TSourceTableOptions>("TSourceTableOptions");
}

TSourceTableView& TSourceTableController::TableView() const { return static_cast<TSourceTableView&>(*View()); }

void TSourceTableController::InitUI() {
  SetView(std::make_unique<TSourceTableView>(PackageAs<TSourceTableUIPackage>("TSourceTableUIPackage")));
  TDataConvertController::InitUI();
}

void TSourceTableController::DoLoadSessionOptions() {
  // Order matters: schema and flag build the list the table is then selected in; none of it is
  // reported as a change.
  TEventsDisabledScope noEvents(TableView());
  TableView().SetSchemaName(Options().Schema);
  TableView().SetShowViews(Options().ShowViews);
  TableView().SelectTable(Options().Table);
}

void TSourceTableController::DoSaveSessionOptions() {
  // The run reads the table from the schema it was listed for.
  Options().Schema = TableView().SchemaName();
  Options().ShowViews = TableView().ShowViews();
  Options().Table = TableView().TableName();
}

// Relisting here reports no change even when the selected table drops out, since FillTables blocks
// the combo's signals.
void TSourceTableController::SetSchemaOptions(const TSourceSchemaOptions& schema) {
  TableView().SetSchemaName(schema.Schema);
  TableView().SetShowViews(schema.ShowViews);
}

}  // namespace larkspan
