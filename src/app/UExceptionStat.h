#pragma once

#include <string>

namespace larkspan {

// Collects the error messages logged on "Global" while the window runs, so
// that a run can show them once it is over.
class TExceptionStat {
public:
  static void CreateErrorLog();
  static void FreeErrorLog();
  static bool HasErrors();
  static void ClearErrors();
  static std::string GetErrorText();
  // Shows Text in the error dialog and clears the collector when errors were
  // collected; does nothing otherwise.
  static void ShowErrorsIfAny(const std::string& text);
};

// A debug-level memory log of the whole process (capped at 524288
// characters), for the log viewer and error reports.
class TDebugHelper {
public:
  static void Initialize();
  static void Finalize();
  static std::string GetLogText();
  static void ClearLog();
};

}  // namespace larkspan
