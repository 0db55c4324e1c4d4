#include "parse/UFieldNumberFormats.h"

#include "log/ULog.h"

namespace larkspan {

void TFieldNumberFormats::Reset(std::vector<std::string> fieldNames) {
  fieldNames_ = std::move(fieldNames);
  formats_.assign(fieldNames_.size(), TNumberFormat::nfUndefined);
}

std::string TFieldNumberFormats::ParseNumber(std::size_t fieldIndex, std::string_view value,
                                             std::string_view kind) {
  TNumberFormat& format = formats_.at(fieldIndex);
  if (format == TNumberFormat::nfUndefined) {
    format = parser_.DetectNumberFormat(value);
    TLog::GetGlobalLogger().Debug("In TSqlCreator.ParseNumber, " + fieldNames_[fieldIndex] + " => " +
                                  std::string(NumberFormatName(format)));
  }
  return parser_.NormalizeNumber(value, format, kind);
}

}  // namespace larkspan
