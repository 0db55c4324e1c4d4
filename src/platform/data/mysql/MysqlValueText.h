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

// "hh:mm:ss.000000" -> "hh:mm:ss"; other texts unchanged.
std::string_view WithoutZeroFraction(std::string_view text);

// Splits "yyyy-mm-dd", "[-]hhh:mm:ss[.f]" or "yyyy-mm-dd hh:mm:ss[.f]" (as
// kind says) into parts. Zero dates give zero parts; a negative time gives
// negative Hour, Minute and Second (the Fraction cannot carry a sign). False
// for a text that is none of these.
bool ParseMysqlDateTime(std::string_view text, TMysqlValueKind kind, TDateTimeParts& parts);

}  // namespace larkspan::data
