#pragma once

#include <QTest>
#include <memory>

#include "app/ULarkspan.h"
#include "app/UUnitInit.h"
#include "common/TempFolder.h"
#include "ui/app/UWorkbenchApplication.h"

namespace larkspan::test {

// Runs the test classes, in order, inside the application object as window
// mode has it (both sides' factories and the session kinds published,
// nothing connected), with user folders of their own.
// Each class lives only while it runs, so its fixtures go before the next.
template <typename TTest>
int RunTestClass(int argc, char** argv) {
  TTest test;
  return QTest::qExec(&test, argc, argv);
}

template <typename... TTests>
int RunInApplication(int argc, char** argv) {
  IsolatedUserFolders folders;
  TWorkbenchApplication application(argc, argv);
  InitializeUnits();
  std::unique_ptr<TApp> app(&TLarkspan::App());
  int failures = 0;
  ((failures += RunTestClass<TTests>(argc, argv)), ...);
  app.reset();
  FinalizeUnits();
  return failures == 0 ? 0 : 1;
}

}  // namespace larkspan::test
