#pragma once

#include <string>
#include <string_view>

#include "convert/session/UDataConvertModel.h"

namespace larkspan {

class TDestOptions;

// The container of a many-items destination (a schema of tables): what all
// items share, and how one item's destination options are pointed at the
// destination of that item.
class TDestSetContainOptions : public TDataConvertModel {
 public:
  // Points `item` at the destination named `destName` (see GetItemDestName)
  // with the container's settings, and refreshes it.
  virtual void ConfigItem(TDestOptions& item, const std::string& destName) = 0;

  // The name an item's destination gets: every "\" and "/" becomes "_".
  static std::string GetItemDestName(std::string_view destName);
};

}  // namespace larkspan
