#pragma once

#include "convert/options/UDestSetOptions.h"

namespace larkspan {

// The destination side of the one-table kinds (one source or many sources
// into one table).
class T1ItemDestSetOptions : public TDestSetOptions {
 public:
  LARKSPAN_CLASS_NAME(T1ItemDestSetOptions)

  using TDestSetOptions::TDestSetOptions;

  // The destination options' keys.
  void WriteSessionOptions(TMyIniFile& ini, const std::string& section) override;
  // Reads the destination options' keys, then refreshes them.
  void ReadSessionOptions(const TMyIniFile& ini, const std::string& section) override;
  bool SameAs(const TDataConvertModel& other) const override;
};

}  // namespace larkspan
