/*
 * Wraps each event dispatch in a catch-all, so an escaping exception goes to
 * HandleCurrentException and the event counts as handled.
 */
#include "ui/app/UWorkbenchApplication.h"

#include "ui/services/UExceptionGuard.h"

namespace larkspan {

TWorkbenchApplication::TWorkbenchApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TWorkbenchApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    HandleCurrentException();
    return true;
  }
}

}  // namespace larkspan
