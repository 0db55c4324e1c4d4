/*
 * Splits a script into batches or statements according to the provider's dialect and runs them one
 * by one through TQuery. The splitters walk the text piece by piece with NextSqlPiece, so
 * separators inside literals, quoted names and comments are ignored. TScript::Run sets each
 * statement on a query, calls the hooks, and turns a database error into an EScriptError that
 * carries the statement. Open runs all statements but the last on a separate query and then opens
 * the last one on the caller's query.
 */
#include "platform/data/Script.h"

#include <algorithm>

#include "platform/Utf8.h"
#include "platform/data/Query.h"
#include "platform/data/SqlLexer.h"

namespace larkspan::data {
namespace {

void PushTrimmed(std::vector<std::string>& out, std::string_view text) {
  text = TrimBlanks(text);
  if (!text.empty()) out.emplace_back(text);
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// True when the text holds nothing but blanks and comments.
bool OnlyComments(std::string_view text, TSqlDialect dialect) {
  for (std::size_t i = 0; i < text.size();) {
    const TSqlPiece piece = NextSqlPiece(text, i, dialect);
    // A code piece is a single character, so only blank characters count as empty; literals,
    // quoted names and executable comments make the text non-empty.
    const bool empty = piece.Kind == TSqlPieceKind::Code ? IsBlank(text[i])
                                                         : piece.Kind == TSqlPieceKind::Comment;
    if (!empty) return false;
    i = piece.End;
  }
  return true;
}

std::size_t LineEnd(std::string_view text, std::size_t pos) {
  const std::size_t end = text.find('\n', pos);
  return end == std::string_view::npos ? text.size() : end;
}

}  // namespace

std::vector<std::string> SplitSqlServerScript(std::string_view script) {
  std::vector<std::string> batches;
  std::size_t batchStart = 0;
  std::size_t i = 0;
  while (i < script.size()) {
    // Only a line that starts in code can separate batches.
    if (i == 0 || script[i - 1] == '\n') {
      const std::size_t lineEnd = LineEnd(script, i);
      // The whole trimmed line must be GO in any letter case, so a line reading "GO 5" is not a
      // separator.
      if (SameTextAscii(TrimBlanks(script.substr(i, lineEnd - i)), "go")) {
        PushTrimmed(batches, script.substr(batchStart, i - batchStart));
        // Both the batch start and the scan resume after the newline of the GO line, clamped to
        // the end when GO is the last line.
        batchStart = i = std::min(lineEnd + 1, script.size());
        continue;
      }
    }
    // Stepping by whole pieces means a line that begins inside a multi-line literal or comment is
    // never checked for GO.
    i = NextSqlPiece(script, i, TSqlDialect::TSql).End;
  }
  // A script without GO yields one batch, and blank batches are dropped by PushTrimmed.
  if (batchStart < script.size()) PushTrimmed(batches, script.substr(batchStart));
  return batches;
}

std::vector<std::string> SplitMysqlScript(std::string_view script) {
  std::vector<std::string> statements;
  std::string delimiter = ";";
  std::string current;
  std::size_t i = 0;
  bool atLineStart = true;
  const auto flush = [&] {
    if (!OnlyComments(current, TSqlDialect::Mysql)) PushTrimmed(statements, current);
    current.clear();
  };
  while (i < script.size()) {
    if (atLineStart) {
      std::size_t j = i;
      while (j < script.size() && (script[j] == ' ' || script[j] == '\t')) ++j;
      // The line needs the word "delimiter" in any letter case, followed by a space or tab and at
      // least one more character.
      if (script.size() - j >= 10 && SameTextAscii(script.substr(j, 9), "delimiter") &&
          (script[j + 9] == ' ' || script[j + 9] == '\t')) {
        const std::size_t end = LineEnd(script, j);
        const std::string_view value = TrimBlanks(script.substr(j + 10, end - j - 10));
        // A DELIMITER line with no value is treated as ordinary text.
        if (!value.empty()) {
          // The text gathered so far is ended first, so a statement left unterminated before the
          // line still becomes a statement of its own.
          flush();
          delimiter = std::string(value);
          i = end;
          continue;
        }
      }
    }
    // The delimiter is tested only where a piece starts, so a delimiter inside a literal, quoted
    // name or comment is not seen.
    if (script.compare(i, delimiter.size(), delimiter) == 0) {
      flush();
      i += delimiter.size();
      atLineStart = false;
      continue;
    }
    const TSqlPiece piece = NextSqlPiece(script, i, TSqlDialect::Mysql);
    current.append(script.substr(i, piece.End - i));
    // A '--' or '#' comment ends before its newline, so the newline arrives as code and the next
    // line is still checked for DELIMITER.
    atLineStart = piece.Kind == TSqlPieceKind::Code && script[i] == '\n';
    i = piece.End;
  }
  // The last statement needs no terminator.
  flush();
  return statements;
}

std::vector<std::string> SplitScript(const std::string& providerName, std::string_view script) {
  // Any provider not recognised as MySQL is split as SQL Server.
  return IsMysqlProvider(providerName) ? SplitMysqlScript(script) : SplitSqlServerScript(script);
}

std::vector<std::string> TScript::Statements() const {
  return SplitScript(connection_.ProviderName, sql_);
}

void TScript::Run(const std::string& statement, TQuery& query, bool open) {
  if (BeforeStatement) BeforeStatement(statement);
  try {
    query.SetSQL(statement);
    if (open) {
      query.Open();
    } else {
      query.Execute();
    }
  } catch (const EDatabaseError& error) {
    if (OnError) OnError(statement, error);
    throw EScriptError(error, statement);
  }
}

void TScript::Execute() {
  // One query serves every statement, and SetSQL closes the previous statement before the next one
  // runs.
  TQuery query(connection_);
  for (const auto& statement : Statements()) Run(statement, query, false);
}

void TScript::Open(TQuery& query) {
  const std::vector<std::string> statements = Statements();
  if (statements.empty()) throw EDatabaseError("The script holds no statement");
  {
    // The earlier statements run on a query of their own, which is destroyed before the last
    // statement is opened.
    TQuery before(connection_);
    for (std::size_t i = 0; i + 1 < statements.size(); ++i) Run(statements[i], before, false);
  }
  Run(statements.back(), query, true);
}

}  // namespace larkspan::data
