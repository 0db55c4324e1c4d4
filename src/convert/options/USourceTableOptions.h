#pragma once

#include <string>

#include "convert/session/UDataConvertModel.h"

namespace larkspan {

// The source table (or view) and the schema it is taken from.
class TSourceTableOptions : public TDataConvertModel {
public:
  LARKSPAN_CLASS_NAME(TSourceTableOptions)

  std::string Table;
  // Copies of the schema options' values.
  std::string Schema;
  bool ShowViews = false;

  // "SourceTable".
  void WriteSessionOptions(TMyIniFile& ini, const std::string& section) override;
  // An empty "SourceTable" reads the older "Table".
  void ReadSessionOptions(const TMyIniFile& ini, const std::string& section) override;
  bool SameAs(const TDataConvertModel& other) const override;
};

}  // namespace larkspan
