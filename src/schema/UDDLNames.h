#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/StringList.h"

namespace larkspan {

// The rules a DDL builder applies to table, column and index names. Lengths
// count characters (code points); a cut never splits a UTF-8 sequence.
class TDDLNames {
public:
  // Trimmed, without quote and forbidden characters, separators and
  // full-width parentheses turned into "_", cut to maxLength characters.
  static std::string Normalize(std::string_view name, std::size_t maxLength);

  // An error message for a name that is too long or holds forbidden or
  // separator characters; empty for an acceptable name. `label` is "Table
  // Name", "Field Name" or "Index Name".
  static std::string Check(std::string_view label, std::string_view name, std::size_t maxLength);

  // The first `maxLength` characters.
  static std::string Cut(std::string_view name, std::size_t maxLength);

  // `name` cut to maxLength when it is not in `used`; otherwise name + "_2",
  // "_3", ..., the name cut so that it and the suffix fit in maxLength,
  // taking the first that is not in `used` (compared without regard to
  // case, as both servers compare column and index names).
  static std::string FreeName(std::string_view name, std::size_t maxLength, const TStringList& used);

  // The column names of an index's column list ("a,b"), trimmed.
  static TStringList SplitColumnList(std::string_view columnList);
};

}  // namespace larkspan
