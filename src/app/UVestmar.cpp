/*
 * Supplies the SQL Server to MySQL product's session kind registry and runs its window.
 */
#include "app/UVestmar.h"

#include "app/UExceptionStat.h"
#include "convert/session/UVestmarSessionObjectFactory.h"
#include "platform/CommandLine.h"
#include "ui/app/UWorkbench.h"

namespace larkspan {

void TVestmar::CreateSessionObjectFactory() {
  auto factory = std::make_unique<TVestmarSessionObjectFactory>();
  factory->Initialize();
  // Initialized before it is handed over, so Construct publishes a complete factory.
  SessionObjectFactory = std::move(factory);
}

int TVestmar::RunGUI() {
  // The window's unhandled exceptions go to AppException, and the debug log text is given through
  // a callback.
  return RunWorkbench(
      ParamStr(0), [this](const std::exception& e) { AppException(e); }, [] { return TDebugHelper::GetLogText(); });
}

}  // namespace larkspan
