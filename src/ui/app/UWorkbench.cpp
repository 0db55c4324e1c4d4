#include "ui/app/UWorkbench.h"

#include <vector>

#include "core/UErrorDialog.h"
#include "db/USSHConnection.h"
#include "ui/app/UMainForm.h"
#include "ui/app/UTerminationSignalWatcher.h"
#include "ui/app/UWorkbenchApplication.h"
#include "ui/framework/UUIClassInit.h"
#include "ui/services/UUIServices.h"

namespace larkspan {
namespace {

// Puts back the process-wide hooks that window mode sets, however it ends.
class TWindowModeHooks {
public:
  explicit TWindowModeHooks(TUnhandledExceptionHandler onException) {
    SetUnhandledExceptionHandler(std::move(onException));
    SetErrorDialog([](const std::string& text) { TUIServices::Messages().ShowError(text); });
    TSSHConnection::SetDefaultConfirmServerKey(
        [](const std::string& message) { return TUIServices::Messages().Confirm(message); });
  }
  ~TWindowModeHooks() {
    TSSHConnection::SetDefaultConfirmServerKey(nullptr);
    SetErrorDialog(nullptr);
    SetUnhandledExceptionHandler(nullptr);
  }
  TWindowModeHooks(const TWindowModeHooks&) = delete;
  TWindowModeHooks& operator=(const TWindowModeHooks&) = delete;
};

}  // namespace

int RunWorkbench(const std::string& programPath, TUnhandledExceptionHandler onException) {
  // Qt keeps pointers to these for the application's lifetime.
  std::string program = programPath;
  std::vector<char*> argv = {program.data(), nullptr};
  int argc = 1;
  TWorkbenchApplication application(argc, argv.data());
  QApplication::setApplicationName("Larkspan");
  QApplication::setApplicationDisplayName("Larkspan");
  RegisterFrameworkUIClasses();
  TWindowModeHooks hooks(std::move(onException));

  TMainForm mainForm;
  mainForm.show();
  TTerminationSignalWatcher signalWatcher([&mainForm] { mainForm.close(); });
  return QApplication::exec();
}

}  // namespace larkspan
