/*
 * Saves and loads the load type and write strategy of a many-tables destination.
 */
#include "convert/options/UDestBatchDBOptions.h"

#include "convert/options/UDestTableOptions.h"
#include "convert/write/UWriteStrategy.h"
#include "platform/IniFile.h"

namespace larkspan {
namespace {

constexpr const char* kLoadTypeKey = "LoadType";
constexpr const char* kWriteStrategyKey = "WriteStrategy";

}  // namespace

void TDestBatchDBOptions::WriteSessionOptions(TMyIniFile& ini, const std::string& section) {
  ini.WriteString(section, kLoadTypeKey, LoadType);
  // A strategy left at "auto" is saved without the key, so the file reads like one that never had
  // the key.
  if (WriteStrategy != kWriteStrategyAuto) {
    ini.WriteString(section, kWriteStrategyKey, WriteStrategy);
  } else if (ini.ValueExists(section, kWriteStrategyKey)) {
    ini.DeleteKey(section, kWriteStrategyKey);
  }
}

void TDestBatchDBOptions::ReadSessionOptions(const TMyIniFile& ini, const std::string& section) {
  LoadType = ini.ReadString(section, kLoadTypeKey, "");
  // Only the numeric forms "0" and "1" are mapped; any other text, the empty text included, is
  // kept as read.
  if (LoadType == "0") {
    LoadType = kLoadTypeReplace;
  } else if (LoadType == "1") {
    LoadType = kLoadTypeAppend;
  }
  // An absent key is read as empty text and passed to CheckWriteStrategy like any other value.
  WriteStrategy = CheckWriteStrategy(ini.ReadString(section, kWriteStrategyKey, ""));
}

bool TDestBatchDBOptions::SameAs(const TDataConvertModel& other) const {
  const auto* that = dynamic_cast<const TDestBatchDBOptions*>(&other);
  return that && LoadType == that->LoadType && WriteStrategy == that->WriteStrategy;
}

}  // namespace larkspan
