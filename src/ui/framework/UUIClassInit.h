#pragma once

namespace larkspan {

// Registers the framework's own window classes by name: the empty package
// and the controllers of areas a session kind does not have.
void RegisterFrameworkUIClasses();

}  // namespace larkspan
