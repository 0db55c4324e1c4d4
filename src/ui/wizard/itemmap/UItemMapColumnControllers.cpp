/*
 * The concrete "TableSet" column controllers of the item map page build the column views over the
 * shared grid, connect them to the source and target database sides, and move choices between the
 * views and the item map options. The source controller turns the source set's chosen items into
 * rows and stores the checked names. The destination controller maps each row to a target table
 * and stores the rows as items. The fields controller keeps one field-map text per source name in
 * FieldsMaps, follows the destination view's rows (given through SetDestView) and checks those
 * maps. All three read the same model through ItemMap().
 */
#include "ui/wizard/itemmap/UItemMapColumnControllers.h"

#include <stdexcept>

#include "convert/options/UNItemDestSetOptions.h"
#include "convert/options/UNItemSourceSetOptions.h"
#include "convert/options/UNToNItemMapOptions.h"
#include "convert/options/USchemaChoiceOptions.h"
#include "convert/options/USchemaContainOptions.h"
#include "convert/options/UTableItemMapDestColumnOptions.h"
#include "convert/options/UItemMapTexts.h"
#include "convert/session/UConvertSessionObjectFactory.h"
#include "core/URttiUtil.h"
#include "db/UDBGlobalStore.h"
#include "db/UDBObjectFactory.h"
#include "platform/FlagText.h"
#include "ui/services/UUIServices.h"
#include "ui/widgets/TNamedColumnGrid.h"

