/*
 * Holds the controllers of a batch destination: the convert-type radio group, a container that
 * pairs a schema part with that convert type, and an N-item destination set that asks the session
 * registry for its container and item controllers by type. Models flow down in SetModel, each
 * controller giving its subcontrollers their part of its options, and InitUIForSubControllers
 * binds each subcontroller to its part of the UI package. Subcontroller changes are passed up
 * through ViewChanged.
 */
#include "ui/wizard/dest/USchemaContainController.h"

#include <stdexcept>

#include "convert/options/UNItemDestSetOptions.h"
#include "convert/options/USchemaContainOptions.h"
#include "convert/options/USourceSetOptions.h"
#include "convert/session/UConvertGlobalStore.h"
#include "ui/framework/UControlLookup.h"
#include "ui/framework/UConvertSessionUIObjectFactory.h"
#include "ui/wizard/dest/URadioGroup.h"
#include "ui/wizard/dest/UTableDestController.h"

namespace larkspan {

namespace {

// Throws rather than returning null, so callers can use the registry directly.
const TConvertSessionObjectFactory& Registry() {
  const TConvertSessionObjectFactory* registry = TConvertGlobalStore::SessionObjectFactory();
  if (!registry) throw std::logic_error("TNItemDestSetController: the session kind registry is not set up");
  return *registry;
}

}  // namespace

void TDestBatchDBUIPackage::BindControls(QObject& owner) {
  rgConvertType = &FindRequiredControl<TRadioGroup>(owner, "rgConvertType");
}

TDestBatchDBView::TDestBatchDBView(TDestBatchDBUIPackage& package) : package_(package) {
  HookChange(*package_.rgConvertType, "OnClick", &TRadioGroup::itemClicked);
}

// The caption of the chosen radio button is what gets stored as the load type; none chosen gives
// empty.
std::string TDestBatchDBView::ConvertType() const { return package_.rgConvertType->ItemText().toStdString(); }

void TDestBatchDBView::SelectConvertType(const std::string& text) {
  TRadioGroup& group = *package_.rgConvertType;
  // A caption not among the items gives -1, which unchecks all.
  group.SetItemIndex(static_cast<int>(group.Items().indexOf(QString::fromStdString(text))));
}

TDestBatchDBOptions& TDestBatchDBController::Options() const {
  return ModelAs<TDestBatchDBOptions>("TDestBatchDBOptions");
}

TDestBatchDBView& TDestBatchDBController::BatchView() const { return static_cast<TDestBatchDBView&>(*View()); }

void TDestBatchDBController::InitUI() {
  SetView(std::make_unique<TDestBatchDBView>(PackageAs<TDestBatchDBUIPackage>("TDestBatchDBUIPackage")));
  TDataConvertController::InitUI();
}

void TDestBatchDBController::DoLoadSessionOptions() {
  // Events are off so loading the stored type raises no change.
  TEventsDisabledScope noEvents(BatchView());
  BatchView().SelectConvertType(Options().LoadType);
}

void TDestBatchDBController::DoSaveSessionOptions() { Options().LoadType = BatchView().ConvertType(); }

void TSchemaContainUIPackage::BindControls(QObject& owner) {
  Schema.BindControls(owner);
  ImportType.BindControls(owner);
}

TSchemaContainController::TSchemaContainController() {
  // Both subcontrollers' changes are passed on as this controller's own.
  schema_.OnChange = [this](TObject* sender) { ViewChanged(sender); };
  importType_.OnChange = [this](TObject* sender) { ViewChanged(sender); };
  AddSubController(schema_);
  AddSubController(importType_);
}

TSchemaContainOptions& TSchemaContainController::Options() const {
  return ModelAs<TSchemaContainOptions>("TSchemaContainOptions");
}

void TSchemaContainController::SetModel(TDataConvertModel* model) {
  // The base model is set first, since Options reads it to give each subcontroller its part.
  TDestSetContainController::SetModel(model);
  schema_.SetModel(&Options().SchemaOptions());
  importType_.SetModel(&Options().BatchOptions());
}

void TSchemaContainController::InitUIForSubControllers() {
  auto& package = PackageAs<TSchemaContainUIPackage>("TSchemaContainUIPackage");
  schema_.BindUIPackage(&package.Schema);
  importType_.BindUIPackage(&package.ImportType);
}

void TNItemDestSetUIPackage::BindControls(QObject& owner) {
  // The container package is created on the first bind only, for the set's DestType, and reused
  // afterwards.
  if (!contain_) contain_ = TConvertSessionUIObjectFactory(Registry()).NewDestSetContainUIPackage(DestType);
  contain_->BindControls(owner);
}

TUIPackage& TNItemDestSetUIPackage::ContainUIPackage() const {
  if (!contain_) throw std::logic_error("TNItemDestSetUIPackage: not bound to a dialog");
  return *contain_;
}

void TNItemDestSetController::SetModel(TDataConvertModel* model) {
  TDestSetController::SetModel(model);
  auto& options = ModelAs<TNItemDestSetOptions>("TNItemDestSetOptions");
  // An ItemType set on the controller overrides the destination type stored in the options.
  const std::string itemType = ItemType.empty() ? options.DestType() : ItemType;
  // Subcontrollers are created once; later calls only pass the new models on.
  if (!contain_) {
    auto created = TConvertSessionUIObjectFactory(Registry()).NewDestSetContainController(itemType);
    contain_.reset(&CheckedCast<TDestSetContainController>(created.get(), "TDataConvertController",
                                                           "TDestSetContainController"));
    // Ownership moves to contain_ by reset and then release, so the object is never owned twice,
    // and created still frees it should the checked cast throw.
    created.release();
    contain_->OnChange = [this](TObject* sender) { ViewChanged(sender); };
    AddSubController(*contain_);
    // The item controller is made for the same type as the container.
    item_ = NewRegisteredDestController(itemType);
  }
  contain_->SetModel(&options.ContainOptions());
  item_->SetModel(&options.DestOptions());
}

void TNItemDestSetController::InitUIForSubControllers() {
  auto& package = PackageAs<TNItemDestSetUIPackage>("TNItemDestSetUIPackage");
  // Only the container is bound to the UI package here.
  contain_->BindUIPackage(&package.ContainUIPackage());
}

void TNItemDestSetController::SourceChanged() {
  // Nothing is passed on before the container exists or without source set options.
  if (contain_ && sourceSetOptions_) contain_->SetSourceOptions(&sourceSetOptions_->SourceOptions());
}

void TNItemDestSetController::ViewResult() {
  // Only the item controller has a result to show.
  if (item_) item_->ViewResult();
}

}  // namespace larkspan
