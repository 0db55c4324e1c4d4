/*
 * Nests the application busy cursor. The Qt version pushes and pops Qt's override cursor stack.
 * The scripted version counts depth and remembers the deepest nesting.
 */
#include "ui/services/UWaitCursor.h"

#include <QApplication>
#include <QCursor>

#include "ui/services/UUIServices.h"

namespace larkspan {

void TQtWaitCursor::Begin() { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }

void TQtWaitCursor::End() { QApplication::restoreOverrideCursor(); }

void TScriptedWaitCursor::Begin() {
  ++Depth;
  if (Depth > MaxDepth) MaxDepth = Depth;
}

void TScriptedWaitCursor::End() { --Depth; }

// The service is looked up once, here, so End always reaches the same service that got Begin.
TWaitCursorScope::TWaitCursorScope() : cursor_(TUIServices::WaitCursor()) { cursor_.Begin(); }

TWaitCursorScope::~TWaitCursorScope() { cursor_.End(); }

}  // namespace larkspan
