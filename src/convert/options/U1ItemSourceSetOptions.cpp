/*
 * Forwards session saving, loading and comparison to the source options and refreshes them after
 * loading. Comparison needs the other object to be a T1ItemSourceSetOptions too, and the
 * description is the source's name.
 */
#include "convert/options/U1ItemSourceSetOptions.h"

namespace larkspan {

void T1ItemSourceSetOptions::WriteSessionOptions(TMyIniFile& ini, const std::string& section) {
  SourceOptions().WriteSessionOptions(ini, section);
}

void T1ItemSourceSetOptions::ReadSessionOptions(const TMyIniFile& ini, const std::string& section) {
  SourceOptions().ReadSessionOptions(ini, section);
  SourceOptions().Refresh();
}

bool T1ItemSourceSetOptions::SameAs(const TDataConvertModel& other) const {
  const auto* that = dynamic_cast<const T1ItemSourceSetOptions*>(&other);
  return that && SourceOptions().SameAs(that->SourceOptions());
}

void T1ItemSourceSetOptions::GetSourceDescription(std::string& text) const {
  SourceOptions().GetSourceName(text);
}

}  // namespace larkspan
