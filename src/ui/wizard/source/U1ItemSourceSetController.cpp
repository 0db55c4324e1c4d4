/*
 * Lazily creates the single source page controller for ItemType from the source page registry. Its
 * change events are routed to this area's ViewChanged, and it is registered as a sub-controller.
 * SetModel and InitUIForSubControllers both go through SourceController(), so either call may
 * create it.
 */
#include "ui/wizard/source/U1ItemSourceSetController.h"

#include "convert/options/USourceSetOptions.h"
#include "ui/wizard/source/USourcePageSupport.h"

namespace larkspan {

T1ItemSourceSetController::T1ItemSourceSetController() = default;

T1ItemSourceSetController::~T1ItemSourceSetController() = default;

TSourceController& T1ItemSourceSetController::SourceController() {
  if (!source_) {
    source_ = SourcePageRegistry("T1ItemSourceSetController").NewSourceController(ItemType);
    source_->OnChange = [this](TObject* sender) { ViewChanged(sender); };
    AddSubController(*source_);
  }
  return *source_;
}

TSourceSetOptions& T1ItemSourceSetController::Options() const {
  return ModelAs<TSourceSetOptions>("TSourceSetOptions");
}

void T1ItemSourceSetController::SetModel(TDataConvertModel* model) {
  TSourceSetController::SetModel(model);
  SourceController().SetModel(&Options().SourceOptions());
}

// The child binds to this area's whole package, not to a part of it.
void T1ItemSourceSetController::InitUIForSubControllers() { SourceController().BindUIPackage(UIPackage()); }

}  // namespace larkspan
