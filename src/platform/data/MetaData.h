#pragma once

#include <string>
#include <string_view>

#include "platform/data/Connection.h"

namespace larkspan::data {

// The metadata service of a connection: "Tables", "Columns", "Indexes",
// "IndexColumns" (both without the primary key) and "PrimaryKeys" (its
// columns in key order); see TDriverConnection::GetMetaData for their
// columns.
class TMetaData {
public:
  explicit TMetaData(TConnection& connection) : connection_(connection) {}

  TMetaTable Get(const std::string& kind, const TMetaRestrictions& restrictions);

  // The value of a named column in a row; empty when the column is unknown.
  static std::string_view Value(const TMetaTable& table, std::size_t row, std::string_view column);

private:
  TConnection& connection_;
};

}  // namespace larkspan::data
