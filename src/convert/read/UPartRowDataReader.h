#pragma once

#include "convert/read/UFilterDataReader.h"

namespace larkspan {

// A window of rows: the inner rows StartRow .. StartRow + MaxRows - 1,
// numbered from 1.
class TPartRowDataReader : public TFilterDataReader {
public:
  LARKSPAN_CLASS_NAME(TPartRowDataReader)

  using TFilterDataReader::TFilterDataReader;

  // The inner row number of the window's first row (rows skipped + 1).
  std::int64_t StartRow = 1;
  // The most rows the window holds.
  std::int64_t MaxRows = 0;

  // The inner rows from StartRow on, at most MaxRows, never below 0; -1 when
  // the inner count failed (a failed count is not an empty window).
  std::int64_t GetRecordCount() const override;
  std::int64_t GetRowNo() const override { return InnerReader().GetRowNo() - StartRow + 1; }
  void GotoIndex(std::int64_t index) override { InnerReader().GotoIndex(index + StartRow - 1); }
};

}  // namespace larkspan
