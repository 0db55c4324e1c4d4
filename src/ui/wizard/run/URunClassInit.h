#pragma once

namespace larkspan {

// Registers the summary and run pages, their packages and controllers by
// name, as the session kind registry asks for them.
void RegisterRunClasses();

}  // namespace larkspan
