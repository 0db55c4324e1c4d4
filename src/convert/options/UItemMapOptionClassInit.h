#pragma once

namespace larkspan {

// Registers the item map column classes that the session kind registry
// creates by name (UTableItemMapSourceColumnOptions.TTableItemMapSourceColumnOptions,
// ...).
void RegisterItemMapOptionClasses();

}  // namespace larkspan
