#pragma once

#include <mysql.h>

#include "platform/data/Driver.h"

namespace larkspan::data {

// How a column's wire text is presented: as it comes, or converted (BIT), or
// additionally parsed into date and time parts.
enum class TMysqlValueKind { Plain, Boolean, BitInteger, Date, Time, DateTime };

struct TMysqlColumn {
  TColumnInfo Info;
  TMysqlValueKind Kind = TMysqlValueKind::Plain;
};

// The one place that decides the field type, type name, size and value kind
// of a result column. useUnicode picks the wide text types.
TMysqlColumn DescribeMysqlColumn(const MYSQL_FIELD& field, bool useUnicode);

}  // namespace larkspan::data
