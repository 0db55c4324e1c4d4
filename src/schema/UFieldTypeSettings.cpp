/*
 * Keeps the DefaultFieldType setting in a file-level string: Load reads it through ReadConfigIni
 * and replaces the stored value, and DefaultFieldType returns it.
 */
#include "schema/UFieldTypeSettings.h"

#include "core/UAppUtils.h"
#include "platform/IniFile.h"

namespace larkspan {
namespace {

std::string gDefaultFieldType;

}  // namespace

void TFieldTypeSettings::Load() {
  std::string fieldType;
  ReadConfigIni([&fieldType](const TMyIniFile& config) {
    fieldType = config.ReadString(kSection, kDefaultFieldTypeKey, "");
  });
  // Assigned even when empty, so a Load after the key is removed clears the setting.
  gDefaultFieldType = fieldType;
}

const std::string& TFieldTypeSettings::DefaultFieldType() { return gDefaultFieldType; }

}  // namespace larkspan
