#pragma once

#include <cstdint>
#include <string>

#include "convert/session/UDataConvertModel.h"

namespace larkspan {

// Settings of a run as a whole: how many failed rows an item may have, the
// log file of the wizard's run page, and the run's extras (checking what was
// written, items at once, going on after an interrupted copy).
class TConvertMiscOptions : public TDataConvertModel {
 public:
  LARKSPAN_CLASS_NAME(TConvertMiscOptions)

  // The default of a file without the key.
  static constexpr int kStoredErrorsToAllow = 50;
  // More items at once than this would only queue on the servers.
  static constexpr int kMaxParallelItems = 16;

  // 0 or less allows any number of errors. A new object holds 0.
  int ErrorsToAllow = 0;
  std::string LogFile;
  // After an item is written, read it back and compare it with the source.
  bool Verify = false;
  // Items of a many-tables session run at once, each on its own pair of
  // connections; 1 runs them one after the other.
  int ParallelItems = 1;
  // An Append item with a one-column integer key copies only the source
  // rows above the largest key already in the destination.
  bool Resume = false;

  // Whether an item with `errorCount` failed rows has to stop.
  bool IsErrorLimitExceeded(std::int64_t errorCount) const {
    return ErrorsToAllow > 0 && errorCount > ErrorsToAllow;
  }

  // "ErrorsToAllow", "LogFile"; "Verify", "ParallelItems" and "Resume" only
  // when they differ from their defaults, so a session that does not use
  // them is saved as before.
  void WriteSessionOptions(TMyIniFile& ini, const std::string& section) override;
  // A file without "ErrorsToAllow" allows 50 errors. "ParallelItems" is
  // kept within 1 and kMaxParallelItems.
  void ReadSessionOptions(const TMyIniFile& ini, const std::string& section) override;
  bool SameAs(const TDataConvertModel& other) const override;

  static int ClampParallelItems(long long value);
};

}  // namespace larkspan
