/*
 * Combines a schema child and an items child over TSchemaChoiceOptions. A schema change rebuilds
 * the table names, refills the items list and pushes the new selection into the model. Item
 * changes pass up as this controller's own change. FillItems runs with the items view's events
 * off, so a refill reports nothing.
 */
#include "ui/wizard/source/USchemaChoiceController.h"

#include "convert/options/USchemaChoiceOptions.h"

namespace larkspan {

void TSchemaChoiceUIPackage::BindControls(QObject& owner) {
  SchemaPackage.BindControls(owner);
  ItemsPackage.BindControls(owner);
}

TSchemaChoiceController::TSchemaChoiceController() {
  // The sender is dropped because a schema change is handled here rather than passed up.
  schema_.OnChange = [this](TObject*) { SchemaChanged(); };
  items_.OnChange = [this](TObject* sender) { ViewChanged(sender); };
  AddSubController(schema_);
  AddSubController(items_);
}

TSchemaChoiceController::~TSchemaChoiceController() = default;

TSchemaChoiceOptions& TSchemaChoiceController::Options() const {
  return ModelAs<TSchemaChoiceOptions>("TSchemaChoiceOptions");
}

void TSchemaChoiceController::SetModel(TDataConvertModel* model) {
  TDataConvertController::SetModel(model);
  schema_.SetModel(&Options().SchemaOptions());
  items_.SetModel(&Options().ItemsOptions());
}

void TSchemaChoiceController::InitUIForSubControllers() {
  auto& package = PackageAs<TSchemaChoiceUIPackage>("TSchemaChoiceUIPackage");
  schema_.BindUIPackage(&package.SchemaPackage);
  items_.BindUIPackage(&package.ItemsPackage);
  // Fills the list only once a model is set, since the names come from its options.
  if (Model()) FillItems();
}

void TSchemaChoiceController::FillItems() {
  TEventsDisabledScope noEvents(items_.ItemsView());
  items_.ItemsView().FillItems(Options().SchemaOptions().TableNames);
}

void TSchemaChoiceController::DoLoadSessionOptions() { FillItems(); }

void TSchemaChoiceController::SchemaChanged() {
  Options().SchemaOptions().RebuildTableNames();
  FillItems();
  // Every object of the new schema is chosen now; the model follows.
  items_.ViewChanged(nullptr);
}

}  // namespace larkspan
