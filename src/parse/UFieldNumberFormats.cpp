/*
 * Remembers one number format per write field, detected from the first value ParseNumber sees for
 * that field. Every value of the field is then checked and normalised by that format.
 */
#include "parse/UFieldNumberFormats.h"

#include "log/ULog.h"
#include "parse/UConvertError.h"

namespace larkspan {

void TFieldNumberFormats::Reset(std::vector<std::string> fieldNames) {
  fieldNames_ = std::move(fieldNames);
  // Formats detected earlier are discarded, so the next values are detected again.
  formats_.assign(fieldNames_.size(), TNumberFormat::nfUndefined);
}

void TFieldNumberFormats::ParseNumber(std::size_t fieldIndex, std::string_view value,
                                      std::string_view kind, std::string& out) {
  // at() throws std::out_of_range for an index beyond the fields given to Reset.
  TNumberFormat& format = formats_.at(fieldIndex);
  if (format == TNumberFormat::nfUndefined) {
    format = parser_.DetectNumberFormat(value);
    TLog::GetGlobalLogger().Debug("In TSqlCreator.ParseNumber, " + fieldNames_[fieldIndex] +
                                  " => " + std::string(NumberFormatName(format)));
  }
  // The check also runs on the value that has just fixed the format.
  if (!parser_.ReadsAsNumber(value, format)) {
    throw EConvertError(
        QuoteValueForMessage(value) + " does not read as a number in the format of field " +
        fieldNames_[fieldIndex] + " (" + std::string(NumberFormatName(format)) + ")");
  }
  parser_.NormalizeNumber(value, format, kind, out);
  // The message quotes the original value, not the normalised one.
  if (!TNumberFormatParser::IsNumberLiteral(out)) {
    throw EConvertError(QuoteValueForMessage(value) + " is not a valid number (field " +
                        fieldNames_[fieldIndex] + ")");
  }
}

std::string TFieldNumberFormats::ParseNumber(std::size_t fieldIndex, std::string_view value,
                                             std::string_view kind) {
  std::string out;
  ParseNumber(fieldIndex, value, kind, out);
  return out;
}

}  // namespace larkspan
