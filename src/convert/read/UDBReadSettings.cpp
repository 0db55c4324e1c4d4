/*
 * Holds the rows-per-fetch setting in a file-level variable. Load reads it from config.ini,
 * ReadBuffer returns it unchanged, and FetchRows replaces out-of-range values with the default.
 * Until Load runs, both return 50.
 */
#include "convert/read/UDBReadSettings.h"

#include "core/UAppUtils.h"
#include "platform/IniFile.h"

namespace larkspan {
namespace {

constexpr int kMaxReadBuffer = 65535;
int gReadBuffer = TDBReadSettings::kDefaultReadBuffer;

}  // namespace

void TDBReadSettings::Load() {
  int readBuffer = kDefaultReadBuffer;
  ReadConfigIni([&readBuffer](const TMyIniFile& config) {
    readBuffer = config.ReadInteger(kSection, kReadBufferKey, kDefaultReadBuffer);
    // The old section is consulted whenever the new one yields exactly 50, including an explicit
    // "ReadBuffer=50" in DBRead.
    if (readBuffer == kDefaultReadBuffer) {
      readBuffer = config.ReadInteger(kOldSection, kReadBufferKey, kDefaultReadBuffer);
    }
  });
  // If the config callback never runs, the default is stored.
  gReadBuffer = readBuffer;
}

int TDBReadSettings::ReadBuffer() { return gReadBuffer; }

int TDBReadSettings::FetchRows() {
  return gReadBuffer >= 1 && gReadBuffer <= kMaxReadBuffer ? gReadBuffer : kDefaultReadBuffer;
}

}  // namespace larkspan
