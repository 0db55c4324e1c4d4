#pragma once

#include <cstddef>
#include <string_view>

#include "platform/data/SqlLexer.h"

namespace larkspan {

// What a statement's outer level (outside brackets, literals and comments)
// holds: its own ORDER BY, a limit on its rows (TOP, OFFSET, LIMIT, FETCH),
// a ";" between statements.
struct TOuterLevel {
  // Where "order" of the last outer ORDER BY starts, or npos.
  std::size_t OrderBy = std::string_view::npos;
  bool Limited = false;
  bool SeveralStatements = false;

  bool HasOrderBy() const { return OrderBy != std::string_view::npos; }
};

TOuterLevel ScanOuterLevel(std::string_view sql, data::TSqlDialect dialect);

// The statement without a final ORDER BY of its own when nothing at its
// level limits the rows: the order does not change the count, and SQL
// Server refuses an ORDER BY inside a derived table (error 1033).
std::string_view WithoutTrailingOrderBy(std::string_view sql, data::TSqlDialect dialect);

}  // namespace larkspan
