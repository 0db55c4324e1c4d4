/*
 * Keeps the launch-dialog setting in a file-level flag, loaded from and saved to a string value
 * under the program's key.
 */
#include "core/UAppSettings.h"

#include "core/UAppUtils.h"
#include "platform/FlagText.h"

namespace larkspan {
namespace {

constexpr const char* kNotShowLaunch = "NotShowLaunch";
bool gShowLaunch = true;

}  // namespace

void TAppSettings::Load() {
  // Until Load runs, ShowLaunch answers true. The stored flag is the inverse of the setting.
  gShowLaunch = !FlagTextToBool(ReadRegString(kAppRegistryKey, kNotShowLaunch));
}

bool TAppSettings::ShowLaunch() { return gShowLaunch; }

void TAppSettings::SetShowLaunch(bool value) {
  gShowLaunch = value;
  WriteRegString(kAppRegistryKey, kNotShowLaunch, BoolToFlagText(!value));
}

}  // namespace larkspan
