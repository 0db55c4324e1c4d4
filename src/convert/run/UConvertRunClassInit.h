#pragma once

namespace larkspan {

// Makes the run's classes findable by name (the session executor).
void RegisterConvertRunClasses();

}  // namespace larkspan
