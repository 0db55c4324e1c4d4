/*
 * Drives a TTableFieldMapController against a "Map Fields" dialog that the mapper owns. Options
 * and maps are set first, then SetController binds the controller to the dialog's package. Execute
 * and AutoMapText call GiveOptions, which passes the current options again and throws logic_error
 * when no controller is set.
 */
#include "ui/wizard/itemmap/UFieldsMapper.h"

#include <stdexcept>

#include "ui/wizard/dest/UFieldMapView.h"
#include "ui/wizard/dest/UMapFieldsDlg.h"
#include "ui/wizard/dest/UTableFieldMapController.h"

namespace larkspan {

TFieldsMapper::TFieldsMapper()
    : dialog_(std::make_unique<TMapFieldsDlg>()), package_(std::make_unique<TFieldMapUIPackage>()) {
  // The package is bound to the dialog at construction, so a controller only needs BindUIPackage
  // later.
  package_->BindControls(*dialog_);
}

TFieldsMapper::~TFieldsMapper() = default;

void TFieldsMapper::SetOptions(TSourceOptions* source, TDestOptions* dest) {
  source_ = source;
  dest_ = dest;
}

void TFieldsMapper::SetController(TTableFieldMapController* controller) {
  controller_ = controller;
  GiveOptions();
  controller_->BindUIPackage(package_.get());
}

void TFieldsMapper::GiveOptions() {
  if (!controller_) throw std::logic_error("TFieldsMapper: no field map controller");
  controller_->SetSourceOptions(source_);
  controller_->SetDestOptions(dest_);
}

bool TFieldsMapper::Execute(const std::string& itemName) {
  itemName_ = itemName;
  // With no maps list, or with an empty stored value, the item starts from an automatic map made
  // through DestChanged.
  const std::string stored = maps_ ? maps_->Value(itemName) : std::string();
  GiveOptions();
  if (!stored.empty()) {
    controller_->SetFieldMapText(stored);
  } else {
    controller_->DestChanged();
  }
  // The result is whatever the dialog's Execute returns.
  return dialog_->Execute();
}

std::string TFieldsMapper::GetMapText() const { return controller_->FieldMapText(); }

std::string TFieldsMapper::AutoMapText() {
  GiveOptions();
  controller_->DestChanged();
  return controller_->FieldMapText();
}

}  // namespace larkspan
