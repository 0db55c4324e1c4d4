/*
 * Answers the date-format matcher's questions from a table structure it holds by reference, so
 * that structure must outlive the matcher.
 */
#include "convert/options/UTableDateFormatMatcher.h"

#include "schema/UTableStruct.h"

namespace larkspan {

TDateFormatParser* TTableDateFormatMatcher::GetMatcherParser() {
  return &structure_.DateFormatParser();
}

bool TTableDateFormatMatcher::CanMatchField(std::string_view fieldName) const {
  return structure_.IsDateTimeField(fieldName);
}

}  // namespace larkspan
