/*
 * Finds the dual logon dialog by its registered class name, reports whether it exists, and runs it
 * modally; only an accepted dialog gives true.
 */
#include "ui/main/ULogonDialog.h"

#include <QDialog>

#include "ui/framework/UFormClassRegistry.h"

namespace larkspan {

bool TRegisteredLogonDialog::Available() const { return TFormClassRegistry::IsRegistered(ClassName); }

bool TRegisteredLogonDialog::Execute(QWidget* owner) {
  const auto dialog = TFormClassRegistry::Create(ClassName);
  // The Qt::Dialog flag is kept so the owned dialog stays a separate window.
  if (owner) dialog->setParent(owner, dialog->windowFlags() | Qt::Dialog);
  return dialog->exec() == QDialog::Accepted;
}

}  // namespace larkspan
