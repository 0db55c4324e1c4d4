/*
 * Builds the source area of the set kinds from the source page registry. The UI package creates
 * the set-choice package for SourceType on its first BindControls, and the controller creates the
 * set-choice controller for ItemType on first use. SetModel gives that child the choice options.
 * InitUIForSubControllers binds it to the package's choice part, so the package must be bound
 * before that call.
 */
#include "ui/wizard/source/UNItemSourceSetController.h"

#include <stdexcept>

#include "convert/options/UNItemSourceSetOptions.h"
#include "ui/wizard/source/USourcePageSupport.h"

namespace larkspan {

TNItemSourceSetUIPackage::~TNItemSourceSetUIPackage() = default;

void TNItemSourceSetUIPackage::BindControls(QObject& owner) {
  // Created only once; a later BindControls rebinds the same package.
  if (!choice_) choice_ = SourcePageRegistry("TNItemSourceSetUIPackage").NewSourceSetChoiceUIPackage(SourceType);
  choice_->BindControls(owner);
}

TPartUIPackage& TNItemSourceSetUIPackage::ChoicePackage() const {
  if (!choice_) throw std::logic_error("TNItemSourceSetUIPackage: the package is not bound");
  return *choice_;
}

TNItemSourceSetController::TNItemSourceSetController() = default;

TNItemSourceSetController::~TNItemSourceSetController() = default;

TDataConvertController& TNItemSourceSetController::ChoiceController() {
  if (!choice_) {
    choice_ = SourcePageRegistry("TNItemSourceSetController").NewSourceSetChoiceController(ItemType);
    // Left unwired: the set's current item is only chosen on Next, which
    // then applies the whole area and tells the other areas.
    AddSubController(*choice_);
  }
  return *choice_;
}

TNItemSourceSetOptions& TNItemSourceSetController::Options() const {
  return ModelAs<TNItemSourceSetOptions>("TNItemSourceSetOptions");
}

void TNItemSourceSetController::SetModel(TDataConvertModel* model) {
  TSourceSetController::SetModel(model);
  ChoiceController().SetModel(&Options().ChoiceOptions());
}

void TNItemSourceSetController::InitUIForSubControllers() {
  ChoiceController().BindUIPackage(&PackageAs<TNItemSourceSetUIPackage>("TNItemSourceSetUIPackage").ChoicePackage());
}

}  // namespace larkspan
