#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "parse/UNumberFormatParser.h"

namespace larkspan {

// The number format of each write field, decided by the field's first value
// that reaches ParseNumber and kept for the rest of the run: a column reads
// all its values the same way. Reset at every statement preparation.
class TFieldNumberFormats {
 public:
  // One undetected format per field, in write field order.
  void Reset(std::vector<std::string> fieldNames);

  std::size_t Count() const { return formats_.size(); }
  TNumberFormat Format(std::size_t fieldIndex) const { return formats_.at(fieldIndex); }

  // Detects field i's format from this value when it has none yet (logged
  // at debug level on "Global"), then normalises the value by it for
  // `kind` ("SQL" or "DB") into `out`. Raises EConvertError when the value
  // does not read as a number in the field's format, or when the result is
  // no plain number: nothing else may stand unquoted in a statement.
  void ParseNumber(std::size_t fieldIndex, std::string_view value, std::string_view kind,
                   std::string& out);
  std::string ParseNumber(std::size_t fieldIndex, std::string_view value, std::string_view kind);

  const TNumberFormatParser& Parser() const { return parser_; }

 private:
  TNumberFormatParser parser_;
  std::vector<std::string> fieldNames_;
  std::vector<TNumberFormat> formats_;
};

}  // namespace larkspan
