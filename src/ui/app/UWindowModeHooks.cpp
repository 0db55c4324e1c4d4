#include "ui/app/UWindowModeHooks.h"

#include "core/UErrorDialog.h"
#include "db/USSHConnection.h"
#include "ui/services/UUIServices.h"

namespace larkspan {

TWindowModeHooks::TWindowModeHooks(TUnhandledExceptionHandler onException) {
  SetUnhandledExceptionHandler(std::move(onException));
  SetErrorDialog([](const std::string& text) { TUIServices::Messages().ShowError(text); });
  TSSHConnection::SetDefaultConfirmServerKey(
      [](const std::string& message) { return TUIServices::Messages().Confirm(message); });
}

TWindowModeHooks::~TWindowModeHooks() {
  TSSHConnection::SetDefaultConfirmServerKey(nullptr);
  SetErrorDialog(nullptr);
  SetUnhandledExceptionHandler(nullptr);
}

}  // namespace larkspan
