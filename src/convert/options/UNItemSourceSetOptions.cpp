/*
 * Puts a many-item source set together from source options and choice options, both made by the
 * registry for one item type. The choice options list the items, and they copy the container, or
 * one item, into the single source options object, which then becomes that item's source. Loading
 * makes the first item current. The set type decides whether each item keeps the shared column
 * selection.
 */
#include "convert/options/UNItemSourceSetOptions.h"

#include "convert/session/UConvertSessionObjectFactory.h"
#include "platform/IniFile.h"

namespace larkspan {

TNItemSourceSetOptions::TNItemSourceSetOptions(const TConvertSessionObjectFactory& registry,
                                               const std::string& itemType, std::string setType)
    : TSourceSetOptions(registry, itemType),
      setType_(std::move(setType)),
      choiceOptions_(registry.NewSourceSetChoiceOptions(itemType)) {
  // The single source options object carries the set type for every item put into it.
  SourceOptions().SetType = setType_;
}

TNItemSourceSetOptions::~TNItemSourceSetOptions() = default;

void TNItemSourceSetOptions::WriteSessionOptions(TMyIniFile& ini, const std::string& section) {
  choiceOptions_->PutContainerInto(SourceOptions());
  choiceOptions_->WriteSessionOptions(ini, section);
  SourceOptions().WriteSessionOptions(ini, section);
}

void TNItemSourceSetOptions::ReadSessionOptions(const TMyIniFile& ini, const std::string& section) {
  choiceOptions_->ReadSessionOptions(ini, section);
  // A many-to-many section without "MapColumns" leaves the source options as constructed, so items
  // start with no stored column selection.
  if (!IsNToN() || ini.ValueExists(section, kMapColumnsKey))
    SourceOptions().ReadSessionOptions(ini, section);
  // When there are no items, no item is put and the source is not refreshed.
  if (choiceOptions_->GetItemCount() == 0) return;
  choiceOptions_->PutItemInto(SourceOptions(), 0);
  SourceOptions().Refresh();
}

bool TNItemSourceSetOptions::SameAs(const TDataConvertModel& other) const {
  const auto* that = dynamic_cast<const TNItemSourceSetOptions*>(&other);
  // The choice and the current source must both match.
  return that && choiceOptions_->SameAs(*that->choiceOptions_) &&
         SourceOptions().SameAs(that->SourceOptions());
}

void TNItemSourceSetOptions::SelectItem(int index) {
  choiceOptions_->PutItemInto(SourceOptions(), index);
  AfterItemPut();
}

void TNItemSourceSetOptions::SelectItemByName(const std::string& name) {
  choiceOptions_->PutNamedItemInto(SourceOptions(), name);
  AfterItemPut();
}

void TNItemSourceSetOptions::AfterItemPut() {
  // For a many-to-many set, the column selection the previous item used is not carried into this
  // item unless its columns were mapped.
  if (IsNToN()) SourceOptions().ClearSelectionUnlessMapped();
  SourceOptions().Refresh();
}

void TNItemSourceSetOptions::GetSourceDescription(std::string& text) const {
  text = choiceOptions_->GetSchemaName();
}

}  // namespace larkspan
