#pragma once

#include <string_view>

#include "platform/data/FieldType.h"

namespace larkspan::data::odbc {

// SQL Server types that ODBC reports with driver-specific codes.
inline constexpr int kSqlSsVariant = -150;
inline constexpr int kSqlSsUdt = -151;
inline constexpr int kSqlSsXml = -152;
inline constexpr int kSqlSsTime2 = -154;
inline constexpr int kSqlSsTimestampOffset = -155;

// The one table from an ODBC column (its SQL type code and the server's
// lower-case type name) to the program's field type. The type name tells
// apart what the codes do not: datetime from datetime2, money from decimal,
// varchar(max) reported as a plain varchar by some drivers.
TFieldType OdbcFieldType(int sqlType, std::string_view typeName, long long columnSize);

// How a column is fetched: bound into row arrays (fixed width), or read in
// parts with SQLGetData because it has no useful upper bound.
bool IsLargeOdbcColumn(int sqlType, long long columnSize);

}  // namespace larkspan::data::odbc
