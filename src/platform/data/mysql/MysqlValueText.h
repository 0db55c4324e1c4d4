#pragma once

#include <array>
#include <string_view>

#include "platform/data/Driver.h"
#include "platform/data/mysql/MysqlTypeMap.h"

namespace larkspan::data {

// Room for the decimal digits of any 64-bit value.
using TBitTextBuffer = std::array<char, 24>;

// BIT values arrive as their big-endian bytes; wider ones are shown as the
// decimal value they hold.
std::string_view BitValueText(std::string_view bytes, TBitTextBuffer& buffer);

// Splits a DATE, TIME or DATETIME text (as kind says) into parts; false
// for a text of another kind or shape.
bool ParseMysqlDateTime(std::string_view text, TMysqlValueKind kind, TDateTimeParts& parts);

}  // namespace larkspan::data
