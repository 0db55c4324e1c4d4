/*
 * Calls each area's registration in turn. Only the wizards take the session UI registry; the other
 * areas register their classes by name without arguments.
 */
#include "ui/app/UWorkbenchClasses.h"

#include "ui/app/USqlWindowClassInit.h"
#include "ui/createtable/UCreateTableClassInit.h"
#include "ui/framework/UUIClassInit.h"
#include "ui/logon/ULogonClassInit.h"
#include "ui/task/UTaskClassInit.h"
#include "ui/wizard/dest/UDestClassInit.h"
#include "ui/wizard/itemmap/UItemMapClassInit.h"
#include "ui/wizard/run/URunClassInit.h"
#include "ui/wizard/source/USourceClassInit.h"
#include "ui/wizard/wizards/UWizardClassInit.h"

namespace larkspan {

void RegisterWorkbenchClasses(const TConvertSessionUIObjectFactory& wizardRegistry) {
  RegisterFrameworkUIClasses();
  RegisterLogonFormClasses();
  RegisterSqlWindowClass();
  RegisterSourceClasses();
  RegisterDestClasses();
  RegisterItemMapClasses();
  RegisterRunClasses();
  RegisterCreateTableClasses();
  RegisterTaskDialogs();
  // The registry is passed by reference and is not copied, so the caller's object must stay alive.
  RegisterWizardClasses(wizardRegistry);
}

}  // namespace larkspan
