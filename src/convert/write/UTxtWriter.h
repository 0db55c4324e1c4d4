#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "convert/write/UFlatFileWriter.h"

namespace larkspan {

// A delimited text file, one line per row, ended by CR LF.
//
// A value is enclosed in QuoteChar, with every QuoteChar inside doubled and,
// with RemoveLineBreaks, every CR turned into a blank and every LF dropped.
// With QuoteAll false, a value of a source number field goes in as it is.
// A NULL is an empty field without quotes, while an empty text is two quote
// characters, so the two stay apart (as long as QuoteChar is set).
class TTxtWriter : public TFlatFileWriter {
 public:
  LARKSPAN_CLASS_NAME(TTxtWriter)

  std::string Delimiter;
  std::string QuoteChar;
  bool WithHeader = false;
  bool TrailingDelimiter = false;
  bool QuoteAll = true;
  bool RemoveLineBreaks = true;

  // Opens the file and, WithHeader, writes the field names as a line.
  void BeforeWork() override;
  void BeginRecord() override;
  // Fields come in order, from 0.
  void SetValue(int fieldIndex, std::string_view value, bool isNull) override;
  void Write() override;

  // The current line.
  const std::string& Line() const { return line_; }

 private:
  void AppendQuoted(std::string_view value);
  bool IsNumberField(int fieldIndex) const;

  std::string line_;
  // Per write field: goes in unquoted (QuoteAll false, number field).
  std::vector<bool> unquoted_;
};

}  // namespace larkspan
