/*
 * Binds the destination-table controls and keeps them in step with the target database dictionary.
 * The table combo lists the tables of the current schema, choosing a table lists its update-key
 * candidates, and the load type shows or hides the update key. The dictionary is taken from the
 * target object factory once, at construction. The controller loads and saves TDestTableOptions
 * through the view with events disabled, and a selection made by code raises a change only where a
 * method calls DoChange itself. The schema comes in from outside through SetSchemaName, and the
 * source options feed the new-table creator and the default table name.
 */
#include "ui/wizard/dest/UDestTableView.h"

#include <QComboBox>
#include <QLabel>
#include <QToolButton>

#include "convert/options/UDestSchemaOptions.h"
#include "convert/options/UDestTableOptions.h"
#include "convert/options/USourceOptions.h"
#include "convert/options/UTargetSide.h"
#include "db/UDBObjectFactory.h"
#include "platform/Utf8.h"
#include "ui/framework/UControlLookup.h"
#include "ui/framework/UDestTableCreatorFactory.h"
#include "ui/services/UUIServices.h"
#include "ui/wizard/dest/USqlWindowOverWizard.h"

namespace larkspan {

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

// Fills a combo box without choosing anything and without its signals.
void FillCombo(QComboBox& combo, const TStringList& items) {
  // Blocking signals keeps the refill from firing currentTextChanged, which on the table combo
  // would run FillUpdateKeys and DoChange for a table nobody chose.
  const QSignalBlocker quiet(combo);
  combo.clear();
  for (const auto& item : items.Lines()) combo.addItem(Q(item));
  // Index -1 leaves nothing chosen, but an editable combo would still show its old typed text, so
  // that text is cleared as well.
  combo.setCurrentIndex(-1);
  if (combo.isEditable()) combo.setEditText({});
}

}  // namespace

// The two show-statement buttons are looked up as optional and may stay null; the view hooks them
// only when they are present.
void TDestTableUIPackage::BindControls(QObject& owner) {
  cbbDestTable = &FindRequiredControl<QComboBox>(owner, "cbbDestTable");
  btnNewTable = &FindRequiredControl<QToolButton>(owner, "btnNewTable");
  btnRefreshTables = &FindRequiredControl<QToolButton>(owner, "btnRefreshTables");
  cbbLoadType = &FindRequiredControl<QComboBox>(owner, "cbbLoadType");
  lblUpdateKey = &FindRequiredControl<QLabel>(owner, "lblUpdateKey");
  cbbUpdateKey = &FindRequiredControl<QComboBox>(owner, "cbbUpdateKey");
  btnShowTableData = FindOptionalControl<QToolButton>(owner, "btnShowTableData");
  btnShowTableCount = FindOptionalControl<QToolButton>(owner, "btnShowTableCount");
}

TDestTableView::TDestTableView(TDestTableUIPackage& package)
    : package_(package), dictionary_(RequireTargetDBObjectFactory("TDestTableView").GetDBDictionary()) {
  schemaName_ = dictionary_.GetDefaultSchema();
  HookEvent(*package_.btnNewTable, "OnClick", &QToolButton::clicked, [this] { NewDestTable(); });
  HookEvent(*package_.btnRefreshTables, "OnClick", &QToolButton::clicked, [this] { RefreshDestTables(); });
  // A table chosen by the user relists the update keys before the change is reported, so listeners
  // see the keys of the new table.
  HookEvent(*package_.cbbDestTable, "OnChange", &QComboBox::currentTextChanged, [this] {
    FillUpdateKeys();
    DoChange(this);
  });
  HookEvent(*package_.cbbLoadType, "OnChange", &QComboBox::currentTextChanged, [this] {
    UpdateKeyVisibility();
    DoChange(this);
  });
  HookChange(*package_.cbbUpdateKey, "OnChange", &QComboBox::currentTextChanged);
  for (QObject* control : {static_cast<QObject*>(package_.btnNewTable), static_cast<QObject*>(package_.btnRefreshTables)})
    RegisterEvent(*control, "OnClick");
  RegisterEvent(*package_.cbbDestTable, "OnChange");
  RegisterEvent(*package_.cbbLoadType, "OnChange");
  // The optional buttons are hooked only when the form has them; each shows a statement for the
  // chosen table.
  if (package_.btnShowTableData) {
    HookEvent(*package_.btnShowTableData, "OnClick", &QToolButton::clicked, [this] { ShowTableStatement(false); });
  }
  if (package_.btnShowTableCount) {
    HookEvent(*package_.btnShowTableCount, "OnClick", &QToolButton::clicked, [this] { ShowTableStatement(true); });
  }
  // The table list and key visibility are set up once here, so the page starts with the default
  // schema's tables, no table chosen, and the key shown to match the load type.
  FillDestTables();
  UpdateKeyVisibility();
}

