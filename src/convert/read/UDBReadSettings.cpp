#include "convert/read/UDBReadSettings.h"

#include <filesystem>

#include "core/UAppUtils.h"
#include "platform/IniFile.h"

namespace larkspan {
namespace {

constexpr int kMaxReadBuffer = 65535;
int gReadBuffer = TDBReadSettings::kDefaultReadBuffer;

}  // namespace

void TDBReadSettings::Load() {
  gReadBuffer = kDefaultReadBuffer;
  try {
    const std::string fileName = GetConfigIniFileName();
    if (!std::filesystem::exists(fileName)) return;
    const TMyIniFile config(fileName);
    gReadBuffer = config.ReadInteger(kSection, kReadBufferKey, kDefaultReadBuffer);
    if (gReadBuffer == kDefaultReadBuffer) {
      gReadBuffer = config.ReadInteger(kOldSection, kReadBufferKey, kDefaultReadBuffer);
    }
  } catch (const std::exception&) {
    // No readable config.ini: the default.
  }
}

int TDBReadSettings::ReadBuffer() { return gReadBuffer; }

int TDBReadSettings::FetchRows() {
  return gReadBuffer >= 1 && gReadBuffer <= kMaxReadBuffer ? gReadBuffer : kDefaultReadBuffer;
}

}  // namespace larkspan
