/*
 * Converts BIT bytes to decimal text, and checks a date or time text's shape against its column
 * kind before parsing it.
 */
#include "platform/data/mysql/MysqlValueText.h"

#include <charconv>
#include <cstdint>

#include "platform/data/DateTimeText.h"

namespace larkspan::data {

std::string_view BitValueText(std::string_view bytes, TBitTextBuffer& buffer) {
  std::uint64_t value = 0;
  // Example: the bytes 0x01 0x02 give 258.
  for (const char byte : bytes) value = (value << 8) | static_cast<unsigned char>(byte);
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  return std::string_view(buffer.data(), static_cast<std::size_t>(result.ptr - buffer.data()));
}

bool ParseMysqlDateTime(std::string_view text, TMysqlValueKind kind, TDateTimeParts& parts) {
  if (kind != TMysqlValueKind::Date && kind != TMysqlValueKind::Time &&
      kind != TMysqlValueKind::DateTime) {
    return false;
  }
  // The kind fixes the shape: a DATETIME never arrives as a bare date.
  const bool hasDate = text.size() >= 10 && text[4] == '-';
  const bool hasTime = text.find(':') != std::string_view::npos;
  // Date accepts only a dated text without a colon, and Time only a colon text without a date. A
  // DateTime text passes both tests only when it has both parts.
  if ((kind == TMysqlValueKind::Date) != (hasDate && !hasTime)) return false;
  if ((kind == TMysqlValueKind::Time) != (!hasDate && hasTime)) return false;
  return ParseDateTimeText(text, parts);
}

}  // namespace larkspan::data
