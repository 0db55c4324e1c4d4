#pragma once

#include <string>

namespace larkspan {

// The file settings of one session kind.
struct TSessionFileSetting {
  std::string MruSubKey;   // recently-used list below the program's key
  std::string FileFilter;  // "Import From Table Session(*.uld)|*.uld"
  std::string DefaultExt;  // without the dot
  std::string SectionName; // the INI section of the kind's files
};

}  // namespace larkspan
