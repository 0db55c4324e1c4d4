/*
 * Combines a schema sub-controller and a table sub-controller into one table-source controller.
 * The constructor hooks both change events and registers both as sub-controllers. SetModel hands
 * each one its part of the table-source options, and InitUIForSubControllers binds each one to its
 * half of the package. A schema change lists the new schema's tables again. A table change copies
 * the chosen table into the options as the item name, then passes the change on.
 */
#include "ui/wizard/source/UTableSourceController.h"

#include <QCheckBox>
#include <QComboBox>

#include "convert/options/UTableSourceOptions.h"

namespace larkspan {

void TTableSourceUIPackage::BindControls(QObject& owner) {
  SchemaPackage.BindControls(owner);
  TablePackage.BindControls(owner);
  // For any other set type both combos are disabled and Show Views is hidden, so the page only
  // displays the current item.
  if (SetType == "SetType1To1") return;
  SchemaPackage.cbbSourceSchema->setEnabled(false);
  TablePackage.cbbSourceTable->setEnabled(false);
  SchemaPackage.chkShowViews->hide();
}

TTableSourceController::TTableSourceController() {
  schema_.OnChange = [this](TObject*) { SchemaChanged(); };
  table_.OnChange = [this](TObject* sender) { TableChanged(sender); };
  AddSubController(schema_);
  AddSubController(table_);
}

TTableSourceController::~TTableSourceController() = default;

TTableSourceOptions& TTableSourceController::Options() const {
  return ModelAs<TTableSourceOptions>("TTableSourceOptions");
}

void TTableSourceController::SetModel(TDataConvertModel* model) {
  // The base model is set first because Options() reads it, and the two sub-models are parts of
  // those options.
  TSourceController::SetModel(model);
  schema_.SetModel(&Options().SchemaOptions());
  table_.SetModel(&Options().TableOptions());
}

void TTableSourceController::InitUIForSubControllers() {
  auto& package = PackageAs<TTableSourceUIPackage>("TTableSourceUIPackage");
  schema_.BindUIPackage(&package.SchemaPackage);
  table_.BindUIPackage(&package.TablePackage);
}

void TTableSourceController::SchemaChanged() {
  table_.SetSchemaOptions(Options().SchemaOptions());
  // The table shown, if any, is now one of the new schema (or none): the
  // source item changed as if it had been chosen.
  table_.ViewChanged(nullptr);
}

void TTableSourceController::TableChanged(TObject* sender) {
  // The source item is named after the chosen table, so an empty choice leaves the item without a
  // table name.
  Options().SetItemName(Options().TableOptions().Table);
  DoChange(sender);
}

}  // namespace larkspan
