#pragma once

#include <functional>
#include <string>

#include "ui/services/UExceptionGuard.h"

namespace larkspan {

// Window mode: creates the Qt application titled "Larkspan", shows the main
// window and runs the event loop until it closes. Exceptions that escape
// event handlers go to `onException`; error dialogs and the SSH host-key
// question go through the message service while the window runs. Returns
// the event loop's exit code. `logText` gives the text of "Show Log".
int RunWorkbench(const std::string& programPath, TUnhandledExceptionHandler onException,
                 std::function<std::string()> logText = {});

}  // namespace larkspan
