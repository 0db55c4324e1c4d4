#include "ui/app/UWorkbench.h"

#include <vector>

#include "convert/session/UConvertGlobalStore.h"
#include "ui/app/UTerminationSignalWatcher.h"
#include "ui/app/UWindowModeHooks.h"
#include "ui/app/UWorkbenchApplication.h"
#include "ui/app/UWorkbenchClasses.h"
#include "ui/framework/UConvertSessionUIObjectFactory.h"
#include "ui/main/UMainForm.h"
#include "ui/session/USessionManager.h"
#include "ui/task/UTaskClassInit.h"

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
  // The wizards' pages and controllers by session kind, for as long as the
  // windows run.
  TVestmarSessionUIObjectFactory uiRegistry(*TConvertGlobalStore::SessionObjectFactory());
  RegisterWorkbenchClasses(uiRegistry);
  TWindowModeHooks hooks(std::move(onException));

  TMainForm mainForm;
  mainForm.SetLogTextSource(std::move(logText));
  // The save dialog's batch button makes its script through the logons of
  // the main window's sides.
  TWorkbenchBatchFileCreator batchFiles(&mainForm);
  TSessionManager::Application().SetBatchFileCreator(&batchFiles);
  mainForm.show();
  TTerminationSignalWatcher signalWatcher([&mainForm] { mainForm.close(); });
  const int result = QApplication::exec();
  TSessionManager::Application().SetBatchFileCreator(nullptr);
  return result;
}

}  // namespace larkspan
