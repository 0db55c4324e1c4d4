#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include "TestMain.h"
#include "ui/widgets/TSqlEditor.h"
#include "ui/widgets/TSqlHighlighter.h"

using larkspan::data::TSqlDialect;
using larkspan::ui::TSqlEditor;
using larkspan::ui::TSqlHighlighter;
using TPart = TSqlHighlighter::TPart;

// Lets TSqlDialect serve as a QTest data column type that QFETCH can read.
Q_DECLARE_METATYPE(TSqlDialect)
Q_DECLARE_METATYPE(TPart)

namespace {

// The format the highlighter gave the character, empty when none.
QTextCharFormat FormatAt(const QTextBlock& block, int position) {
  // Ranges are half-open: a range starting at 4 with length 3 covers positions 4, 5 and 6. The
  // first range that holds the position decides.
  for (const QTextLayout::FormatRange& range : block.layout()->formats())
    if (position >= range.start && position < range.start + range.length) return range.format;
  // A default QTextCharFormat stands for unformatted text, which is also what rows with part -1
  // expect.
  return {};
}

}  // namespace

class SqlEditorTest : public QObject {
  Q_OBJECT

private slots:
  void highlighting_data() {
    QTest::addColumn<TSqlDialect>("dialect");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("piece");  // its first occurrence on the line
    QTest::addColumn<int>("part");       // a TPart, or -1 for none
    const TSqlDialect tsql = TSqlDialect::TSql;
    const TSqlDialect mysql = TSqlDialect::Mysql;
    // Rows with -1 expect no highlighting at all, and for them the test skips whitespace inside
    // the piece.
    const int none = -1;
    // The part is stored as an int so that one column can hold both real parts and the -1 marker.
    auto part = [](TPart p) { return static_cast<int>(p); };
    QTest::newRow("keyword") << tsql << "select name from t" << 0 << "select" << part(TPart::Keyword);
    QTest::newRow("keyword in any case") << tsql << "SeLeCt name FROM t" << 0 << "FROM" << part(TPart::Keyword);
    QTest::newRow("plain name") << tsql << "select name from t" << 0 << "name" << none;
    QTest::newRow("number") << mysql << "select * from t limit 10" << 0 << "10" << part(TPart::Number);
    QTest::newRow("name with digits") << tsql << "select col10 from t" << 0 << "col10" << none;
    QTest::newRow("literal with doubled quote") << tsql << "select 'it''s' from t" << 0 << "'it''s'" << part(TPart::Literal);
    QTest::newRow("keyword inside a literal") << tsql << "select 'from' x" << 0 << "from" << part(TPart::Literal);
    QTest::newRow("bracketed name") << tsql << "select [my col] from t" << 0 << "[my col]" << part(TPart::QuotedName);
    QTest::newRow("double quotes name in T-SQL") << tsql << "select \"a b\" from t" << 0 << "\"a b\"" << part(TPart::QuotedName);
    QTest::newRow("double quotes are a literal in MySQL") << mysql << "select \"a b\" from t" << 0 << "\"a b\"" << part(TPart::Literal);
    QTest::newRow("back-quoted name") << mysql << "select `a b` from t" << 0 << "`a b`" << part(TPart::QuotedName);
    QTest::newRow("line comment") << tsql << "select 1 -- from here" << 0 << "-- from here" << part(TPart::Comment);
    QTest::newRow("hash comment in MySQL") << mysql << "# from here" << 0 << "# from here" << part(TPart::Comment);
    // In T-SQL a leading hash belongs to a temporary table name, so #from is neither a comment nor
    // the keyword from.
    QTest::newRow("hash names a temporary table in T-SQL") << tsql << "select * from #from" << 0 << "#from" << none;
    QTest::newRow("block comment goes on") << tsql << "select /* a\nselect b */ x from t" << 1 << "select b */" << part(TPart::Comment);
    QTest::newRow("code after a block comment") << tsql << "select /* a\nselect b */ x from t" << 1 << "from" << part(TPart::Keyword);
    QTest::newRow("literal goes on") << mysql << "select 'a\nfrom' from t" << 1 << "from'" << part(TPart::Literal);
    // The piece starts with a space. No format is expected, so the space is skipped and only t is
    // checked.
    QTest::newRow("code after a literal") << mysql << "select 'a\nfrom' from t" << 1 << " t" << none;
    QTest::newRow("keyword after a literal") << mysql << "select 'a\nx' from t" << 1 << "from" << part(TPart::Keyword);
    QTest::newRow("closed comment ends the state") << tsql << "/* a */\nselect" << 1 << "select" << part(TPart::Keyword);
    // The last character in the literal lies outside the basic plane and takes a surrogate pair of
    // UTF-16 units. The keyword after it must still be found at the shifted position.
    QTest::newRow("keyword after wide characters") << tsql << "select N'äö€𝄞' from t" << 0 << "from" << part(TPart::Keyword);
    QTest::newRow("wide characters in a literal") << tsql << "select N'äö€𝄞' from t" << 0 << "'äö€𝄞'" << part(TPart::Literal);
  }
  void highlighting() {
    QFETCH(TSqlDialect, dialect);
    QFETCH(QString, sql);
    QFETCH(int, line);
    QFETCH(QString, piece);
    QFETCH(int, part);
    TSqlEditor editor;
    editor.SetDialect(dialect);
    editor.setPlainText(sql);
    const QTextBlock block = editor.document()->findBlockByNumber(line);
    // indexOf gives the first occurrence. For the keyword-inside-a-literal row, that is the from
    // inside the quotes, not a later one.
    const int start = block.text().indexOf(piece);
    QVERIFY2(start >= 0, "the piece is on the line");
    const QTextCharFormat expected = part < 0 ? QTextCharFormat() : editor.Highlighter()->Format(static_cast<TPart>(part));
    for (int i = start; i < start + piece.size(); ++i) {
      // In an unformatted piece, whitespace is not checked. In a highlighted piece, every
      // character must carry the part's format, spaces included.
      if (piece.at(i - start).isSpace() && part < 0) continue;
      QVERIFY2(FormatAt(block, i) == expected, qPrintable(QString("character %1 of the line").arg(i)));
    }
  }

