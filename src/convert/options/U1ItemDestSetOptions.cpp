/*
 * Forwards session saving, loading and comparison to the destination options and refreshes them
 * after loading. Two objects are equal only when both are T1ItemDestSetOptions with equal
 * destination options.
 */
#include "convert/options/U1ItemDestSetOptions.h"

namespace larkspan {

void T1ItemDestSetOptions::WriteSessionOptions(TMyIniFile& ini, const std::string& section) {
  DestOptions().WriteSessionOptions(ini, section);
}

void T1ItemDestSetOptions::ReadSessionOptions(const TMyIniFile& ini, const std::string& section) {
  DestOptions().ReadSessionOptions(ini, section);
  DestOptions().Refresh();
}

bool T1ItemDestSetOptions::SameAs(const TDataConvertModel& other) const {
  const auto* that = dynamic_cast<const T1ItemDestSetOptions*>(&other);
  return that && DestOptions().SameAs(that->DestOptions());
}

}  // namespace larkspan
