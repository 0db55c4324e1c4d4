#pragma once

#include <memory>
#include <string_view>

#include "parse/UDateFormatParser.h"

namespace larkspan {

// The date format parser of a database kind: the class registered as
// "U" + kind + "DateFormatParser.T" + kind + "DateFormatParser", or the
// generic TDateFormatParser for an empty kind. Fails with "Can not find
// class type: ..." for a kind without one, and with "Cast Error: TObject to
// TDateFormatParser, Real type: ..." when the name holds another class.
std::unique_ptr<TDateFormatParser> NewDateFormatParser(std::string_view kind);

}  // namespace larkspan
