#include "ui/app/UWorkbench.h"

#include <vector>

#include "ui/app/USqlWindowClassInit.h"
#include "ui/app/UTerminationSignalWatcher.h"
#include "ui/app/UWindowModeHooks.h"
#include "ui/app/UWorkbenchApplication.h"
#include "ui/createtable/UCreateTableClassInit.h"
#include "ui/framework/UUIClassInit.h"
#include "ui/logon/ULogonClassInit.h"
#include "ui/main/UMainForm.h"
#include "ui/wizard/dest/UDestClassInit.h"
#include "ui/wizard/itemmap/UItemMapClassInit.h"
#include "ui/wizard/run/URunClassInit.h"

namespace larkspan {

int RunWorkbench(const std::string& programPath, TUnhandledExceptionHandler onException,
                 std::function<std::string()> logText) {
  // Qt keeps pointers to these for the application's lifetime.
  std::string program = programPath;
  std::vector<char*> argv = {program.data(), nullptr};
  int argc = 1;
  TWorkbenchApplication application(argc, argv.data());
  QApplication::setApplicationName("Larkspan");
  QApplication::setApplicationDisplayName("Larkspan");
  RegisterFrameworkUIClasses();
  RegisterLogonFormClasses();
  RegisterSqlWindowClass();
  RegisterDestClasses();
  RegisterItemMapClasses();
  RegisterRunClasses();
  RegisterCreateTableClasses();
  TWindowModeHooks hooks(std::move(onException));

  TMainForm mainForm;
  mainForm.SetLogTextSource(std::move(logText));
  mainForm.show();
  TTerminationSignalWatcher signalWatcher([&mainForm] { mainForm.close(); });
  return QApplication::exec();
}

}  // namespace larkspan
