/*
 * Connects a table destination's options to its schema and table sub-controllers, and shows a
 * finished table's rows in a SQL window. SetModel gives each sub-controller its part of the
 * TTableDestOptions, InitUIForSubControllers binds each one to its part of the page package, and
 * their OnChange handlers report upward through ViewChanged. The file also builds a destination
 * page from the session registry; T1ItemDestSetController creates one on its first model and
 * forwards source, binding and result calls to it.
 */
#include "ui/wizard/dest/UTableDestController.h"

#include <stdexcept>

#include "convert/options/UDestSetOptions.h"
#include "convert/options/USourceSetOptions.h"
#include "convert/options/UTableDestOptions.h"
#include "convert/options/UTargetSide.h"
#include "convert/session/UConvertGlobalStore.h"
#include "db/UDBObjectFactory.h"
#include "platform/Utf8.h"
#include "ui/framework/UConvertSessionUIObjectFactory.h"
#include "ui/wizard/dest/USqlWindowOverWizard.h"

namespace larkspan {

void TTableDestUIPackage::BindControls(QObject& owner) {
  Schema.BindControls(owner);
  Table.BindControls(owner);
}

TTableDestController::TTableDestController() {
  // The table controller gets the new schema options before ViewChanged runs, so its list of
  // tables matches the new schema by the time any follower reacts.
  schema_.OnChange = [this](TObject* sender) {
    table_.SetSchemaOptions(Options().SchemaOptions());
    ViewChanged(sender);
  };
  table_.OnChange = [this](TObject* sender) { ViewChanged(sender); };
  AddSubController(schema_);
  AddSubController(table_);
}

TTableDestOptions& TTableDestController::Options() const { return ModelAs<TTableDestOptions>("TTableDestOptions"); }

void TTableDestController::SetModel(TDataConvertModel* model) {
  // The base SetModel runs first because Options() reads the model that it stores.
  TDestController::SetModel(model);
  schema_.SetModel(&Options().SchemaOptions());
  table_.SetModel(&Options().TableOptions());
}

void TTableDestController::SetSourceOptions(TSourceOptions* options) {
  TDestController::SetSourceOptions(options);
  table_.SetSourceOptions(options);
}

void TTableDestController::InitUIForSubControllers() {
  auto& package = PackageAs<TTableDestUIPackage>("TTableDestUIPackage");
  schema_.BindUIPackage(&package.Schema);
  table_.BindUIPackage(&package.Table);
  // The stored source options are passed again once table_ has been bound to its controls.
  table_.SetSourceOptions(sourceOptions_);
}

void TTableDestController::DoSaveSessionOptions() {
  TTableDestOptions& options = Options();
  // Copies the schema chosen in the schema options into the options' own schema setting.
  options.SetSchema(options.SchemaOptions().Schema);
}

void TTableDestController::SourceChanged() { table_.SourceChanged(); }

void TTableDestController::ViewResult() {
  const TTableDestOptions& options = Options();
  const std::string table(TrimBlanks(options.TableOptions().Table));
  // A blank or all-space table name means there is nothing to show, and no window opens.
  if (table.empty()) return;
  TDBObjectFactory& target = RequireTargetDBObjectFactory("TTableDestController");
  ShowStatementInSqlWindow(
      target, target.GetDBDictionary().GetSelectAllSql(std::string(TrimBlanks(options.SchemaOptions().Schema)), table));
}

std::unique_ptr<TDestController> NewRegisteredDestController(const std::string& destType) {
  const TConvertSessionObjectFactory* registry = TConvertGlobalStore::SessionObjectFactory();
  // Called before the global store has its registry, this throws logic_error and no page is built.
  if (!registry) throw std::logic_error("NewRegisteredDestController: the session kind registry is not set up");
  return TConvertSessionUIObjectFactory(*registry).NewDestController(destType);
}

void T1ItemDestSetController::SetModel(TDataConvertModel* model) {
  TDestSetController::SetModel(model);
  auto& options = ModelAs<TDestSetOptions>("TDestSetOptions");
  // The item controller is created and subscribed only once; later models only repoint it. When
  // ItemType is set, it takes priority over the options' DestType.
  if (!item_) {
    item_ = NewRegisteredDestController(ItemType.empty() ? options.DestType() : ItemType);
    item_->OnChange = [this](TObject* sender) { ViewChanged(sender); };
    AddSubController(*item_);
  }
  item_->SetModel(&options.DestOptions());
}

void T1ItemDestSetController::SetSourceSetOptions(TSourceSetOptions* options) {
  TDestSetController::SetSourceSetOptions(options);
  // Null source-set options pass null on to the item controller.
  if (item_) item_->SetSourceOptions(options ? &options->SourceOptions() : nullptr);
}

void T1ItemDestSetController::InitUIForSubControllers() {
  // The item page binds to the whole area package, not to one part of it.
  if (item_) item_->BindUIPackage(UIPackage());
}

void T1ItemDestSetController::SourceChanged() {
  if (item_) item_->SourceChanged();
}

void T1ItemDestSetController::ViewResult() {
  if (item_) item_->ViewResult();
}

}  // namespace larkspan
