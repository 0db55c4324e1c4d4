/*
 * Reads the logon read timeout from config.ini, with 3600 seconds as the fallback.
 */
#include "db/ULogonConfig.h"

#include "core/UAppUtils.h"
#include "platform/IniFile.h"

namespace larkspan {
namespace {

constexpr int kDefaultReadTimeout = 3600;

}  // namespace

int LogonReadTimeout() {
  int seconds = kDefaultReadTimeout;
  ReadConfigIni([&seconds](const TMyIniFile& config) {
    seconds = config.ReadInteger("Logon", "ReadTimeout", kDefaultReadTimeout);
  });
  // A negative setting also yields the default, so -5 gives 3600 while 0 stays 0.
  return seconds < 0 ? kDefaultReadTimeout : seconds;
}

}  // namespace larkspan
