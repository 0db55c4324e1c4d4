#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace larkspan {

// One entry of the "DestFields" key: a write field, the destination column
// type it had when saved (informative only), its date format and the text
// that stands for NULL in it.
struct TDestFieldText {
  std::string FieldName;
  std::string ColumnType;
  std::string DateFormat;
  std::string NullText;

  bool operator==(const TDestFieldText&) const = default;
};

// The one-line form of the write fields: entries joined by "|", each
// name;column type;date format;null text.
//
// A part that holds "|" or ";" could not be told apart from the separators,
// so such a list is written in an escaped form instead: the text starts with
// "|" (an empty first entry, which no reader of the plain form accepts, so
// a plain text never starts with it), and inside the parts "|" is
// "{<bar>}", ";" is "{<semicolon>}" and "{<" is "{<{>}". Lists without
// those characters are written in the plain form, byte for byte as before.
std::string EncodeDestFields(const std::vector<TDestFieldText>& fields);

// Reads either form. The plain form is read as files always were: the
// separator of the parts is ";" when the text holds one, otherwise the
// first of ",", "#", "*" that occurs; an entry of three parts is name,
// column type, null text; of four or more name, column type, date format,
// null text. An empty text holds no fields. An entry of fewer than three
// parts fails with "TTableDestOptions.LoadFromFile, Parse Fields Error.".
std::vector<TDestFieldText> DecodeDestFields(std::string_view text);

}  // namespace larkspan
