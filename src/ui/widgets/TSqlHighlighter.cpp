/*
 * Colours each line from the pieces data::NextSqlPiece finds, carrying unclosed pieces across
 * lines through the block state. highlightBlock prefixes the line with the opener of whatever the
 * previous line left open. It maps the lexer's UTF-8 byte offsets back to UTF-16 positions for
 * setFormat, colours literals, quoted names and comments, and hands the code runs between them to
 * HighlightCode. It then stores what is still open for the next line. SetDialect rehighlights
 * everything, because both the lexer and the bracket opener depend on the dialect.
 */
#include "ui/widgets/TSqlHighlighter.h"

#include <string>
#include <vector>

namespace larkspan::ui {

namespace {

// Words are upper-cased before lookup, so matching ignores case and every entry here must be
// uppercase.
const char* const kKeywords[] = {
    "ADD", "ALL", "ALTER", "AND", "ANY", "AS", "ASC", "AUTO_INCREMENT", "BEGIN", "BETWEEN", "BIGINT",
    "BINARY", "BIT", "BLOB", "BY", "CASCADE", "CASE", "CAST", "CHAR", "CHARACTER", "CHECK", "COLUMN",
    "COMMIT", "CONSTRAINT", "CONVERT", "CREATE", "CROSS", "DATABASE", "DATE", "DATETIME", "DECIMAL",
    "DECLARE", "DEFAULT", "DEFINE", "DELETE", "DESC", "DISTINCT", "DOUBLE", "DROP", "ELSE", "END",
    "ENGINE", "EXEC", "EXECUTE", "EXISTS", "FALSE", "FLOAT", "FOR", "FOREIGN", "FROM", "FULL", "GO",
    "GRANT", "GROUP", "HAVING", "IDENTITY", "IF", "IN", "INDEX", "INNER", "INSERT", "INT", "INTEGER",
    "INTO", "IS", "JOIN", "KEY", "LEFT", "LIKE", "LIMIT", "MAX", "NCHAR", "NOT", "NULL", "NUMERIC",
    "NVARCHAR", "OFFSET", "ON", "OR", "ORDER", "OUTER", "PIVOT", "PRAGMA", "PRIMARY", "PROCEDURE",
    "REFERENCES", "REPLACE", "RETURN", "RIGHT", "ROLLBACK", "SCHEMA", "SELECT", "SET", "SHOW",
    "SMALLINT", "TABLE", "TEXT", "THEN", "TIME", "TIMESTAMP", "TINYINT", "TOP", "TRANSACTION",
    "TRIGGER", "TRUE", "TRUNCATE", "UNION", "UNIQUE", "UNSIGNED", "UPDATE", "USE", "VALUES",
    "VARBINARY", "VARCHAR", "VIEW", "WHEN", "WHERE", "WHILE", "WITH"};

// With @, # and $ as word characters, "@id" or "#tmp" forms one word that matches no keyword and
// stays uncoloured.
bool IsWordChar(QChar c) { return c.isLetterOrNumber() || c == '_' || c == '@' || c == '#' || c == '$'; }

// The UTF-16 position of every UTF-8 offset of the text (and of its end).
std::vector<int> Utf16Positions(const QString& text, std::size_t utf8Size) {
  std::vector<int> positions;
  positions.reserve(utf8Size + 1);
  for (int i = 0; i < text.size(); ++i) {
    const char32_t c = text.at(i).unicode();
    // Each UTF-16 unit adds one entry per UTF-8 byte it encodes to: 1 below 0x80, 2 below 0x800,
    // otherwise 3.
    int bytes = c < 0x80 ? 1 : c < 0x800 ? 2 : 3;
    // A valid surrogate pair encodes as 4 bytes, all mapped to the high surrogate, and the low
    // surrogate is skipped.
    if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) bytes = 4;
    for (int b = 0; b < bytes; ++b) positions.push_back(i);
    if (bytes == 4) ++i;
  }
  // Pads or cuts the table to utf8Size+1 entries, filling with text.size(). For "aé" the table is
  // [0,1,1], and the end offset 3 then maps to 2.
  positions.resize(utf8Size + 1, static_cast<int>(text.size()));
  return positions;
}

}  // namespace

TSqlHighlighter::TSqlHighlighter(QTextDocument* document, data::TSqlDialect dialect)
    : QSyntaxHighlighter(document), dialect_(dialect) {
  // formats_ is indexed by the TPart value; its five entries match TPart's five values.
  auto& keyword = formats_[static_cast<int>(TPart::Keyword)];
  keyword.setForeground(QColor(0, 0, 160));
  keyword.setFontWeight(QFont::Bold);
  formats_[static_cast<int>(TPart::Number)].setForeground(QColor(0, 128, 128));
  formats_[static_cast<int>(TPart::Literal)].setForeground(QColor(160, 0, 0));
  formats_[static_cast<int>(TPart::QuotedName)].setForeground(QColor(128, 0, 128));
  auto& comment = formats_[static_cast<int>(TPart::Comment)];
  comment.setForeground(QColor(0, 128, 0));
  comment.setFontItalic(true);
  for (const char* word : kKeywords) keywords_.insert(QString::fromLatin1(word));
}

