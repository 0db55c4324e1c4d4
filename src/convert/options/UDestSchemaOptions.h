#pragma once

#include <string>

#include "convert/session/UDataConvertModel.h"

namespace larkspan {

// The destination schema (for MySQL, the database).
class TDestSchemaOptions : public TDataConvertModel {
 public:
  LARKSPAN_CLASS_NAME(TDestSchemaOptions)

  // The target dictionary's default schema.
  TDestSchemaOptions();

  std::string Schema;

  // "DestSchema".
  void WriteSessionOptions(TMyIniFile& ini, const std::string& section) override;
  // An empty "DestSchema" reads the older "Schema".
  void ReadSessionOptions(const TMyIniFile& ini, const std::string& section) override;
  bool SameAs(const TDataConvertModel& other) const override;
};

}  // namespace larkspan
