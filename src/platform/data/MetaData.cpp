/*
 * Fetches metadata tables from the connection's free driver and reads single values from them by
 * column name, ignoring ASCII letter case.
 */
#include "platform/data/MetaData.h"

#include "platform/Utf8.h"

namespace larkspan::data {

TMetaTable TMetaData::Get(const std::string& kind, const TMetaRestrictions& restrictions) {
  return connection_.FreeDriver().GetMetaData(kind, restrictions);
}

std::string_view TMetaData::Value(const TMetaTable& table, std::size_t row, std::string_view column) {
  for (std::size_t i = 0; i < table.ColumnNames.size(); ++i) {
    // A row shorter than the column list gives empty for the missing columns, while a row index
    // past the end throws std::out_of_range from at.
    if (SameTextAscii(table.ColumnNames[i], column) && i < table.Rows.at(row).size()) {
      return table.Rows[row][i];
    }
  }
  return {};
}

}  // namespace larkspan::data