void TSqlHighlighter::SetDialect(data::TSqlDialect dialect) {
  // An unchanged dialect skips the costly whole-document rehighlight.
  if (dialect == dialect_) return;
  dialect_ = dialect;
  rehighlight();
}

const QTextCharFormat& TSqlHighlighter::Format(TPart part) const { return formats_[static_cast<int>(part)]; }

// Prefixing the returned text makes the lexer read a continuation line as still inside that piece.
// kNothingOpen gives "", so the line is scanned as it stands.
const char* TSqlHighlighter::Opener(int state) const {
  switch (state) {
    case kComment: return "/*";
    case kExecutableComment: return "/*!";
    case kSingleQuoted: return "'";
    case kDoubleQuoted: return "\"";
    case kBracketName: return dialect_ == data::TSqlDialect::TSql ? "[" : "`";
    default: return "";
  }
}

// first is the piece's first byte. For a literal or quoted name, a single or double quote picks
// its quote state, and any other byte is taken as a bracket name.
int TSqlHighlighter::StateOpenedBy(data::TSqlPieceKind kind, char first) {
  switch (kind) {
    case data::TSqlPieceKind::Comment: return kComment;
    case data::TSqlPieceKind::ExecutableComment: return kExecutableComment;
    case data::TSqlPieceKind::Literal:
    case data::TSqlPieceKind::QuotedName:
      return first == '\'' ? kSingleQuoted : first == '"' ? kDoubleQuoted : kBracketName;
    default: return kNothingOpen;
  }
}

void TSqlHighlighter::highlightBlock(const QString& text) {
  // A piece left open by the line before continues here: scan the line as
  // if it began with the piece's opening characters.
  const int before = previousBlockState() < 0 ? kNothingOpen : previousBlockState();
  const std::string opener = Opener(before);
  const std::string line = text.toStdString();
  const std::string sql = opener + line;
  // A piece still open at the end of the line swallows what follows it.
  const std::string probe = sql + "\nx";
  const std::vector<int> positions = Utf16Positions(text, line.size());
  auto toText = [&](std::size_t offset) {
    return offset <= opener.size() ? 0 : positions[offset - opener.size()];
  };

  int after = kNothingOpen;
  // Marks the start of a run of consecutive Code pieces, or npos when none is pending. Merging the
  // run lets HighlightCode see words that span piece boundaries.
  std::size_t codeStart = std::string::npos;
  std::size_t pos = 0;
  while (pos < sql.size()) {
    const data::TSqlPiece piece = data::NextSqlPiece(sql, pos, dialect_);
    if (piece.Kind == data::TSqlPieceKind::Code) {
      if (codeStart == std::string::npos) codeStart = pos;
      pos = piece.End;
      continue;
    }
    // The pending code run is coloured before the piece that ends it.
    if (codeStart != std::string::npos) HighlightCode(text, toText(codeStart), toText(pos));
    codeStart = std::string::npos;
    // Every non-code kind other than Literal and QuotedName, including ExecutableComment, gets the
    // comment format.
    const TPart part = piece.Kind == data::TSqlPieceKind::Literal      ? TPart::Literal
                       : piece.Kind == data::TSqlPieceKind::QuotedName ? TPart::QuotedName
                                                                       : TPart::Comment;
    const int from = toText(pos);
    setFormat(from, toText(piece.End) - from, Format(part));
    // Only a piece that reaches the end of sql can stay open, and the probe decides whether it
    // does.
    if (piece.End >= sql.size() && data::NextSqlPiece(probe, pos, dialect_).End > sql.size())
      after = StateOpenedBy(piece.Kind, sql[pos]);
    pos = piece.End;
  }
  // A trailing code run reaches the line's end in UTF-16 units.
  if (codeStart != std::string::npos) HighlightCode(text, toText(codeStart), static_cast<int>(text.size()));
  // When the stored state changes, QSyntaxHighlighter also rehighlights the following block, so an
  // opened or closed comment spreads downward.
  setCurrentBlockState(after);
}

// Scans [from, to) in UTF-16 units, taking each maximal run of word characters as a word. A word
// starting with a digit, such as "1e5" or "12abc", is coloured whole as a number; otherwise its
// upper-cased form is looked up among the keywords.
void TSqlHighlighter::HighlightCode(const QString& text, int from, int to) {
  int i = from;
  while (i < to) {
    if (!IsWordChar(text.at(i))) {
      ++i;
      continue;
    }
    const int start = i;
    while (i < to && IsWordChar(text.at(i))) ++i;
    const QString word = text.mid(start, i - start);
    if (word.at(0).isDigit())
      setFormat(start, i - start, Format(TPart::Number));
    else if (keywords_.contains(word.toUpper()))
      setFormat(start, i - start, Format(TPart::Keyword));
  }
}

}  // namespace larkspan::ui