namespace larkspan {
namespace {

// Returns the store's factory for one side, or throws std::logic_error ("The source database is
// not set up") when it has none, so a view never gets a null side.
TDBObjectFactory& Side(TDBObjectFactory* side, const char* which) {
  if (!side) throw std::logic_error(std::string("The ") + which + " database is not set up");
  return *side;
}

// CheckedCast downcasts the item map's source set to its N-item form, given the base and derived
// type names.
TNItemSourceSetOptions& NItemSourceSet(const TNToNItemMapOptions& itemMap) {
  return CheckedCast<TNItemSourceSetOptions>(&itemMap.SourceSet(), "TSourceSetOptions", "TNItemSourceSetOptions");
}

TNItemDestSetOptions& NItemDestSet(const TNToNItemMapOptions& itemMap) {
  return CheckedCast<TNItemDestSetOptions>(&itemMap.DestSet(), "TDestSetOptions", "TNItemDestSetOptions");
}

// The schema the source set chose; empty when its items have none.
std::string SourceSchemaOf(const TNToNItemMapOptions& itemMap) {
  // dynamic_cast gives null when the choice options are not schema-based, and that case yields the
  // empty schema.
  const auto* schemaChoice = dynamic_cast<const TSchemaChoiceOptions*>(&NItemSourceSet(itemMap).ChoiceOptions());
  return schemaChoice ? schemaChoice->SchemaOptions().Schema : std::string();
}

// The schema the destination set chose (the target database's own when
// none is chosen).
std::string DestSchemaOf(const TNToNItemMapOptions& itemMap) {
  // Choice options without a schema yield the empty string, the same way as the source side.
  const auto* contain = dynamic_cast<const TSchemaContainOptions*>(&NItemDestSet(itemMap).ContainOptions());
  return contain ? contain->GetSchema() : std::string();
}

template <typename T>
std::unique_ptr<T> NewColumnController(const char* operation, const char* typeKind, const std::string& type,
                                       const std::string& name, std::string_view base) {
  // Only "TableSet" has column controllers. Any other type throws std::runtime_error with the
  // operation, the type kind and the type in its text.
  if (type != "TableSet") {
    throw std::runtime_error(std::string("TVestmarSessionObjectFactory.") + operation + " Error " + typeKind + ": " +
                             type);
  }
  // The class is created from its qualified name as a T, with the base class name passed along.
  return TRttiUtil::CreateObjectOf<T>(TConvertSessionObjectFactory::GetQualifiedClassName(name), base);
}

}  // namespace

// The composite gives every column the same model, so each column reads and writes one set of item
// map options.
TNToNItemMapOptions& TItemMapColumnController::ItemMap() const {
  return ModelAs<TNToNItemMapOptions>("TNToNItemMapOptions");
}

// Source column.

void TTableItemMapSourceColumnController::InitUI() {
  // SourceSchema is a callback, so the schema is read from the options current at each use rather
  // than fixed at init. SetView runs before the base InitUI, so the view is already in place when
  // the base class runs.
  auto view = std::make_unique<TTableItemMapSourceColumnView>(
      PackageAs<TItemMapUIPackage>("TItemMapUIPackage"), Side(TDBGlobalStore::SourceDBObjectFactory(), "source"));
  view->SourceSchema = [this] { return SourceSchemaOf(ItemMap()); };
  SetView(std::move(view));
  TItemMapSourceColumnController::InitUI();
}

void TTableItemMapSourceColumnController::DoLoadSessionOptions() {
  // Events stay off while rows are checked, so these programmatic checks raise no change
  // notifications.
  TEventsDisabledScope noEvents(SourceView());
  // Check fills an empty grid from the stored names; on a filled grid it includes exactly the rows
  // that are named.
  SourceView().Check(ItemMap().SourceColumnOptions().GetSourceNames());
}

void TTableItemMapSourceColumnController::DoSaveSessionOptions() {
  ItemMap().SourceColumnOptions().SetSourceNames(SourceView().CheckedNames());
}

// Rows are rebuilt from the source set's current choice in item order. Fill clears the old rows
// first and includes every new row.
void TTableItemMapSourceColumnController::SourceChanged() {
  const TSourceSetChoiceOptions& choice = NItemSourceSet(ItemMap()).ChoiceOptions();
  TStringList names;
  for (int i = 0; i < choice.GetItemCount(); ++i) names.Add(choice.GetItemName(i));
  TEventsDisabledScope noEvents(SourceView());
  SourceView().Fill(names);
}

// Destination column.

TTableItemMapDestColumnOptions& TTableItemMapDestColumnController::DestColumn() const {
  return CheckedCast<TTableItemMapDestColumnOptions>(&ItemMap().DestColumnOptions(), "TItemMapDestColumnOptions",
                                                    "TTableItemMapDestColumnOptions");
}

void TTableItemMapDestColumnController::InitUI() {
  auto view = std::make_unique<TTableItemMapDestColumnView>(
      PackageAs<TItemMapUIPackage>("TItemMapUIPackage"), Side(TDBGlobalStore::TargetDBObjectFactory(), "target"));
  view->DestSchema = [this] { return DestSchemaOf(ItemMap()); };
  SetView(std::move(view));
  TItemMapDestColumnController::InitUI();
}

void TTableItemMapDestColumnController::DoLoadSessionOptions() {
  TEventsDisabledScope noEvents(DestView());
  // The table list is refreshed before loading, so LoadItems judges the stored destination names
  // against the current tables.
  DestView().RefreshDestTables();
  DestView().LoadItems(ItemMap().Items());
}

// The stored items are replaced wholesale, with one entry per grid row, excluded rows included.
void TTableItemMapDestColumnController::DoSaveSessionOptions() { ItemMap().Items() = DestView().SaveItems(); }

void TTableItemMapDestColumnController::SourceChanged() {
  TEventsDisabledScope noEvents(DestView());
  // AutoMapDestItems remaps every row and includes each one again, which overrides earlier
  // choices.
  DestView().AutoMapDestItems();
}

void TTableItemMapDestColumnController::DestChanged() {
  TEventsDisabledScope noEvents(DestView());
  // The schema may have changed, so its tables are listed first and the rows are then remapped
  // against them.
  DestView().RefreshDestTables();
  DestView().AutoMapDestItems();
}

// For each included row still set to "To Be Created", RunDestName gives the table the run used for
// that source. A non-empty name is selected, and added to the list when new.
void TTableItemMapDestColumnController::AfterRun() {
  TTableItemMapDestColumnView& view = DestView();
  {
    TEventsDisabledScope noEvents(view);
    for (int row = 0; row < view.RowCount(); ++row) {
      if (!view.IsIncluded(row) || view.DestName(row) != kToBeCreated) continue;
      const std::string used = DestColumn().RunDestName(view.SourceName(row));
      if (!used.empty()) view.SelectDest(row, used);
    }
  }
  // The scope above has closed, so saving happens with events on and the session keeps the tables
  // the run used.
  DoSaveSessionOptions();
}

// Fields column.

TStringList& TTableItemMapFiledsConfigColumnController::Maps() const {
  // These are the field-map texts, keyed by source name, held in the destination column options.
  return CheckedCast<TTableItemMapDestColumnOptions>(&ItemMap().DestColumnOptions(), "TItemMapDestColumnOptions",
                                                    "TTableItemMapDestColumnOptions")
      .FieldsMaps;
}

// The mapper holds pointers into this model's source options, destination options and maps, so
// they are reset each time a model is set.
void TTableItemMapFiledsConfigColumnController::SetModel(TDataConvertModel* model) {
  TItemMapFiledsConfigColumnController::SetModel(model);
  TNToNItemMapOptions& itemMap = ItemMap();
  mapper_.SetOptions(&itemMap.SourceSet().SourceOptions(), &itemMap.DestSet().DestOptions());
  mapper_.SetMaps(&Maps());
}

void TTableItemMapFiledsConfigColumnController::InitUI() {
  auto view = std::make_unique<TItemMapFiledsConfigColumnView>(PackageAs<TItemMapUIPackage>("TItemMapUIPackage"));
  view->OnFieldsClicked = [this](int row) { FieldsClicked(row); };
  SetView(std::move(view));
  // The mapper works through fieldMap_, which this controller owns.
  mapper_.SetController(&fieldMap_);
  TItemMapFiledsConfigColumnController::InitUI();
}

// On load, only rows without a stored map get a default one.
void TTableItemMapFiledsConfigColumnController::DoLoadSessionOptions() { DefaultFieldMaps(true); }

void TTableItemMapFiledsConfigColumnController::SelectItemRow(int row) {
  // The row's source item and destination table become current in the two sets before the mapper
  // reads them.
  NItemSourceSet(ItemMap()).SelectItemByName(destView_->SourceName(row));
  NItemDestSet(ItemMap()).ConfigItem(destView_->DestName(row));
}

void TTableItemMapFiledsConfigColumnController::FieldsClicked(int row) {
  // A row whose destination is empty or "To Be Created" has no fields to map yet.
  if (!destView_->HasExistingDest(row)) {
    TUIServices::Messages().ShowMessage("You need choice a destination item before config fields.");
    return;
  }
  ConfigFields(row);
}

void TTableItemMapFiledsConfigColumnController::ConfigFields(int row) {
  SelectItemRow(row);
  const std::string source = destView_->SourceName(row);
  // The text is stored only when Execute returns true; otherwise the stored map stays as it was.
  if (mapper_.Execute(source)) Maps().SetValue(source, mapper_.GetMapText());
}

void TTableItemMapFiledsConfigColumnController::DefaultFieldMaps(bool keepStored) {
  // Without the destination view there are no rows to follow. The other methods here dereference
  // destView_ without this check.
  if (!destView_) return;
  for (int row = 0; row < destView_->RowCount(); ++row) {
    if (!destView_->HasExistingDest(row)) continue;
    const std::string source = destView_->SourceName(row);
    // With keepStored, a non-empty stored map is kept. Otherwise the row is made current and
    // AutoMapText replaces its map.
    if (keepStored && !Maps().Value(source).empty()) continue;
    SelectItemRow(row);
    Maps().SetValue(source, mapper_.AutoMapText());
  }
}

// Returns false so that validation can return its result directly.
bool TTableItemMapFiledsConfigColumnController::FailAt(int row, const std::string& message) {
  TUIServices::Messages().ShowMessage(message);
  static_cast<TItemMapFiledsConfigColumnView&>(*View()).SelectRow(row);
  return false;
}

bool TTableItemMapFiledsConfigColumnController::IsOptionsValid() {
  for (int row = 0; row < destView_->RowCount(); ++row) {
    // Excluded rows and rows to be created need no map.
    if (!destView_->IsIncluded(row) || !destView_->HasExistingDest(row)) continue;
    const std::string source = destView_->SourceName(row);
    // Rows are numbered from 1 in messages. For example, row 0 with source "orders" and no map
    // fails with "please config table #1 orders fields".
    const std::string table = "please config table #" + std::to_string(row + 1) + " " + source;
    const std::string map = Maps().Value(source);
    if (map.empty()) return FailAt(row, table + " fields");
    // Each entry holds an include flag, a source column and a field, in that order. A missing or
    // unreadable flag counts as not included.
    const std::vector<TMapEntry> entries = DecodeMapEntries(map, false);
    for (std::size_t i = 0; i < entries.size(); ++i) {
      const TMapEntry& entry = entries[i];
      bool included = false;
      if (entry.empty() || !TryFlagTextToBool(entry[0], included)) included = false;
      const std::string column = entry.size() > 1 ? entry[1] : std::string();
      const bool hasField = entry.size() > 2 && !entry[2].empty();
      // For example, a third entry that is included, with column "id" and an empty field, fails
      // with "... field #3 id".
      if (included && (column.empty() || !hasField)) {
        return FailAt(row, table + " field #" + std::to_string(i + 1) + " " + column);
      }
    }
  }
  return true;
}

// All three factories share NewColumnController and differ only in the names they pass.
std::unique_ptr<TItemMapSourceColumnController> NewItemMapSourceColumnController(const std::string& sourceType) {
  return NewColumnController<TItemMapSourceColumnController>("NewItemMapSourceColumnController", "SourceType",
                                                             sourceType, "TableItemMapSourceColumnController",
                                                             "TItemMapSourceColumnController");
}

std::unique_ptr<TItemMapDestColumnController> NewItemMapDestColumnController(const std::string& destType) {
  return NewColumnController<TItemMapDestColumnController>("NewItemMapDestColumnController", "DestType", destType,
                                                           "TableItemMapDestColumnController",
                                                           "TItemMapDestColumnController");
}

std::unique_ptr<TItemMapFiledsConfigColumnController> NewItemMapFiledsConfigColumnController(
    const std::string& destType) {
  return NewColumnController<TItemMapFiledsConfigColumnController>(
      "NewItemMapFiledsConfigColumnController", "DestType", destType, "TableItemMapFiledsConfigColumnController",
      "TItemMapFiledsConfigColumnController");
}

}  // namespace larkspan
