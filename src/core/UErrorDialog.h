#pragma once

#include <functional>
#include <string>

namespace larkspan {

// The engine never opens a window: the workbench installs the dialog that
// shows error texts. Until one is installed the text goes to standard error,
// so a failure is never swallowed silently.
using TErrorDialog = std::function<void(const std::string& text)>;

void SetErrorDialog(TErrorDialog dialog);
void ShowErrorDialog(const std::string& text);

}  // namespace larkspan
