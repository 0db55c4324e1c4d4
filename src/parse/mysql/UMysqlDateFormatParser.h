#pragma once

#include "parse/UDateFormatParser.h"

namespace larkspan {

// The date format parser of MySQL: catalogue formats become str_to_date
// specifiers, and values are cleaned into texts str_to_date reads.
class TMysqlDateFormatParser : public TDateFormatParser {
public:
  LARKSPAN_CLASS_NAME(TMysqlDateFormatParser)

  TMysqlDateFormatParser();

  std::string ToDBFormat(std::string_view format) const override;
  std::string ToSqlFormat(std::string_view format) const override;

protected:
  void InitSpecialFormats() override;
  void ConvertSpecialFormat() override;
  void CleanValue() override;

private:
  // The special format already took the zone off: taking it again would
  // eat the fraction's last digits.
  bool zoneRemoved_ = false;
};

}  // namespace larkspan
