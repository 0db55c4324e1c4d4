/*
 * Registers the three wizard classes under class-name keys. Each registered factory builds its
 * wizard with the captured registry, runs Create, and returns the wizard as an IConversionWizard.
 */
#include "ui/wizard/wizards/UWizardClassInit.h"

#include "ui/main/UWorkbenchRegistry.h"
#include "ui/wizard/wizards/U1To1Wizard.h"
#include "ui/wizard/wizards/UNTo1Wizard.h"
#include "ui/wizard/wizards/UNToNWizard.h"

namespace larkspan {
namespace {

template <typename TWizard>
void RegisterWizard(const char* className, const TConvertSessionUIObjectFactory& registry) {
  // The registry is captured by reference, so it must still exist whenever a wizard is built.
  TWizardRegistry::Register(className, [&registry](const std::string& sessionKind, QWidget* owner) {
    auto wizard = std::make_unique<TWizard>(registry, sessionKind, owner);
    // Create runs here, outside the constructor, because it calls the subclass's overridden steps.
    wizard->Create();
    return std::unique_ptr<IConversionWizard>(std::move(wizard));
  });
}

}  // namespace

void RegisterWizardClasses(const TConvertSessionUIObjectFactory& registry) {
  RegisterWizard<T1To1Wizard>("U1To1Wizard.T1To1Wizard", registry);
  RegisterWizard<TNTo1Wizard>("UNTo1Wizard.TNTo1Wizard", registry);
  RegisterWizard<TNToNWizard>("UNToNWizard.TNToNWizard", registry);
}

}  // namespace larkspan
