#pragma once

#include <QPlainTextEdit>

#include "platform/data/SqlLexer.h"

namespace larkspan::ui {

class TSqlHighlighter;

// The SQL editor of the SQL window and of the query page: a plain-text
// editor with SQL highlighting, line numbers in a gutter, undo and the
// usual edit menu.
class TSqlEditor : public QPlainTextEdit {
  Q_OBJECT
public:
  explicit TSqlEditor(QWidget* parent = nullptr);

  void SetDialect(data::TSqlDialect dialect);
  TSqlHighlighter* Highlighter() const { return highlighter_; }

  // The selected text, or the whole text when nothing is selected, with
  // plain line breaks.
  QString SqlToRun() const;
  void SetWordWrap(bool wrap);
  bool WordWrap() const { return lineWrapMode() != QPlainTextEdit::NoWrap; }

  int LineNumberAreaWidth() const;

protected:
  void resizeEvent(QResizeEvent* event) override;

private:
  friend class TLineNumberArea;
  void PaintLineNumbers(QPaintEvent* event);
  void UpdateLineNumberArea(const QRect& rect, int dy);

  TSqlHighlighter* highlighter_;
  QWidget* lineNumbers_;
};

}  // namespace larkspan::ui
