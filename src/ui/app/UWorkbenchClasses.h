#pragma once

namespace larkspan {

class TConvertSessionUIObjectFactory;

// Registers every window class of the workbench by name: the framework's,
// the logon dialogs, the SQL window, the wizard pages, the table designer
// and the wizards, which ask `wizardRegistry` (it must outlive them) for
// their pages.
void RegisterWorkbenchClasses(const TConvertSessionUIObjectFactory& wizardRegistry);

}  // namespace larkspan
