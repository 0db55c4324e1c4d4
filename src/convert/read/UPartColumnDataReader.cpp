/*
 * Parses the column map once, at construction, into integer positions. Each per-column call then
 * translates its index through the map. A -1 entry yields an empty name and value, and IsNull
 * reports false for it. An index outside the map throws std::out_of_range from at().
 */
#include "convert/read/UPartColumnDataReader.h"

#include <limits>
#include <stdexcept>

#include "platform/Utf8.h"

namespace larkspan {

TPartColumnDataReader::TPartColumnDataReader(TDataReader& inner, const TStringList& columnMap)
    : TFilterDataReader(inner) {
  columnMap_.reserve(columnMap.Count());
  for (const std::string& entry : columnMap.Lines()) {
    long long position = 0;
    if (!TryParseInteger(TrimBlanks(entry), position)) {
      throw std::invalid_argument("'" + entry + "' is not a valid integer value");
    }
    // Positions below -1, and positions too large for int, are refused. Only the syntax and this
    // range are checked here, not the inner reader's column count.
    if (position < -1 || position > std::numeric_limits<int>::max()) {
      throw std::invalid_argument("'" + entry + "' is not a column position");
    }
    columnMap_.push_back(static_cast<int>(position));
  }
}

void TPartColumnDataReader::GetColumnName(int index, std::string& text) const {
  const int column = InnerColumn(index);
  if (column < 0) {
    text.clear();
  } else {
    InnerReader().GetColumnName(column, text);
  }
}

void TPartColumnDataReader::GetValue(int index, std::string& text) const {
  const int column = InnerColumn(index);
  if (column < 0) {
    text.clear();
  } else {
    InnerReader().GetValue(column, text);
  }
}

void TPartColumnDataReader::GetRawValue(int index, std::string& text) const {
  const int column = InnerColumn(index);
  if (column < 0) {
    text.clear();
  } else {
    InnerReader().GetRawValue(column, text);
  }
}

bool TPartColumnDataReader::IsNull(int index) const {
  const int column = InnerColumn(index);
  // The short circuit makes a missing column non-null, so it arrives as an empty text.
  return column >= 0 && InnerReader().IsNull(column);
}

}  // namespace larkspan
