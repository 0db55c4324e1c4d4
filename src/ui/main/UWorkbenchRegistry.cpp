/*
 * Keeps process-wide registries: wizard factories keyed by class name, and one SQL window factory,
 * each in a function-local static that exists from its first use. Create looks up the factory and
 * calls it; a missing one is logged at error level and thrown as std::runtime_error.
 */
#include "ui/main/UWorkbenchRegistry.h"

#include <map>
#include <stdexcept>

#include "log/ULog.h"

namespace larkspan {
namespace {

std::map<std::string, TWizardRegistry::TFactory>& Wizards() {
  static std::map<std::string, TWizardRegistry::TFactory> wizards;
  return wizards;
}

TSqlWindowRegistry::TFactory& SqlWindow() {
  static TSqlWindowRegistry::TFactory factory;
  return factory;
}

[[noreturn]] void ClassNotFound(const std::string& name) {
  const std::string message = "Can not find class type: " + name;
  TLog::GetGlobalLogger().Error(message);
  throw std::runtime_error(message);
}

}  // namespace

void TWizardRegistry::Register(const std::string& className, TFactory factory) {
  // Registering a name that is already present replaces its factory.
  Wizards()[className] = std::move(factory);
}

void TWizardRegistry::Unregister(const std::string& className) { Wizards().erase(className); }

bool TWizardRegistry::IsRegistered(const std::string& className) { return Wizards().contains(className); }

std::unique_ptr<IConversionWizard> TWizardRegistry::Create(const std::string& className,
                                                           const std::string& sessionKind, QWidget* owner) {
  const auto it = Wizards().find(className);
  // ClassNotFound never returns, so the end iterator is never dereferenced.
  if (it == Wizards().end()) ClassNotFound(className);
  return it->second(sessionKind, owner);
}

void TSqlWindowRegistry::Register(TFactory factory) { SqlWindow() = std::move(factory); }

// Assigning nullptr empties the std::function, so IsRegistered returns false and Create throws.
void TSqlWindowRegistry::Unregister() { SqlWindow() = nullptr; }

bool TSqlWindowRegistry::IsRegistered() { return static_cast<bool>(SqlWindow()); }

QWidget* TSqlWindowRegistry::Create(TDBObjectFactory& side, QWidget* parent) {
  if (!SqlWindow()) ClassNotFound(ClassName);
  return SqlWindow()(side, parent);
}

}  // namespace larkspan
