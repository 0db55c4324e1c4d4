#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "parse/UDateFormatCatalogue.h"
#include "parse/URegExpr.h"

namespace larkspan {

// Sample rows of a source: one list per row, the row's values in source
// column order.
using TSampleRows = std::vector<std::vector<std::string>>;

// Names the first catalogue format whose expression fits a value; the
// catalogue order is the priority that settles ambiguous values. Holds
// scratch buffers, so one detector serves one thread.
class TDateFormatDetector {
public:
  TDateFormatDetector();

  // The catalogue format name, or "Cannot Detect". The view refers to the
  // process-wide catalogue and stays valid.
  std::string_view Detect(std::string_view value);

  // The catalogue: format names in detection order with their expressions.
  const TDateFormatCatalogue& Catalogue() const { return catalogue_; }

private:
  const TDateFormatCatalogue& catalogue_;
  TRegMatch match_;
  std::string normalized_;
};

}  // namespace larkspan
