/*
 * Runs a statement in a SQL window made by the registry for one side, shows it as a centred,
 * application-modal top-level window, and blocks until it closes. A QDialog window uses its own
 * exec loop. Any other widget gets a local event loop, which an event filter quits on a close or
 * hide event. The unique_ptr owns the window throughout, so the window is freed on return or on a
 * throw.
 */
#include "ui/wizard/dest/USqlWindowOverWizard.h"

#include <QDialog>
#include <QEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <memory>
#include <stdexcept>

#include "ui/main/UWorkbenchRegistry.h"

namespace larkspan {

namespace {

// Ends a local loop when the watched window closes or hides.
class TCloseWatcher : public QObject {
public:
  explicit TCloseWatcher(QEventLoop& loop) : loop_(loop) {}
  // The filter only watches: every event goes on to the base handler unchanged.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Close || event->type() == QEvent::Hide) loop_.quit();
    return QObject::eventFilter(watched, event);
  }

private:
  QEventLoop& loop_;
};

}  // namespace

void ShowStatementInSqlWindow(TDBObjectFactory& side, const std::string& statement) {
  std::unique_ptr<QWidget> window(TSqlWindowRegistry::Create(side, nullptr));
  auto* sqlWindow = dynamic_cast<ISqlWindow*>(window.get());
  if (!sqlWindow) {
    throw std::runtime_error(std::string("Cast Error: QWidget to ISqlWindow, Real type: ") +
                             window->metaObject()->className());
  }
  // With delete-on-close turned off, closing the window does not delete it while the unique_ptr
  // still owns it.
  window->setAttribute(Qt::WA_DeleteOnClose, false);
  window->setWindowFlag(Qt::Window, true);
  window->setWindowModality(Qt::ApplicationModal);
  window->setWindowState(Qt::WindowNoState);
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    // This puts the window's centre on the centre of the primary screen's available area. With no
    // primary screen, the window is not moved.
    window->move(screen->availableGeometry().center() - window->rect().center());
  }
  sqlWindow->ShowTableData(statement);
  if (auto* dialog = qobject_cast<QDialog*>(window.get())) {
    dialog->exec();
    return;
  }
  QEventLoop loop;
  TCloseWatcher watcher(loop);
  window->installEventFilter(&watcher);
  window->show();
  // If show() left the window hidden, no close or hide event would ever come, so the loop would
  // never end.
  if (window->isVisible()) loop.exec();
  window->removeEventFilter(&watcher);
}

}  // namespace larkspan
