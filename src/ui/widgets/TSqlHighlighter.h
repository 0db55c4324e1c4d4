#pragma once

#include <QSet>
#include <QSyntaxHighlighter>
#include <QTextCharFormat>

#include "platform/data/SqlLexer.h"

namespace larkspan::ui {

// Colours SQL by what the data layer's lexer says each part is (so the
// editor agrees with the engine about literals, quoted names and comments
// of the dialect), and marks keywords and numbers in the code between.
class TSqlHighlighter : public QSyntaxHighlighter {
  Q_OBJECT
public:
  enum class TPart { Keyword, Number, Literal, QuotedName, Comment };

  explicit TSqlHighlighter(QTextDocument* document, data::TSqlDialect dialect = data::TSqlDialect::TSql);

  void SetDialect(data::TSqlDialect dialect);
  data::TSqlDialect Dialect() const { return dialect_; }
  const QTextCharFormat& Format(TPart part) const;

protected:
  void highlightBlock(const QString& text) override;

private:
  // What an unclosed piece of the line before leaves open.
  enum TOpenState { kNothingOpen = 0, kComment, kExecutableComment, kSingleQuoted, kDoubleQuoted, kBracketName };

  void HighlightCode(const QString& text, int from, int to);
  const char* Opener(int state) const;
  static int StateOpenedBy(data::TSqlPieceKind kind, char first);

  data::TSqlDialect dialect_;
  QTextCharFormat formats_[5];
  QSet<QString> keywords_;
};

}  // namespace larkspan::ui
