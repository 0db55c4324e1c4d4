#pragma once

#include <string>
#include <string_view>

#include "convert/session/UDataConvertModel.h"
#include "platform/StringList.h"

namespace larkspan {

// Session key of the chosen items (the item map of the many-to-many kind
// reads it too).
inline constexpr const char* kSelectedItemsKey = "SelectedItems";

// The tables chosen for a set, in order.
class TSourceItemsOptions : public TDataConvertModel {
public:
  LARKSPAN_CLASS_NAME(TSourceItemsOptions)

  TStringList Items;

  // "SelectedItems" as comma text.
  void WriteSessionOptions(TMyIniFile& ini, const std::string& section) override;
  // "SelectedItems", else the older "Tables", "Collections" (comma texts)
  // or "TableMaps" (the item map's entries, flag;name[;destination]
  // joined by "|", see EncodeMapEntries: the names whose flag is true).
  void ReadSessionOptions(const TMyIniFile& ini, const std::string& section) override;
  bool SameAs(const TDataConvertModel& other) const override;
};

// Items joined by ","; an item holding a blank or another control
// character, a comma or a double quote stands between double quotes, its
// quotes doubled.
std::string ItemsToCommaText(const TStringList& items);
// The reverse: outside quotes, commas and blanks separate items; empty
// items are dropped.
TStringList CommaTextToItems(std::string_view text);

}  // namespace larkspan
