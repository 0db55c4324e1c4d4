/*
 * Creates the eight area packages of a session kind through the UI factory and binds their
 * controls to one owner.
 */
#include "ui/framework/UConvertUIPackage.h"

#include "ui/framework/UConvertSessionUIObjectFactory.h"

namespace larkspan {

// Members are initialised in declaration order; if a factory call throws, the packages already
// made are freed by their unique_ptr.
TConvertUIPackage::TConvertUIPackage(const TConvertSessionUIObjectFactory& registry,
                                     const TConvertTypeOptions& kind)
    : sourceArea_(registry.NewSourceAreaUIPackage(kind)),
      destArea_(registry.NewDestAreaUIPackage(kind)),
      itemMap_(registry.NewItemMapUIPackage(kind)),
      fieldMap_(registry.NewFieldMapUIPackage(kind)),
      preview_(registry.NewGridPreviewUIPackage(kind)),
      rowsSelect_(registry.NewRowsSelectUIPackage()),
      execute_(registry.NewExecuteUIPackage(kind)),
      misc_(registry.NewMiscUIPackage()) {}

TConvertUIPackage::~TConvertUIPackage() = default;

// Every member is dereferenced, so each factory call must have returned a package.
void TConvertUIPackage::BindControls(QObject& owner) {
  sourceArea_->BindControls(owner);
  destArea_->BindControls(owner);
  itemMap_->BindControls(owner);
  fieldMap_->BindControls(owner);
  preview_->BindControls(owner);
  rowsSelect_->BindControls(owner);
  execute_->BindControls(owner);
  misc_->BindControls(owner);
}

}  // namespace larkspan
