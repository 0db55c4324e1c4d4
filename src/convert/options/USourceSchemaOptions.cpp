/*
 * Keeps the source schema and the names of its tables, plus its views when ShowViews is set, all
 * read from the source dictionary. Dictionary() throws when no source side is published. The
 * constructor and ReadSessionOptions both end by calling RebuildTableNames, so TableNames follows
 * Schema and ShowViews after either one. If Schema or ShowViews is set directly, RebuildTableNames
 * must be called again. Keys are written under the newer names and read with a fallback to the
 * older "Schema" key.
 */
#include "convert/options/USourceSchemaOptions.h"

#include "convert/options/USourceSide.h"
#include "db/UDBObjectFactory.h"
#include "platform/IniFile.h"
#include "platform/data/Connection.h"

namespace larkspan {
namespace {

constexpr const char* kSourceSchemaKey = "SourceSchema";
constexpr const char* kOlderSchemaKey = "Schema";
constexpr const char* kShowViewsKey = "ShowViews";

}  // namespace

TSourceSchemaOptions::TSourceSchemaOptions() {
  TDBDictionary& dictionary = Dictionary();
  Schema = dictionary.CurrentSchema;
  // When the dictionary has no current schema, its default schema is used instead.
  if (Schema.empty()) Schema = dictionary.GetDefaultSchema();
  RebuildTableNames();
}

TDBDictionary& TSourceSchemaOptions::Dictionary() const {
  return RequireSourceDBObjectFactory("TSourceSchemaOptions").GetDBDictionary();
}

void TSourceSchemaOptions::RebuildTableNames() {
  TableNames.Clear();
  TDBDictionary& dictionary = Dictionary();
  const data::TConnection* connection = dictionary.Connection();
  // Without a live connection the list stays cleared, and the dictionary is not asked for names.
  if (!connection || !connection->Connected()) return;
  TableNames = dictionary.GetTableNames(Schema);
  if (!ShowViews) return;
  const TStringList views = dictionary.GetViewNames(Schema);
  // Views go after the tables. For a schema with tables A and B and view V, the list is A, B, V.
  for (const std::string& view : views.Lines()) TableNames.Add(view);
}

void TSourceSchemaOptions::WriteSessionOptions(TMyIniFile& ini, const std::string& section) {
  ini.WriteString(section, kSourceSchemaKey, Schema);
  ini.WriteBool(section, kShowViewsKey, ShowViews);
}

void TSourceSchemaOptions::ReadSessionOptions(const TMyIniFile& ini, const std::string& section) {
  Schema = ini.ReadString(section, kSourceSchemaKey, "");
  if (Schema.empty()) Schema = ini.ReadString(section, kOlderSchemaKey, "");
  ShowViews = ini.ReadBool(section, kShowViewsKey, false);
  RebuildTableNames();
}

bool TSourceSchemaOptions::SameAs(const TDataConvertModel& other) const {
  const auto* that = dynamic_cast<const TSourceSchemaOptions*>(&other);
  // A failed cast to another model type gives false. TableNames is not compared, because it is
  // rebuilt from Schema and ShowViews.
  return that && Schema == that->Schema && ShowViews == that->ShowViews;
}

}  // namespace larkspan
