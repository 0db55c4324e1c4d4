/*
 * The base package binds nothing. A composite owns its sub-packages and binds each one to the same
 * owner, in the order they were added.
 */
#include "ui/framework/UUIPackage.h"

namespace larkspan {

void TUIPackage::BindControls(QObject&) {}

void TCompositeUIPackage::BindControls(QObject& owner) {
  for (const auto& package : subPackages_) package->BindControls(owner);
}

TUIPackage& TCompositeUIPackage::AddSubPackage(std::unique_ptr<TUIPackage> package) {
  subPackages_.push_back(std::move(package));
  return *subPackages_.back();
}

}  // namespace larkspan
