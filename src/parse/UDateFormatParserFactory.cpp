/*
 * Builds a database kind's date format parser through the class registry.
 */
#include "parse/UDateFormatParserFactory.h"

#include <string>

#include "core/URttiUtil.h"

namespace larkspan {

std::unique_ptr<TDateFormatParser> NewDateFormatParser(std::string_view kind) {
  // No kind means there is no registered class to look up, so the generic parser is used.
  if (kind.empty()) return std::make_unique<TDateFormatParser>();
  return TRttiUtil::CreateObjectOf<TDateFormatParser>(GetKindClassName(kind, "DateFormatParser"),
                                                      "TDateFormatParser");
}

}  // namespace larkspan
