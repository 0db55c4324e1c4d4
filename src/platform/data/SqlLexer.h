#pragma once

#include <cstddef>
#include <string_view>

namespace larkspan::data {

// The SQL of each provider, as far as telling code from literals, quoted
// names and comments goes.
//   T-SQL: '..' literals and "..", [..] names, each closing character
//     doubled to stand for itself; -- and /* */ comments, the block
//     comments nested; '#' starts a temporary table's name.
//   MySQL: '..' and ".." literals with backslash escapes or a doubled quote;
//     `..` names; # comments, -- comments when a blank or control character
//     (or the end) follows, /* */ comments not nested, /*! */ comments the
//     server runs.
enum class TSqlDialect { TSql, Mysql };

TSqlDialect SqlDialectOf(std::string_view providerName);

enum class TSqlPieceKind {
  Code,  // one character of the statement itself
  Literal,
  QuotedName,
  Comment,
  ExecutableComment,  // MySQL /*! ... */: the server runs what it holds
};

struct TSqlPiece {
  TSqlPieceKind Kind;
  std::size_t End;  // just past the piece
};

// The piece that starts at pos (< sql.size()). A literal, name or comment
// that is not closed runs to the end of the text; a line comment ends
// before its line break.
TSqlPiece NextSqlPiece(std::string_view sql, std::size_t pos, TSqlDialect dialect);

}  // namespace larkspan::data
