/*
 * A QPlainTextEdit with a fixed-width font, a TSqlHighlighter on its document and a
 * TLineNumberArea gutter. The gutter is a child widget laid over the left viewport margin.
 * blockCountChanged resizes that margin and resizeEvent moves the gutter. updateRequest scrolls or
 * repaints the gutter, and the gutter's paintEvent calls back into PaintLineNumbers. SqlToRun
 * yields the text to execute.
 */
#include "ui/widgets/TSqlEditor.h"

#include <QFontDatabase>
#include <QPaintEvent>
#include <QPainter>
#include <QTextBlock>

#include "ui/widgets/TSqlHighlighter.h"

namespace larkspan::ui {

// The gutter left of the text; the editor paints it.
class TLineNumberArea : public QWidget {
public:
  // The editor is also the gutter's Qt parent, so editor_ stays valid for the gutter's whole life.
  explicit TLineNumberArea(TSqlEditor* editor) : QWidget(editor), editor_(editor) {}
  QSize sizeHint() const override { return {editor_->LineNumberAreaWidth(), 0}; }

protected:
  void paintEvent(QPaintEvent* event) override { editor_->PaintLineNumbers(event); }

private:
  TSqlEditor* editor_;
};

TSqlEditor::TSqlEditor(QWidget* parent)
    : QPlainTextEdit(parent), highlighter_(new TSqlHighlighter(document())), lineNumbers_(new TLineNumberArea(this)) {
  setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  setLineWrapMode(QPlainTextEdit::NoWrap);
  // A new digit in the line count needs a wider margin, for example when the text grows from 999
  // to 1000 lines; otherwise the gutter would cover the text.
  connect(this, &QPlainTextEdit::blockCountChanged, this, [this] { setViewportMargins(LineNumberAreaWidth(), 0, 0, 0); });
  connect(this, &QPlainTextEdit::updateRequest, this, &TSqlEditor::UpdateLineNumberArea);
  // The signal only fires on later changes, so the first margin is set here.
  setViewportMargins(LineNumberAreaWidth(), 0, 0, 0);
}

void TSqlEditor::SetDialect(data::TSqlDialect dialect) { highlighter_->SetDialect(dialect); }

QString TSqlEditor::SqlToRun() const {
  const QTextCursor cursor = textCursor();
  if (!cursor.hasSelection()) return toPlainText();
  // A selection separates its lines with U+2029, which no server reads as a
  // line break (and which ends a -- comment nowhere).
  QString text = cursor.selectedText();
  text.replace(QChar::ParagraphSeparator, '\n');
  text.replace(QChar::LineSeparator, '\n');
  return text;
}

void TSqlEditor::SetWordWrap(bool wrap) { setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap); }

int TSqlEditor::LineNumberAreaWidth() const {
  int digits = 1;
  // Counts the digits of the line count, with an empty document counting as 1 line: 1234 lines
  // gives 1234, 123, 12, 1, so 4 digits.
  for (int lines = qMax(1, blockCount()); lines >= 10; lines /= 10) ++digits;
  return 8 + fontMetrics().horizontalAdvance(QLatin1Char('9')) * qMax(digits, 3);
}

void TSqlEditor::resizeEvent(QResizeEvent* event) {
  QPlainTextEdit::resizeEvent(event);
  const QRect area = contentsRect();
  lineNumbers_->setGeometry(QRect(area.left(), area.top(), LineNumberAreaWidth(), area.height()));
}

void TSqlEditor::UpdateLineNumberArea(const QRect& rect, int dy) {
  // A nonzero dy means the viewport scrolled, so the painted numbers are shifted. Otherwise only
  // the horizontal strip that changed is repainted.
  if (dy != 0)
    lineNumbers_->scroll(0, dy);
  else
    lineNumbers_->update(0, rect.y(), lineNumbers_->width(), rect.height());
}

void TSqlEditor::PaintLineNumbers(QPaintEvent* event) {
  QPainter painter(lineNumbers_);
  painter.fillRect(event->rect(), palette().color(QPalette::Window));
  painter.setPen(palette().color(QPalette::PlaceholderText));
  QTextBlock block = firstVisibleBlock();
  // blockBoundingGeometry is in document coordinates; adding contentOffset gives the first visible
  // block's y in the viewport.
  int top = qRound(blockBoundingGeometry(block).translated(contentOffset()).top());
  // Walks down block by block and stops once past the bottom of the area being repainted.
  while (block.isValid() && top <= event->rect().bottom()) {
    const int height = qRound(blockBoundingRect(block).height());
    // Skips hidden blocks and blocks wholly above the dirty rectangle.
    if (block.isVisible() && top + height >= event->rect().top())
      painter.drawText(0, top, lineNumbers_->width() - 4, fontMetrics().height(), Qt::AlignRight,
                       QString::number(block.blockNumber() + 1));
    top += height;
    block = block.next();
  }
}

}  // namespace larkspan::ui
