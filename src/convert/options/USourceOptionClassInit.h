#pragma once

namespace larkspan {

// Registers the source option classes that the session kind registry
// creates by name (UTableSourceOptions.TTableSourceOptions, ...).
void RegisterSourceOptionClasses();

}  // namespace larkspan
