#pragma once

namespace larkspan {

// Registers the source pages' packages, controllers and dialogs by the
// names the session kind registry asks for.
void RegisterSourceClasses();

}  // namespace larkspan
