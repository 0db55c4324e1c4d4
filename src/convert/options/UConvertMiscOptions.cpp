#include "convert/options/UConvertMiscOptions.h"

#include "platform/IniFile.h"

namespace larkspan {
namespace {

constexpr const char* kErrorsToAllowKey = "ErrorsToAllow";
constexpr const char* kLogFileKey = "LogFile";

}  // namespace

void TConvertMiscOptions::WriteSessionOptions(TMyIniFile& ini, const std::string& section) {
  ini.WriteInteger(section, kErrorsToAllowKey, ErrorsToAllow);
  ini.WriteString(section, kLogFileKey, LogFile);
}

void TConvertMiscOptions::ReadSessionOptions(const TMyIniFile& ini, const std::string& section) {
  ErrorsToAllow = ini.ReadInteger(section, kErrorsToAllowKey, kStoredErrorsToAllow);
  LogFile = ini.ReadString(section, kLogFileKey, "");
}

bool TConvertMiscOptions::SameAs(const TDataConvertModel& other) const {
  const auto* that = dynamic_cast<const TConvertMiscOptions*>(&other);
  return that && LogFile == that->LogFile && ErrorsToAllow == that->ErrorsToAllow;
}

}  // namespace larkspan
