#pragma once

namespace larkspan {

// Registers the destination option classes that the session kind registry
// creates by name (UTableDestOptions.TTableDestOptions, ...).
void RegisterDestOptionClasses();

}  // namespace larkspan
