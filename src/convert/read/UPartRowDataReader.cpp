/*
 * Derives the row window's count from the inner reader's count.
 */
#include "convert/read/UPartRowDataReader.h"

#include <algorithm>

namespace larkspan {

std::int64_t TPartRowDataReader::GetRecordCount() const {
  const std::int64_t inner = InnerReader().GetRecordCount();
  // A negative count, meaning a failed count, passes through unchanged.
  if (inner < 0) return inner;
  // With an inner count of 100 and MaxRows 20: StartRow 91 gives min(10, 20) = 10. StartRow 150
  // gives -49, which is clamped to 0.
  return std::max<std::int64_t>(0, std::min(inner + 1 - StartRow, MaxRows));
}

}  // namespace larkspan
