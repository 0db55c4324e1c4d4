#pragma once

#include <string_view>

#include "parse/UDateFormatMatcher.h"

namespace larkspan {

class TTableStruct;

// A table destination: a field takes part when its column is a date/time
// column of the structure, and formats come from the structure's parser
// (which changes with the structure's database kind).
class TTableDateFormatMatcher : public TDateFormatMatcher {
 public:
  explicit TTableDateFormatMatcher(TTableStruct& structure) : structure_(structure) {}

  TDateFormatParser* GetMatcherParser() override;
  bool CanMatch() const override { return true; }
  bool CanMatchField(std::string_view fieldName) const override;

 private:
  TTableStruct& structure_;
};

}  // namespace larkspan
