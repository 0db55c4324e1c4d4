/*
 * Builds each delimited line in line_ and writes it with a CR LF ending. BeforeWork must run
 * first: it decides, per write field, whether values go in unquoted. With WithHeader it also
 * writes the header through the same BeginRecord, AppendQuoted and Write path that rows use.
 * SetValue relies on fields arriving in order from index 0 to place the delimiters.
 */
#include "convert/write/UTxtWriter.h"

#include "schema/UFieldClasses.h"

namespace larkspan {

void TTxtWriter::BeforeWork() {
  const TStringList names = GetWriteFieldNames();
  unquoted_.assign(names.Count(), false);
  if (!QuoteAll) {
    for (std::size_t i = 0; i < names.Count(); ++i)
      unquoted_[i] = IsNumberFieldType(SourceFieldType(names[i]));
  }
  OpenFile();
  if (!WithHeader) return;
  BeginRecord();
  for (std::size_t i = 0; i < names.Count(); ++i) {
    if (i > 0) line_.append(Delimiter);
    AppendQuoted(names[i]);
  }
  Write();
}

void TTxtWriter::BeginRecord() { line_.clear(); }

bool TTxtWriter::IsNumberField(int fieldIndex) const {
  return fieldIndex >= 0 && static_cast<std::size_t>(fieldIndex) < unquoted_.size() &&
         unquoted_[static_cast<std::size_t>(fieldIndex)];
}

void TTxtWriter::SetValue(int fieldIndex, std::string_view value, bool isNull) {
  // A delimiter before every field but the first: a row with more values
  // than names loses none of them.
  if (fieldIndex > 0) line_.append(Delimiter);
  if (isNull) return;
  // An empty number value is still quoted, so it reads as empty text rather than as NULL.
  if (IsNumberField(fieldIndex) && !value.empty()) {
    line_.append(value);
  } else {
    AppendQuoted(value);
  }
}

void TTxtWriter::AppendQuoted(std::string_view value) {
  line_.append(QuoteChar);
  // Only a one-character QuoteChar is doubled inside values. With an empty or longer QuoteChar,
  // quote is '\0' and nothing is doubled.
  const char quote = QuoteChar.size() == 1 ? QuoteChar[0] : '\0';
  for (char c : value) {
    if (RemoveLineBreaks && c == '\n') continue;
    if (RemoveLineBreaks && c == '\r') {
      line_.push_back(' ');
      continue;
    }
    if (quote != '\0' && c == quote) line_.push_back(c);
    line_.push_back(c);
  }
  line_.append(QuoteChar);
}

void TTxtWriter::Write() {
  if (TrailingDelimiter) line_.append(Delimiter);
  line_.append("\r\n");
  WriteText(line_);
}

}  // namespace larkspan
