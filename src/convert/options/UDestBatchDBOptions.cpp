#include "convert/options/UDestBatchDBOptions.h"

#include "convert/options/UDestTableOptions.h"
#include "platform/IniFile.h"

namespace larkspan {
namespace {

constexpr const char* kLoadTypeKey = "LoadType";

}  // namespace

void TDestBatchDBOptions::WriteSessionOptions(TMyIniFile& ini, const std::string& section) {
  ini.WriteString(section, kLoadTypeKey, LoadType);
}

void TDestBatchDBOptions::ReadSessionOptions(const TMyIniFile& ini, const std::string& section) {
  LoadType = ini.ReadString(section, kLoadTypeKey, "");
  if (LoadType == "0") {
    LoadType = kLoadTypeReplace;
  } else if (LoadType == "1") {
    LoadType = kLoadTypeAppend;
  }
}

bool TDestBatchDBOptions::SameAs(const TDataConvertModel& other) const {
  const auto* that = dynamic_cast<const TDestBatchDBOptions*>(&other);
  return that && LoadType == that->LoadType;
}

}  // namespace larkspan
