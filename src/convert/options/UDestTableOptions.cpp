#include "convert/options/UDestTableOptions.h"

#include <string_view>

#include "convert/write/UWriteStrategy.h"
#include "platform/IniFile.h"

namespace larkspan {
namespace {

constexpr const char* kDestTableKey = "DestTable";
constexpr const char* kOlderTableKey = "Table";
constexpr const char* kLoadTypeKey = "LoadType";
constexpr const char* kUpdateKeyKey = "UpdateKey";
constexpr const char* kSqlFileKey = "SaveToSqlFile";
constexpr const char* kSqlEncodingKey = "SqlToSqlEncoding";
constexpr const char* kWriteStrategyKey = "WriteStrategy";

// Pairs each load type with the integer stored under "LoadType"; both lookups scan in order and
// return the first match, or nullptr.
struct TLoadTypeCode {
  int code;
  std::string_view loadType;
};

// 0 to 3 are the numbers files have always held. "Struct Only" and the
// empty load type got numbers of their own so that they survive a save;
// an older reader leaves its load type as it was for them.
constexpr TLoadTypeCode kLoadTypeCodes[] = {
    {0, kLoadTypeAppend}, {1, kLoadTypeReplace},    {2, kLoadTypeUpdate},
    {3, kLoadTypeUpsert}, {4, kLoadTypeStructOnly}, {-1, ""},
};

const TLoadTypeCode* FindByLoadType(std::string_view loadType) {
  for (const TLoadTypeCode& entry : kLoadTypeCodes)
    if (entry.loadType == loadType) return &entry;
  return nullptr;
}

const TLoadTypeCode* FindByCode(int code) {
  for (const TLoadTypeCode& entry : kLoadTypeCodes)
    if (entry.code == code) return &entry;
  return nullptr;
}

}  // namespace

bool TDestTableOptions::UsesUpdateKey() const {
  return LoadType == kLoadTypeUpdate || LoadType == kLoadTypeUpsert;
}

void TDestTableOptions::WriteSessionOptions(TMyIniFile& ini, const std::string& section) {
  ini.WriteString(section, kDestTableKey, Table);
  // A load type not in the table writes no "LoadType" key, and any value already in the section is
  // left alone.
  if (const TLoadTypeCode* entry = FindByLoadType(LoadType))
    ini.WriteInteger(section, kLoadTypeKey, entry->code);
  // The update key is stored only for "Update" and "Upsert"; SameAs follows the same rule.
  if (UsesUpdateKey()) ini.WriteString(section, kUpdateKeyKey, UpdateKey);
  ini.WriteString(section, kSqlFileKey, SqlFileName);
  ini.WriteString(section, kSqlEncodingKey, SqlFileEncoding);
  // Files of sessions that keep the writer's choice stay as they were.
  if (WriteStrategy != kWriteStrategyAuto) {
    ini.WriteString(section, kWriteStrategyKey, WriteStrategy);
  } else if (ini.ValueExists(section, kWriteStrategyKey)) {
    ini.DeleteKey(section, kWriteStrategyKey);
  }
}

void TDestTableOptions::ReadSessionOptions(const TMyIniFile& ini, const std::string& section) {
  Table = ini.ReadString(section, kDestTableKey, "");
  if (Table.empty()) Table = ini.ReadString(section, kOlderTableKey, "");
  // A missing key reads as 0, which gives "Append"; -1 gives the empty load type; an unlisted
  // number such as 7 finds no entry and leaves LoadType unchanged.
  if (const TLoadTypeCode* entry = FindByCode(ini.ReadInteger(section, kLoadTypeKey, 0)))
    LoadType = entry->loadType;
  UpdateKey = ini.ReadString(section, kUpdateKeyKey, "");
  SqlFileName = ini.ReadString(section, kSqlFileKey, "");
  SqlFileEncoding = ini.ReadString(section, kSqlEncodingKey, "");
  // CheckWriteStrategy settles the text read from the file, which is empty when the key is absent.
  WriteStrategy = CheckWriteStrategy(ini.ReadString(section, kWriteStrategyKey, ""));
}

bool TDestTableOptions::SameAs(const TDataConvertModel& other) const {
  const auto* that = dynamic_cast<const TDestTableOptions*>(&other);
  return that && Table == that->Table && LoadType == that->LoadType &&
         (!UsesUpdateKey() || UpdateKey == that->UpdateKey) && SqlFileName == that->SqlFileName &&
         SqlFileEncoding == that->SqlFileEncoding && WriteStrategy == that->WriteStrategy;
}

}  // namespace larkspan