void TDestTableView::SetSchemaName(const std::string& schema) {
  // The same schema returns at once, so the current choice is left untouched.
  if (schema == schemaName_) return;
  schemaName_ = schema;
  // Example: with ORDERS chosen and a switch to schema B, the text ORDERS is read before the
  // refill clears it, then chosen again if B lists it; otherwise nothing stays chosen.
  const std::string table = TableName();
  FillDestTables();
  SelectDestTable(table);
}

void TDestTableView::FillDestTables() { FillCombo(*package_.cbbDestTable, dictionary_.GetTableNames(schemaName_)); }

void TDestTableView::SelectDestTable(const std::string& name) {
  QComboBox& tables = *package_.cbbDestTable;
  // The caller decides whether choosing by code is a change.
  const QSignalBlocker quiet(tables);
  int found = tables.findText(Q(name));
  // An exact match wins; failing that, Qt::MatchFixedString finds a whole-text match ignoring
  // case, so a stored name in another case still finds its table.
  if (found < 0) found = tables.findText(Q(name), Qt::MatchFixedString);
  tables.setCurrentIndex(found);
  if (found < 0 && tables.isEditable()) tables.setEditText({});
  // Keys are relisted directly because the signal blocker stops the currentTextChanged handler
  // that would do it.
  FillUpdateKeys();
}

void TDestTableView::DefaultDestTable(const std::string& name) {
  SelectDestTable(name);
  // Unlike SelectDestTable alone, this reports a change, but only when a table was actually found
  // and chosen.
  if (!TableName().empty()) DoChange(this);
}

void TDestTableView::FillUpdateKeys() {
  TStringList keys;
  const std::string table = TableName();
  // With no table chosen the key list stays empty.
  if (!table.empty()) {
    keys = dictionary_.GetUniqueColumns(schemaName_, table);
    const TStringList columns = dictionary_.GetFieldNames(schemaName_, table);
    for (const auto& column : columns.Lines()) {
      // Example: unique columns [ID] and fields [ID, NAME] give [ID, NAME]; IndexOf skips a field
      // already listed as a key.
      if (keys.IndexOf(column) < 0) keys.Add(column);
    }
  }
  FillCombo(*package_.cbbUpdateKey, keys);
}

void TDestTableView::SelectLoadType(const std::string& loadType) {
  // An unknown load type makes findText return -1, which leaves nothing chosen.
  package_.cbbLoadType->setCurrentIndex(package_.cbbLoadType->findText(Q(loadType)));
  // Visibility is set directly so it matches the chosen load type whether or not the change
  // handler runs.
  UpdateKeyVisibility();
}

void TDestTableView::SelectUpdateKey(const std::string& key) {
  // An unknown key gives index -1 and clears the choice.
  package_.cbbUpdateKey->setCurrentIndex(package_.cbbUpdateKey->findText(Q(key)));
}

std::string TDestTableView::TableName() const {
  // Blanks around typed text are trimmed, so a blank-only entry counts as no table.
  return std::string(TrimBlanks(package_.cbbDestTable->currentText().toStdString()));
}

std::string TDestTableView::LoadType() const { return package_.cbbLoadType->currentText().toStdString(); }

std::string TDestTableView::UpdateKey() const { return package_.cbbUpdateKey->currentText().toStdString(); }

bool TDestTableView::UsesUpdateKey() const {
  const std::string loadType = LoadType();
  // Only the update and upsert load types need a key; any other value, including empty, hides it.
  return loadType == kLoadTypeUpdate || loadType == kLoadTypeUpsert;
}

