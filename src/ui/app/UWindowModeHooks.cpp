#include "ui/app/UWindowModeHooks.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include "core/UErrorDialog.h"
#include "db/USSHConnection.h"
#include "ui/services/UUIServices.h"

namespace larkspan {

TWindowModeHooks::TWindowModeHooks(TUnhandledExceptionHandler onException) {
  SetUnhandledExceptionHandler(std::move(onException));
  SetErrorDialog([](const std::string& text) {
    // A run on its own thread checks its connections too: its error box is
    // shown by the window's thread while the run waits.
    QCoreApplication* application = QCoreApplication::instance();
    if (application && QThread::currentThread() != application->thread()) {
      QMetaObject::invokeMethod(
          application, Guarded([text] { TUIServices::Messages().ShowError(text); }), Qt::BlockingQueuedConnection);
      return;
    }
    TUIServices::Messages().ShowError(text);
  });
  TSSHConnection::SetDefaultConfirmServerKey(
      [](const std::string& message) { return TUIServices::Messages().Confirm(message); });
}

TWindowModeHooks::~TWindowModeHooks() {
  TSSHConnection::SetDefaultConfirmServerKey(nullptr);
  SetErrorDialog(nullptr);
  SetUnhandledExceptionHandler(nullptr);
}

}  // namespace larkspan
