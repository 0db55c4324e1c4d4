#pragma once

#include <cstdint>
#include <string>

#include "convert/session/UDataConvertModel.h"

namespace larkspan {

// Settings of a run as a whole: how many failed rows an item may have, and
// the log file of the wizard's run page.
class TConvertMiscOptions : public TDataConvertModel {
 public:
  LARKSPAN_CLASS_NAME(TConvertMiscOptions)

  // The default of a file without the key.
  static constexpr int kStoredErrorsToAllow = 50;

  // 0 or less allows any number of errors. A new object holds 0.
  int ErrorsToAllow = 0;
  std::string LogFile;

  // Whether an item with `errorCount` failed rows has to stop.
  bool IsErrorLimitExceeded(std::int64_t errorCount) const {
    return ErrorsToAllow > 0 && errorCount > ErrorsToAllow;
  }

  // "ErrorsToAllow", "LogFile".
  void WriteSessionOptions(TMyIniFile& ini, const std::string& section) override;
  // A file without "ErrorsToAllow" allows 50 errors.
  void ReadSessionOptions(const TMyIniFile& ini, const std::string& section) override;
  bool SameAs(const TDataConvertModel& other) const override;
};

}  // namespace larkspan
