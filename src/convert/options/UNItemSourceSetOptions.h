#pragma once

#include <memory>
#include <string>

#include "convert/options/USourceSetChoiceOptions.h"
#include "convert/options/USourceSetOptions.h"

namespace larkspan {

// The source side of the many-item kinds: the items chosen by the set's
// choice options, one at a time the current source. With "SetTypeNTo1"
// one column selection serves every item; with "SetTypeNToN" each item
// starts without one unless the user mapped the columns.
class TNItemSourceSetOptions : public TSourceSetOptions {
public:
  LARKSPAN_CLASS_NAME(TNItemSourceSetOptions)

  // The choice options come from the registry for `itemType`.
  TNItemSourceSetOptions(const TConvertSessionObjectFactory& registry, const std::string& itemType,
                         std::string setType);
  ~TNItemSourceSetOptions() override;

  // "SetTypeNTo1" or "SetTypeNToN".
  const std::string& SetType() const { return setType_; }
  TSourceSetChoiceOptions& ChoiceOptions() const { return *choiceOptions_; }

  // The choice options' keys, then the current source's (so the keys both
  // write hold the same values, the source first takes the set's schema).
  void WriteSessionOptions(TMyIniFile& ini, const std::string& section) override;
  // Reads the choice and the source (for "SetTypeNToN" only when the
  // section has "MapColumns"), makes the first item current and refreshes
  // it. A set without items loads with no current item.
  void ReadSessionOptions(const TMyIniFile& ini, const std::string& section) override;
  bool SameAs(const TDataConvertModel& other) const override;

  // Fails naming the index when the set has no such item.
  void SelectItem(int index) override;
  // Makes the item called `name` the current source, as SelectItem does.
  void SelectItemByName(const std::string& name);
  int GetItemCount() const override { return choiceOptions_->GetItemCount(); }
  // GetSchemaName of the choice.
  void GetSourceDescription(std::string& text) const override;

private:
  bool IsNToN() const { return setType_ == "SetTypeNToN"; }
  // The item's own column selection (many to many), then its columns.
  void AfterItemPut();

  std::string setType_;
  std::unique_ptr<TSourceSetChoiceOptions> choiceOptions_;
};

}  // namespace larkspan
