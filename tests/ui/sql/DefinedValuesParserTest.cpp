/*
 * Checks the DEFINE handling applied to SQL text before it is sent. The data-driven cases run
 * SetText, ParseDefines, SubstituteValues and RemoveDefineLines in that order and compare the
 * resulting text. Other tests call ParseDefineLine on single lines, list the references left
 * undefined and fill them through ReplaceReferences. Across the cases, names match whole and
 * ignore letter case, and an inserted value is never searched again. A line counts as a DEFINE
 * only when, after leading blanks, it starts with the upper-case word DEFINE.
 */
#include <QTest>

#include "ui/sql/UDefinedValuesParser.h"

using larkspan::ui::TDefinedValuesParser;

namespace {

// Joins the pairs in iteration order as name=value with bars between them, so {t→orders, t2→items}
// gives "t=orders|t2=items". One string compare then checks content, order and duplicates
// together.
QString Entries(const TDefinedValuesParser::TValues& values) {
  QStringList entries;
  for (const auto& [name, value] : values) entries << QString::fromStdString(name + "=" + value);
  return entries.join('|');
}

}  // namespace

// The text the SQL window sends after filling in its DEFINEs.
class DefinedValuesParserTest : public QObject {
  Q_OBJECT

private slots:
  // A removed DEFINE line keeps its line break, which is why each expected text starts with a
  // newline or CR LF. The rows cover names that prefix longer ones, the bar as a name end, case,
  // undefined names, values holding references, UTF-8, CR LF and single ampersands.
  void definedValuesAreSubstitutedByWholeName_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("sent");
    QTest::newRow("reference and DEFINE line") << "DEFINE t=orders\nselect * from &&t"
                                               << "\nselect * from orders";
    QTest::newRow("a name is never the start of a longer one")
        << "DEFINE t=orders t2=items\nselect * from &&t join &&t2 on &&t2.id=&&t.id"
        << "\nselect * from orders join items on items.id=orders.id";
    QTest::newRow("the longer name defined first") << "DEFINE t2=items t=orders\nselect &&t2, &&t"
                                                   << "\nselect items, orders";
    QTest::newRow("a bar ends a name") << "DEFINE t=orders\nselect a|b from &&t|x" << "\nselect a|b from orders|x";
    QTest::newRow("names ignore letter case") << "DEFINE Schema=dbo\nselect * from &&SCHEMA.t" << "\nselect * from dbo.t";
    QTest::newRow("undefined references stay") << "DEFINE t=orders\nselect &&x from &&t" << "\nselect &&x from orders";
    // The value of a is the literal "&&b", and it stays in the output because substitution makes
    // one pass and does not rescan what it inserted.
    QTest::newRow("values are not searched again") << "DEFINE a=&&b b=2\nselect &&a, &&b" << "\nselect &&b, 2";
    QTest::newRow("UTF-8 names") << QString::fromUtf8("DEFINE tä=1\nselect &&tä, &&t") << "\nselect 1, &&t";
    // Leading blanks before DEFINE are allowed. Each removed line leaves its CR LF behind, so the
    // output starts with "\r\n" and has an empty line before "2".
    QTest::newRow("several DEFINE lines, blanks and CR LF")
        << "  DEFINE a = 1\r\nselect &&a,\r\nDEFINE b= 2\r\n&&b" << "\r\nselect 1,\r\n\r\n2";
    QTest::newRow("a word that only starts with DEFINE") << "DEFINED a=1\nselect &&a" << "DEFINED a=1\nselect &&a";
    QTest::newRow("a single ampersand") << "DEFINE a=1\nselect 3&a, 3 & &&a" << "\nselect 3&a, 3 & 1";
  }
  // The steps run in the fixed order parse, substitute, remove, and the text is compared only
  // after all three.
  void definedValuesAreSubstitutedByWholeName() {
    QFETCH(QString, text);
    QFETCH(QString, sent);
    TDefinedValuesParser parser;
    parser.SetText(text.toStdString());
    parser.ParseDefines();
    parser.SubstituteValues();
    parser.RemoveDefineLines();
    QCOMPARE(QString::fromStdString(parser.Text()), sent);
  }

  void defineLinesGiveNameValueEntries_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("entries");
    QTest::newRow("quoted value keeps its blank") << "DEFINE schema = \"my schema\" limit=10"
                                                  << "schema=my schema|limit=10";
    QTest::newRow("tabs and several blanks") << "DEFINE\ta  =  1\t b=2" << "a=1|b=2";
    QTest::newRow("a name without a value") << "DEFINE flag" << "flag=";
    // A fully quoted value keeps its inner blank, as in "my schema". Here the quotes open inside
    // the token and the expected value is id=1, without the blanks.
    QTest::newRow("quotes inside a token") << "DEFINE where=\"id = 1\"" << "where=id=1";
  }
  void defineLinesGiveNameValueEntries() {
    QFETCH(QString, line);
    QFETCH(QString, entries);
    const auto values = TDefinedValuesParser::ParseDefineLine(line.toStdString());
    QVERIFY(values.has_value());
    QCOMPARE(Entries(*values), entries);
  }

  // Every line must give an empty optional: DEFINE inside a string literal, a longer word, a
  // comment, lower case, and the empty line.
  void otherLinesAreNoDefines() {
    for (const char* line : {"select 'DEFINE a=1'", "DEFINES a=1", "-- DEFINE a=1", "define a=1", ""})
      QVERIFY2(!TDefinedValuesParser::ParseDefineLine(line), line);
  }

  // References lists each name still undefined after substitution, once and in order of first
  // appearance, ignoring case: &&X adds nothing beside x, and y2 and y stay distinct. The callback
  // answers only y, so &&x, &&X and &&y2 stay as written. The DEFINE line is still present because
  // RemoveDefineLines is not called.
  void referencesLeftForThePrompt() {
    TDefinedValuesParser parser;
    parser.SetText("DEFINE t=orders\nselect &&x, &&X, &&t, &&y2, &&y from &&t");
    parser.ParseDefines();
    parser.SubstituteValues();
    QStringList references;
    for (const std::string& name : parser.References()) references << QString::fromStdString(name);
    QCOMPARE(references, QStringList({"x", "y2", "y"}));
    parser.ReplaceReferences([](const std::string& name) -> std::optional<std::string> {
      if (name == "y") return "5";
      return std::nullopt;
    });
    QCOMPARE(QString::fromStdString(parser.Text()), QString("DEFINE t=orders\nselect &&x, &&X, orders, &&y2, 5 from orders"));
  }

  // Values keeps both entries as written. Value looks a name up ignoring case and returns the
  // first definition, so "A" yields 1. The "?" fallback would expose a name that was not found.
  void firstDefinitionOfANameWins() {
    TDefinedValuesParser parser;
    parser.SetText("DEFINE a=1\nDEFINE A=2\nselect &&a");
    parser.ParseDefines();
    QCOMPARE(Entries(parser.Values()), QString("a=1|A=2"));
    QCOMPARE(QString::fromStdString(parser.Value("A").value_or("?")), QString("1"));
  }
};

QTEST_APPLESS_MAIN(DefinedValuesParserTest)
#include "DefinedValuesParserTest.moc"