void TDestTableView::UpdateKeyVisibility() {
  const bool shown = UsesUpdateKey();
  package_.lblUpdateKey->setVisible(shown);
  package_.cbbUpdateKey->setVisible(shown);
}

void TDestTableView::NewDestTable() {
  auto creator = TDestTableCreatorFactory::Create();
  creator->SetSchema(schemaName_);
  creator->SetSourceOptions(sourceOptions_);
  // A cancelled creator returns early, leaving the list and the choice as they were.
  if (!creator->Execute(package_.cbbDestTable->window())) return;
  FillDestTables();
  SelectDestTable(creator->GetCreatedTableName());
  // Creating a table always counts as a change, since the chosen table is new.
  DoChange(this);
}

void TDestTableView::RefreshDestTables() {
  // Same keep-the-choice pattern as SetSchemaName, but this raises no change event.
  const std::string table = TableName();
  FillDestTables();
  SelectDestTable(table);
}

// Checks run in order and stop at the first failure, which shows its message and focuses the
// control to fix; the update key is only required when the load type uses one.
bool TDestTableView::IsInputValid() {
  const auto fail = [](QWidget& control, const char* message) {
    TUIServices::Messages().ShowMessage(message);
    control.setFocus();
    return false;
  };
  if (TableName().empty()) return fail(*package_.cbbDestTable, "select table name");
  if (LoadType().empty()) return fail(*package_.cbbLoadType, "select load type");
  if (UsesUpdateKey() && UpdateKey().empty()) return fail(*package_.cbbUpdateKey, "select update key");
  return true;
}

void TDestTableView::ShowTableStatement(bool count) {
  const std::string table = TableName();
  // With no table chosen nothing is shown.
  if (table.empty()) return;
  ShowStatementInSqlWindow(RequireTargetDBObjectFactory("TDestTableView"),
                           count ? dictionary_.GetCountSql(schemaName_, table)
                                 : dictionary_.GetSelectAllSql(schemaName_, table));
}

TDestTableOptions& TDestTableController::Options() const { return ModelAs<TDestTableOptions>("TDestTableOptions"); }

TDestTableView& TDestTableController::TableView() const { return static_cast<TDestTableView&>(*View()); }

void TDestTableController::InitUI() {
  // The view is built before the base InitUI runs and is given the source options stored so far,
  // since SetSourceOptions forwards them only once a view exists.
  SetView(std::make_unique<TDestTableView>(PackageAs<TDestTableUIPackage>("TDestTableUIPackage")));
  TableView().SetSourceOptions(sourceOptions_);
  TDestController::InitUI();
}

void TDestTableController::DoLoadSessionOptions() {
  TDestTableOptions& options = Options();
  TDestTableView& view = TableView();
  TEventsDisabledScope noEvents(view);
  // Order matters: the schema first so the list holds that schema's tables, then the table, which
  // lists its keys, then the load type, then the key, which must already be listed to be found.
  view.SetSchemaName(options.Schema);
  view.SelectDestTable(options.Table);
  view.SelectLoadType(options.LoadType);
  view.SelectUpdateKey(options.UpdateKey);
}

// The schema is not written here; it belongs to the schema page's options.
void TDestTableController::DoSaveSessionOptions() {
  TDestTableOptions& options = Options();
  options.Table = TableView().TableName();
  options.LoadType = TableView().LoadType();
  options.UpdateKey = TableView().UpdateKey();
}

void TDestTableController::SetSourceOptions(TSourceOptions* options) {
  TDestController::SetSourceOptions(options);
  // Before InitUI there is no view; InitUI hands the stored options on then.
  if (View()) TableView().SetSourceOptions(options);
}

void TDestTableController::SourceChanged() {
  // Without source options there is no default name, so the table choice is left alone.
  if (sourceOptions_) TableView().DefaultDestTable(sourceOptions_->DefaultDestName);
}

void TDestTableController::SetSchemaOptions(const TDestSchemaOptions& options) {
  TableView().SetSchemaName(options.Schema);
}

}  // namespace larkspan
