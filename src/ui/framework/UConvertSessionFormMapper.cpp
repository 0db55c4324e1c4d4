/*
 * Keeps raw pointers to the wizard's controllers in the order they were added and forwards load,
 * save and validate to each. The controllers must outlive the mapper.
 */
#include "ui/framework/UConvertSessionFormMapper.h"

#include "ui/framework/UDataConvertController.h"

namespace larkspan {

void TConvertSessionFormMapper::AddController(TDataConvertController& controller) {
  controllers_.push_back(&controller);
}

void TConvertSessionFormMapper::LoadSessionOptions() {
  for (auto* controller : controllers_) controller->LoadSessionOptions();
}

void TConvertSessionFormMapper::SaveSessionOptions() {
  for (auto* controller : controllers_) controller->SaveSessionOptions();
}

bool TConvertSessionFormMapper::Validate() {
  for (auto* controller : controllers_) {
    // Controllers after the first failing one are not asked to validate.
    if (!controller->Validate()) return false;
  }
  return true;
}

}  // namespace larkspan
