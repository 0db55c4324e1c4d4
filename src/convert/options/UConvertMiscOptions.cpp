/*
 * Stores the run-wide settings under five keys of a session section and reads them back, keeping
 * ParallelItems within its range.
 */
#include "convert/options/UConvertMiscOptions.h"

#include <algorithm>

#include "platform/IniFile.h"

namespace larkspan {
namespace {

constexpr const char* kErrorsToAllowKey = "ErrorsToAllow";
constexpr const char* kLogFileKey = "LogFile";
constexpr const char* kVerifyKey = "Verify";
constexpr const char* kParallelItemsKey = "ParallelItems";
constexpr const char* kResumeKey = "Resume";

}  // namespace

// The value is clamped as a long long before the cast to int, so 0 or below becomes 1 and 40
// becomes kMaxParallelItems (16).
int TConvertMiscOptions::ClampParallelItems(long long value) {
  return static_cast<int>(std::clamp<long long>(value, 1, kMaxParallelItems));
}

void TConvertMiscOptions::WriteSessionOptions(TMyIniFile& ini, const std::string& section) {
  // ErrorsToAllow and LogFile are written every time, even at their defaults.
  ini.WriteInteger(section, kErrorsToAllowKey, ErrorsToAllow);
  ini.WriteString(section, kLogFileKey, LogFile);
  // A key set back to its default is removed: the file then reads as one
  // that never had it.
  if (Verify) ini.WriteBool(section, kVerifyKey, true);
  else ini.DeleteKey(section, kVerifyKey);
  if (ParallelItems != 1) ini.WriteInteger(section, kParallelItemsKey, ParallelItems);
  else ini.DeleteKey(section, kParallelItemsKey);
  if (Resume) ini.WriteBool(section, kResumeKey, true);
  else ini.DeleteKey(section, kResumeKey);
}

void TConvertMiscOptions::ReadSessionOptions(const TMyIniFile& ini, const std::string& section) {
  // A missing key gives kStoredErrorsToAllow (50), while a newly built object holds 0.
  ErrorsToAllow = ini.ReadInteger(section, kErrorsToAllowKey, kStoredErrorsToAllow);
  LogFile = ini.ReadString(section, kLogFileKey, "");
  Verify = ini.ReadBool(section, kVerifyKey, false);
  ParallelItems = ClampParallelItems(ini.ReadInteger(section, kParallelItemsKey, 1));
  Resume = ini.ReadBool(section, kResumeKey, false);
}

bool TConvertMiscOptions::SameAs(const TDataConvertModel& other) const {
  const auto* that = dynamic_cast<const TConvertMiscOptions*>(&other);
  // The dynamic_cast yields null for another model type, which makes the comparison false.
  return that && LogFile == that->LogFile && ErrorsToAllow == that->ErrorsToAllow && Verify == that->Verify &&
         ParallelItems == that->ParallelItems && Resume == that->Resume;
}

}  // namespace larkspan
