#pragma once

#include <string>

#include "convert/session/UDataConvertModel.h"
#include "platform/StringList.h"

namespace larkspan {

class TDBDictionary;

// The source schema and the tables (and views, when shown) it offers.
class TSourceSchemaOptions : public TDataConvertModel {
public:
  LARKSPAN_CLASS_NAME(TSourceSchemaOptions)

  // The source dictionary's current schema, or its default schema.
  TSourceSchemaOptions();

  std::string Schema;
  bool ShowViews = false;
  // The tables of Schema, then its views when ShowViews is set. Empty while
  // the source is not connected.
  TStringList TableNames;

  void RebuildTableNames();

  // "SourceSchema" and "ShowViews".
  void WriteSessionOptions(TMyIniFile& ini, const std::string& section) override;
  // An empty "SourceSchema" reads the older "Schema"; TableNames follow.
  void ReadSessionOptions(const TMyIniFile& ini, const std::string& section) override;
  bool SameAs(const TDataConvertModel& other) const override;

private:
  TDBDictionary& Dictionary() const;
};

}  // namespace larkspan
