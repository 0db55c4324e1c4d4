/*
 * Builds the many-to-many item map from three column controllers: source, destination and fields.
 * They are created once, on the first of SetModel or InitUIForSubControllers, and then receive the
 * model or the shared grid package. Source and destination changes go only to the columns that
 * depend on them.
 */
#include "ui/wizard/itemmap/UNToNItemMapController.h"

#include <stdexcept>

#include "convert/session/UConvertTypeOptions.h"

namespace larkspan {

// The fields column goes first, as it can hold a pointer to the destination column's view.
TNToNItemMapController::~TNToNItemMapController() {
  fields_.reset();
  dest_.reset();
  source_.reset();
}

void TNToNItemMapController::CreateColumns() {
  // Already created: a second call leaves the existing columns and their bindings in place.
  if (source_) return;
  if (!ConvertTypeOptions) throw std::logic_error("TNToNItemMapController: the session's kind is not set");
  // The source column follows the source type, while the destination and fields columns both
  // follow the destination type.
  source_ = NewItemMapSourceColumnController(ConvertTypeOptions->SourceType);
  dest_ = NewItemMapDestColumnController(ConvertTypeOptions->DestType);
  fields_ = NewItemMapFiledsConfigColumnController(ConvertTypeOptions->DestType);
  for (TDataConvertController* child : std::initializer_list<TDataConvertController*>{source_.get(), dest_.get(),
                                                                                      fields_.get()}) {
    // A change in any column is reported to this controller as its own view change.
    child->OnChange = [this](TObject* sender) { ViewChanged(sender); };
    AddSubController(*child);
  }
}

void TNToNItemMapController::SetModel(TDataConvertModel* model) {
  TItemMapController::SetModel(model);
  CreateColumns();
  source_->SetModel(model);
  dest_->SetModel(model);
  fields_->SetModel(model);
}

void TNToNItemMapController::InitUIForSubControllers() {
  CreateColumns();
  auto& package = PackageAs<TItemMapUIPackage>("TItemMapUIPackage");
  source_->BindUIPackage(&package);
  dest_->BindUIPackage(&package);
  fields_->BindUIPackage(&package);
  package.ColumnConfig = {kSourceColumn, kResultColumn, kRowsColumn, kDestColumn};
  auto* destColumn = dynamic_cast<TTableItemMapDestColumnController*>(dest_.get());
  auto* fieldsColumn = dynamic_cast<TTableItemMapFiledsConfigColumnController*>(fields_.get());
  // Only the table variants of both columns are linked: the fields column gets the destination's
  // view and builds its default field maps from it.
  if (destColumn && fieldsColumn) {
    fieldsColumn->SetDestView(&destColumn->DestView());
    fieldsColumn->DefaultFieldMaps(false);
  }
}

void TNToNItemMapController::SourceChanged() {
  source_->SourceChanged();
  dest_->SourceChanged();
  fields_->SourceChanged();
}

void TNToNItemMapController::DestChanged() {
  // The source column does not depend on the destination, so it is not told.
  dest_->DestChanged();
  fields_->DestChanged();
}

void TNToNItemMapController::AfterRun() { dest_->AfterRun(); }

}  // namespace larkspan
