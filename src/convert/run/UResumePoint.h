#pragma once

#include <string>

#include "convert/options/USourceOptions.h"

namespace larkspan {

class TTableDestOptions;

// Where a resumed Append item goes on: after the largest key the
// destination already holds, reading the source in key order. Rows that a
// run with resume wrote are in key order, so the keys below the largest
// one are all there and the copy stays without gaps.
//
// The destination needs a primary key of one integer column, written from
// a source column; anything else fails the item before a row is written,
// saying why.
class TResumePoint {
 public:
  // The source column written to the key and the largest key, as a checked
  // integer literal (empty when the destination is empty).
  TSourceKeyRange Range;

  // Reads the key of the prepared destination table, the source column the
  // field map writes to it (sourceColumns[i] goes to the table's i-th write
  // field), and the table's largest key on the target connection.
  static TResumePoint Find(const TStringList& sourceColumns, const TTableDestOptions& dest);

  // "Resumed after key <n>", or "Resumed: the destination is empty,
  // copying from the first key".
  std::string Note() const;
};

// The text of an integer as a literal: an optional "-" and up to 20 digits
// within the range of a signed or unsigned 64-bit integer; anything else
// fails naming the text.
std::string CheckedIntegerLiteral(const std::string& text);

}  // namespace larkspan
