/*
 * Lexes a statement, skipping literals and comments, and tracks bracket depth. At depth 0 it
 * records where the last ORDER BY starts, whether any row-limiting keyword appears, and whether a
 * ";" separates statements. WithoutTrailingOrderBy cuts the statement before that ORDER BY, but
 * only when no limit keyword makes the order decide which rows are returned.
 */
#include "convert/read/UOuterOrderBy.h"

#include "platform/Utf8.h"

namespace larkspan {
namespace {

// '@', '#' and '$' count as word characters, so a name such as "@top" stays one word and is not
// taken for the keyword.
bool IsWordChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '@' || c == '#' || c == '$';
}

}  // namespace

TOuterLevel ScanOuterLevel(std::string_view sql, data::TSqlDialect dialect) {
  TOuterLevel level;
  int depth = 0;
  std::string_view previousWord;
  for (std::size_t pos = 0; pos < sql.size();) {
    const data::TSqlPiece piece = data::NextSqlPiece(sql, pos, dialect);
    // Whole non-code pieces are skipped, so keywords inside strings or comments are never seen.
    if (piece.Kind != data::TSqlPieceKind::Code) {
      pos = piece.End;
      continue;
    }
    const char c = sql[pos];
    if (!IsWordChar(c)) {
      if (c == '(') ++depth;
      // Unbalanced closing brackets drive the depth below zero, after which no outer-level test
      // matches.
      if (c == ')') --depth;
      if (c == ';' && depth == 0) level.SeveralStatements = true;
      pos = piece.End;
      continue;
    }
    std::size_t end = pos;
    while (end < sql.size() && IsWordChar(sql[end])) ++end;
    const std::string_view word = sql.substr(pos, end - pos);
    if (depth == 0) {
      // For "select top 10 * from t order by a" this sets Limited, so the ORDER BY is kept.
      if (SameTextAscii(word, "top") || SameTextAscii(word, "offset") || SameTextAscii(word, "limit") ||
          SameTextAscii(word, "fetch")) {
        level.Limited = true;
      } else if (SameTextAscii(word, "by") && SameTextAscii(previousWord, "order")) {
        // previousWord points into sql, so the pointer difference is the offset of "order". A
        // later ORDER BY overwrites an earlier one.
        level.OrderBy = static_cast<std::size_t>(previousWord.data() - sql.data());
      }
      previousWord = word;
    }
    pos = end;
  }
  return level;
}

std::string_view WithoutTrailingOrderBy(std::string_view sql, data::TSqlDialect dialect) {
  const TOuterLevel level = ScanOuterLevel(sql, dialect);
  if (!level.HasOrderBy() || level.Limited) return sql;
  // For "select * from t order by a", this returns "select * from t".
  return TrimBlanks(sql.substr(0, level.OrderBy));
}

}  // namespace larkspan