  void changingTheDialectRehighlights() {
    TSqlEditor editor;
    editor.setPlainText("# note");
    const QTextBlock block = editor.document()->firstBlock();
    // Before SetDialect is called, the editor's starting dialect does not format the # line as a
    // comment.
    QVERIFY(FormatAt(block, 2) != editor.Highlighter()->Format(TPart::Comment));
    editor.SetDialect(TSqlDialect::Mysql);
    // The same block is read again without setting the text anew, so changing the dialect must
    // highlight the existing text again.
    QVERIFY(FormatAt(block, 2) == editor.Highlighter()->Format(TPart::Comment));
  }

  void theSelectionOrElseTheWholeTextRuns() {
    TSqlEditor editor;
    editor.setPlainText("insert into t values (1);\nselect a,\n  b from t;\n");
    // With no selection, the whole text is returned, trailing newline included.
    QCOMPARE(editor.SqlToRun(), editor.toPlainText());
    QTextCursor cursor(editor.document()->findBlockByNumber(1));
    cursor.movePosition(QTextCursor::Down, QTextCursor::KeepAnchor);
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    editor.setTextCursor(cursor);
    QCOMPARE(editor.SqlToRun(), QString("select a,\n  b from t;"));
  }

  void typingCanBeUndone() {
    TSqlEditor editor;
    editor.setPlainText("select 1");
    editor.moveCursor(QTextCursor::End);
    QTest::keyClicks(&editor, " from t");
    QCOMPARE(editor.toPlainText(), QString("select 1 from t"));
    // One undo removes all seven typed characters, so the typing forms a single undo step. The
    // text from setPlainText stays, because setPlainText clears the undo history.
    editor.undo();
    QCOMPARE(editor.toPlainText(), QString("select 1"));
  }

  void theGutterWidensForLongTexts() {
    TSqlEditor editor;
    editor.setPlainText("select 1");
    const int narrow = editor.LineNumberAreaWidth();
    QVERIFY(narrow > 0);
    // 12000 repeats give 12001 blocks, which need five digits instead of one, so the gutter must
    // widen with the line count.
    editor.setPlainText(QString("select 1\n").repeated(12000));
    QVERIFY(editor.LineNumberAreaWidth() > narrow);
  }

  void wordWrapFollowsTheSwitch() {
    TSqlEditor editor;
    // Word wrap starts off on a new editor.
    QVERIFY(!editor.WordWrap());
    editor.SetWordWrap(true);
    QCOMPARE(editor.lineWrapMode(), QPlainTextEdit::WidgetWidth);
    editor.SetWordWrap(false);
    QCOMPARE(editor.lineWrapMode(), QPlainTextEdit::NoWrap);
  }
};

LARKSPAN_UI_TEST(SqlEditorTest);
#include "SqlEditorTest.moc"
