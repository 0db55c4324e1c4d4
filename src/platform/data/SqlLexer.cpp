/*
 * Cuts SQL text into pieces for the T-SQL and MySQL dialects: literals, quoted names, comments,
 * and single code characters, each returned with the offset just past it. Callers step from piece
 * to piece, so nothing inside a literal or comment is examined as code. A run left unterminated
 * extends to the end of the text.
 */
#include "platform/data/SqlLexer.h"

#include "platform/data/Driver.h"

namespace larkspan::data {
namespace {

// Past the run opened at pos that ends with `close`; a doubled closing
// character stays inside, and with backslash escapes so does the character
// after a backslash.
std::size_t SkipQuoted(std::string_view sql, std::size_t pos, char close, bool backslashEscapes) {
  for (std::size_t i = pos + 1; i < sql.size(); ++i) {
    // With backslash escapes, in 'it\'s' the character after the backslash is skipped and never
    // tested as the closer.
    if (backslashEscapes && sql[i] == '\\') {
      ++i;
    } else if (sql[i] == close) {
      // In 'it''s' the doubled quote is stepped over, so the literal runs to the final quote.
      if (i + 1 < sql.size() && sql[i + 1] == close) {
        ++i;
      } else {
        return i + 1;
      }
    }
  }
  return sql.size();
}

std::size_t LineEnd(std::string_view sql, std::size_t pos) {
  const std::size_t end = sql.find('\n', pos);
  return end == std::string_view::npos ? sql.size() : end;
}

std::size_t BlockCommentEnd(std::string_view sql, std::size_t pos, bool nested) {
  int depth = 0;
  for (std::size_t i = pos; i + 1 < sql.size(); ++i) {
    if (sql[i] == '/' && sql[i + 1] == '*' && (nested || depth == 0)) {
      ++depth;
      ++i;
    } else if (sql[i] == '*' && sql[i + 1] == '/') {
      if (--depth == 0) return i + 2;
      ++i;
    }
  }
  return sql.size();
}

bool StartsWith(std::string_view sql, std::size_t pos, std::string_view text) {
  return sql.substr(pos, text.size()) == text;
}

TSqlPiece TSqlPieceAt(std::string_view sql, std::size_t pos) {
  switch (sql[pos]) {
    case '\'':
      return {TSqlPieceKind::Literal, SkipQuoted(sql, pos, '\'', false)};
    case '"':
      return {TSqlPieceKind::QuotedName, SkipQuoted(sql, pos, '"', false)};
    case '[':
      // A bracketed name closes with ']', and "]]" stays inside the name.
      return {TSqlPieceKind::QuotedName, SkipQuoted(sql, pos, ']', false)};
    case '-':
      if (StartsWith(sql, pos, "--")) return {TSqlPieceKind::Comment, LineEnd(sql, pos)};
      break;
    case '/':
      if (StartsWith(sql, pos, "/*")) {
        return {TSqlPieceKind::Comment, BlockCommentEnd(sql, pos, true)};
      }
      break;
  }
  // Everything else is a one-character code piece.
  return {TSqlPieceKind::Code, pos + 1};
}

TSqlPiece MysqlPieceAt(std::string_view sql, std::size_t pos) {
  switch (sql[pos]) {
    case '\'':
    case '"':
      // In MySQL both quote characters delimit string literals, and both use backslash escapes.
      return {TSqlPieceKind::Literal, SkipQuoted(sql, pos, sql[pos], true)};
    case '`':
      return {TSqlPieceKind::QuotedName, SkipQuoted(sql, pos, '`', false)};
    case '#':
      return {TSqlPieceKind::Comment, LineEnd(sql, pos)};
    case '-':
      if (StartsWith(sql, pos, "--") &&
          (pos + 2 == sql.size() || static_cast<unsigned char>(sql[pos + 2]) <= ' ')) {
        return {TSqlPieceKind::Comment, LineEnd(sql, pos)};
      }
      break;
    case '/':
      if (StartsWith(sql, pos, "/*")) {
        const bool runs = StartsWith(sql, pos, "/*!") || StartsWith(sql, pos, "/*M!");
        return {runs ? TSqlPieceKind::ExecutableComment : TSqlPieceKind::Comment,
                BlockCommentEnd(sql, pos, false)};
      }
      break;
  }
  return {TSqlPieceKind::Code, pos + 1};
}

}  // namespace

TSqlDialect SqlDialectOf(std::string_view providerName) {
  return IsMysqlProvider(providerName) ? TSqlDialect::Mysql : TSqlDialect::TSql;
}

TSqlPiece NextSqlPiece(std::string_view sql, std::size_t pos, TSqlDialect dialect) {
  return dialect == TSqlDialect::Mysql ? MysqlPieceAt(sql, pos) : TSqlPieceAt(sql, pos);
}

}  // namespace larkspan::data
