#include "schema/UFieldTypeSettings.h"

#include <filesystem>

#include "core/UAppUtils.h"
#include "platform/IniFile.h"

namespace larkspan {
namespace {

std::string gDefaultFieldType;

}  // namespace

void TFieldTypeSettings::Load() {
  gDefaultFieldType.clear();
  try {
    const std::string fileName = GetConfigIniFileName();
    if (!std::filesystem::exists(fileName)) return;
    gDefaultFieldType = TMyIniFile(fileName).ReadString(kSection, kDefaultFieldTypeKey, "");
  } catch (const std::exception&) {
    // No readable config.ini: no default type.
  }
}

const std::string& TFieldTypeSettings::DefaultFieldType() { return gDefaultFieldType; }

}  // namespace larkspan
