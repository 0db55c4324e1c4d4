/*
 * Implements the shared load, save, validate and change-notification steps of a controller,
 * recursing into its listed subcontrollers.
 */
#include "ui/framework/UDataConvertController.h"

#include <stdexcept>
#include <string>

#include "convert/session/UDataConvertModel.h"
#include "log/ULog.h"

namespace larkspan {

TDataConvertController::~TDataConvertController() = default;

// Reaching the base with children listed throws, so no child stays silently unbound.
void TDataConvertController::InitUIForSubControllers() {
  if (!subControllers_.empty()) {
    throw std::logic_error("Should inherited InitUIForSubControllers for " + std::string(ClassName()));
  }
}

void TDataConvertController::SetModel(TDataConvertModel* model) { model_ = model; }

// The package is stored before InitUI, which builds the view from it; the view's edits can only be
// hooked once InitUI has created the view.
void TDataConvertController::BindUIPackage(TUIPackage* package) {
  uiPackage_ = package;
  InitUI();
  if (view_) view_->OnChange = [this](TObject* sender) { ViewChanged(sender); };
  InitUIForSubControllers();
}

void TDataConvertController::LoadSessionOptions() {
  try {
    DoLoadSessionOptions();
    for (auto* child : subControllers_) child->LoadSessionOptions();
  } catch (const std::exception& e) {
    // A child's failure is logged by the child, then logged again here with this class and the
    // message "Can not load session".
    TLog::GetGlobalLogger().Error("Class: " + std::string(ClassName()) + ".LoadSessionOptions, " + e.what());
    throw std::runtime_error("Can not load session");
  }
}

void TDataConvertController::SaveSessionOptions() {
  try {
    for (auto* child : subControllers_) child->SaveSessionOptions();
    DoSaveSessionOptions();
  } catch (const std::exception& e) {
    TLog::GetGlobalLogger().Error("Class: " + std::string(ClassName()) + ".SaveSessionOptions, " + e.what());
    throw std::runtime_error("Can not save session");
  }
}

bool TDataConvertController::Validate() {
  // A controller without a view counts as having valid input.
  if (view_ && !view_->IsInputValid()) return false;
  if (!IsOptionsValid()) return false;
  for (auto* child : subControllers_) {
    if (!child->Validate()) return false;
  }
  return true;
}

void TDataConvertController::ApplyChanges() {
  SaveSessionOptions();
  DoChange(nullptr);
}

void TDataConvertController::ViewChanged(TObject* sender) {
  DoSaveSessionOptions();
  DoChange(sender);
}

void TDataConvertController::DoChange(TObject* sender) {
  if (!OnChange) return;
  if (model_) model_->Refresh();
  OnChange(sender);
}

void TDataConvertController::SetView(std::unique_ptr<TDataConvertView> view) { view_ = std::move(view); }

void TDataConvertController::AddSubController(TDataConvertController& child) { subControllers_.push_back(&child); }

}  // namespace larkspan
