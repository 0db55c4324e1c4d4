#include "db/ULogonConfig.h"

#include "core/UAppUtils.h"
#include "platform/IniFile.h"

namespace larkspan {
namespace {

constexpr int kDefaultReadTimeout = 3600;

}  // namespace

int LogonReadTimeout() {
  try {
    const TMyIniFile config(GetConfigIniFileName());
    const int seconds = config.ReadInteger("Logon", "ReadTimeout", kDefaultReadTimeout);
    return seconds < 0 ? kDefaultReadTimeout : seconds;
  } catch (const std::exception&) {
    // No readable config.ini: the default.
    return kDefaultReadTimeout;
  }
}

}  // namespace larkspan
