/*
 * Wraps one TSourceQueryController as the query source. The constructor relays its change events
 * as this controller's own and registers it. SetModel gives it the query options, and
 * InitUIForSubControllers binds it to the package's query part.
 */
#include "ui/wizard/source/UQuerySourceController.h"

#include "convert/options/UQuerySourceOptions.h"

namespace larkspan {

TQuerySourceController::TQuerySourceController() {
  query_.OnChange = [this](TObject* sender) { DoChange(sender); };
  AddSubController(query_);
}

TQuerySourceController::~TQuerySourceController() = default;

TQuerySourceOptions& TQuerySourceController::Options() const {
  return ModelAs<TQuerySourceOptions>("TQuerySourceOptions");
}

void TQuerySourceController::SetModel(TDataConvertModel* model) {
  TSourceController::SetModel(model);
  query_.SetModel(&Options().QueryOptions());
}

void TQuerySourceController::InitUIForSubControllers() {
  query_.BindUIPackage(&PackageAs<TQuerySourceUIPackage>("TQuerySourceUIPackage").QueryPackage);
}

}  // namespace larkspan
