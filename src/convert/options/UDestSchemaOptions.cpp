/*
 * Stores the destination schema under "DestSchema" and falls back to the older "Schema" key when
 * reading. The schema starts as the target dictionary's default, read when the object is built.
 * Two schema options are the same only when the other object is also of this type and names the
 * same schema.
 */
#include "convert/options/UDestSchemaOptions.h"

#include "convert/options/UTargetSide.h"
#include "db/UDBObjectFactory.h"
#include "platform/IniFile.h"

namespace larkspan {
namespace {

constexpr const char* kDestSchemaKey = "DestSchema";
constexpr const char* kOlderSchemaKey = "Schema";

}  // namespace

TDestSchemaOptions::TDestSchemaOptions()
    : Schema(
          RequireTargetDBObjectFactory("TDestSchemaOptions").GetDBDictionary().GetDefaultSchema()) {
}

void TDestSchemaOptions::WriteSessionOptions(TMyIniFile& ini, const std::string& section) {
  ini.WriteString(section, kDestSchemaKey, Schema);
}

void TDestSchemaOptions::ReadSessionOptions(const TMyIniFile& ini, const std::string& section) {
  Schema = ini.ReadString(section, kDestSchemaKey, "");
  // When both keys are missing or empty, the schema ends up empty rather than back at the
  // dictionary default.
  if (Schema.empty()) Schema = ini.ReadString(section, kOlderSchemaKey, "");
}

bool TDestSchemaOptions::SameAs(const TDataConvertModel& other) const {
  const auto* that = dynamic_cast<const TDestSchemaOptions*>(&other);
  return that && Schema == that->Schema;
}

}  // namespace larkspan
