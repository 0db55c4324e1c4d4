#pragma once

namespace larkspan {

class TConvertSessionUIObjectFactory;

// Registers T1To1Wizard, TNTo1Wizard and TNToNWizard with the main window's wizard
// registry; each wizard asks `registry` (which must outlive them) for its
// pages and controllers.
void RegisterWizardClasses(const TConvertSessionUIObjectFactory& registry);

}  // namespace larkspan
