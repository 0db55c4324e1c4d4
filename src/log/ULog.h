#pragma once

#include <string>

#include "log/ULogger.h"

namespace larkspan {

// The process-wide registry of named loggers. Names are compared without
// regard to letter case; a logger is created on first use and lives until
// the process ends.
class TLog {
public:
  static TLogger& GetLogger(const std::string& name);
  static TLogger& GetGlobalLogger() { return GetLogger("Global"); }
};

}  // namespace larkspan
