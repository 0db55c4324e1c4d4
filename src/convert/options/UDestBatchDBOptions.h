#pragma once

#include <string>

#include "convert/session/UDataConvertModel.h"

namespace larkspan {

// How the tables of a many-tables destination are loaded: "Replace",
// "Append" or "Struct Only" (the tables are made, no rows written).
class TDestBatchDBOptions : public TDataConvertModel {
 public:
  LARKSPAN_CLASS_NAME(TDestBatchDBOptions)

  // Empty for a new object, as for a file without "LoadType".
  std::string LoadType;
  // How the rows go into every table (see UWriteStrategy.h).
  std::string WriteStrategy{"auto"};

  // "LoadType" as text; "WriteStrategy" only when it is not "auto".
  void WriteSessionOptions(TMyIniFile& ini, const std::string& section) override;
  // Older files hold numbers: "0" is "Replace" and "1" is "Append" here
  // (unlike the one-table destination); other texts stay as read. An
  // unknown "WriteStrategy" fails the load, naming it.
  void ReadSessionOptions(const TMyIniFile& ini, const std::string& section) override;
  bool SameAs(const TDataConvertModel& other) const override;
};

}  // namespace larkspan
