#pragma once

#include "convert/options/UItemMapColumnOptions.h"

namespace larkspan {

// The source tables of a many-to-many session's entries.
class TTableItemMapSourceColumnOptions : public TItemMapSourceColumnOptions {
 public:
  LARKSPAN_CLASS_NAME(TTableItemMapSourceColumnOptions)

  // The entries become one checked entry per name of "SelectedItems" (the
  // source set's key), or, when that names none, of the older
  // "SelectedTables", then "Tables" (comma texts).
  void ReadSessionOptions(const TMyIniFile& ini, const std::string& section) override;
};

}  // namespace larkspan
