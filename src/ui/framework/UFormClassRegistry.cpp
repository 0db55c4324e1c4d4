/*
 * Maps qualified names to dialog factories in a function-local static map. Register overwrites any
 * factory already stored under the same name. Create calls the factory stored for a name, and for
 * an unknown name it logs the error and then throws.
 */
#include "ui/framework/UFormClassRegistry.h"

#include <QDialog>
#include <map>
#include <stdexcept>

#include "log/ULog.h"

namespace larkspan {
namespace {

std::map<std::string, TFormClassRegistry::TFactory>& Registry() {
  static std::map<std::string, TFormClassRegistry::TFactory> registry;
  return registry;
}

}  // namespace

void TFormClassRegistry::Register(const std::string& qualifiedName, TFactory factory) {
  Registry()[qualifiedName] = std::move(factory);
}

bool TFormClassRegistry::IsRegistered(const std::string& qualifiedName) {
  return Registry().contains(qualifiedName);
}

std::unique_ptr<QDialog> TFormClassRegistry::Create(const std::string& qualifiedName) {
  const auto it = Registry().find(qualifiedName);
  if (it == Registry().end()) {
    const std::string message = "Can not find class type: " + qualifiedName;
    // The missing name is logged before the throw, so it is recorded even if a caller catches the
    // exception.
    TLog::GetGlobalLogger().Error(message);
    throw std::runtime_error(message);
  }
  return it->second();
}

}  // namespace larkspan
