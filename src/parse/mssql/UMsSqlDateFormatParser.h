#pragma once

#include "parse/UDateFormatParser.h"

namespace larkspan {

// The date format parser of SQL Server, whose implicit conversion reads
// year-month-day texts: values of the formats it cannot read are rebuilt
// in that order from their parts.
class TMsSqlDateFormatParser : public TDateFormatParser {
public:
  LARKSPAN_CLASS_NAME(TMsSqlDateFormatParser)

  TMsSqlDateFormatParser();

  std::string ToDBFormat(std::string_view format) const override;

protected:
  void InitSpecialFormats() override;
  void ConvertSpecialFormat() override;
  void CleanValue() override;

private:
  // The value was rebuilt and needs no further clean-up.
  bool rebuilt_ = false;
};

}  // namespace larkspan
