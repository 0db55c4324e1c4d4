/*
 * Entry point: stores the arguments, sets up the units, runs the application object and returns
 * its exit code, which is 1 on any failure.
 */
#include <exception>

#include "core/UErrorDialog.h"
#include "app/ULarkspan.h"
#include "app/UUnitInit.h"
#include "platform/CommandLine.h"

int main(int argc, char** argv) {
  using namespace larkspan;
  SetProcessArgs(argc, argv);
  int code = 1;
  try {
    InitializeUnits();
    code = TLarkspan::App().Run();
  } catch (const EAbort&) {
    code = 1;
  } catch (const std::exception& e) {
    ShowErrorDialog(e.what());
    code = 1;
  }
  // Runs on every path, including after a caught exception.
  FinalizeUnits();
  return code;
}
