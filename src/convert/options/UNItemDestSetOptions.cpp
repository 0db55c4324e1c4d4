/*
 * Puts a many-to-many destination set together from item destination options and contain options,
 * both made by the registry for one item type. Storing, loading and comparing go only through the
 * contain options. Each item is configured by passing the item destination options, with the
 * item's destination name, to the contain options.
 */
#include "convert/options/UNItemDestSetOptions.h"

#include "convert/session/UConvertSessionObjectFactory.h"

namespace larkspan {

TNItemDestSetOptions::TNItemDestSetOptions(const TConvertSessionObjectFactory& registry,
                                           const std::string& itemType)
    : TDestSetOptions(registry, itemType),
      containOptions_(registry.NewDestSetContainOptions(itemType)) {}

TNItemDestSetOptions::~TNItemDestSetOptions() = default;

void TNItemDestSetOptions::WriteSessionOptions(TMyIniFile& ini, const std::string& section) {
  containOptions_->WriteSessionOptions(ini, section);
}

void TNItemDestSetOptions::ReadSessionOptions(const TMyIniFile& ini, const std::string& section) {
  containOptions_->ReadSessionOptions(ini, section);
  // The loaded keys are applied at once, so the contain options are ready before the first item is
  // configured.
  containOptions_->Refresh();
}

bool TNItemDestSetOptions::SameAs(const TDataConvertModel& other) const {
  const auto* that = dynamic_cast<const TNItemDestSetOptions*>(&other);
  // A destination set of any other class never compares equal.
  return that && containOptions_->SameAs(*that->containOptions_);
}

void TNItemDestSetOptions::ConfigItem(const std::string& destName) {
  containOptions_->ConfigItem(DestOptions(), destName);
}

}  // namespace larkspan
