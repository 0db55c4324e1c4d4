#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace larkspan {

// A value that cannot be converted to what its field needs (a number text
// that is no number, a date that does not fit its format, broken binary
// text). The write strategies report it as a row error.
class EConvertError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

// A value quoted for a message: at most 100 characters, cut between whole
// UTF-8 sequences, with "..." when cut.
std::string QuoteValueForMessage(std::string_view value);

}  // namespace larkspan
