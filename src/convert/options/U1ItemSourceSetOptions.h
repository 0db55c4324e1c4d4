#pragma once

#include "convert/options/USourceSetOptions.h"

namespace larkspan {

// The source side of the one-to-one kinds: one table or one query.
class T1ItemSourceSetOptions : public TSourceSetOptions {
public:
  LARKSPAN_CLASS_NAME(T1ItemSourceSetOptions)

  using TSourceSetOptions::TSourceSetOptions;

  // The source options' keys.
  void WriteSessionOptions(TMyIniFile& ini, const std::string& section) override;
  // Reads the source options' keys, then refreshes them.
  void ReadSessionOptions(const TMyIniFile& ini, const std::string& section) override;
  bool SameAs(const TDataConvertModel& other) const override;

  void SelectItem(int) override {}
  int GetItemCount() const override { return 1; }
  // GetSourceName of the source.
  void GetSourceDescription(std::string& text) const override;
};

}  // namespace larkspan
