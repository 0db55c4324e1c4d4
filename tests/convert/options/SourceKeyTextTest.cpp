/*
 * Checks how the query, chosen-item and table-name source options save their values as one-line
 * keys in a [Load] section, and how they read those keys back, including the keys older files
 * used. Each test either builds a file by hand through Write or saves an options object and reads
 * the raw key through Key. It then loads the file into a fresh object and compares the result with
 * SameAs. The query cases also call the encoder and decoder directly, so the stored form and the
 * round trip are checked apart.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/FileBytes.h"
#include "common/TempFolder.h"
#include "convert/options/USourceItemsOptions.h"
#include "convert/options/USourceQueryOptions.h"
#include "convert/options/USourceTableOptions.h"
#include "platform/IniFile.h"

// The one-line session keys of the source options that need no server: the
// query text, the chosen items and the table name, with their older forms.
namespace larkspan {
namespace {

class SourceKeyTextTest : public ::testing::Test {
 protected:
  // Builds a file holding one [Load] section followed by the given key lines, which must end their
  // own lines with CR LF. Every call reuses the name s.uld, so each Write replaces the file the
  // previous one made.
  std::string Write(const std::string& body) {
    const std::string file = folder_.File("s.uld");
    test::WriteBytes(file, "[Load]\r\n" + body);
    return file;
  }
  std::string Key(const std::string& file, const std::string& key) const {
    return TMyIniFile(file).ReadString("Load", key, "<none>");
  }

  test::TempFolder folder_;
};

// Every line break of a query survives the one-line key, and the marks the
// key uses are never read into a query that did not hold them.
TEST_F(SourceKeyTextTest, QueriesKeepEveryLineBreakThroughTheSqlKey) {
  struct Case {
    const char* name;
    std::string sql;
    std::string stored;
  };
  // Each row gives the query and then its exact key text. CR LF, a lone LF and a lone CR map to
  // three different marks. A literal "{<" in a query is written as "{<{>}", so decoding never
  // reads it as a mark. A "{" not followed by "<" stays as written.
  const Case cases[] = {
      {"three lines, CR LF", "select a,\r\n  b\r\nfrom t", "select a,{<br>}  b{<br>}from t"},
      {"LF only", "select a\nfrom t\n", "select a{<lf>}from t{<lf>}"},
      {"CR only", "select a\rfrom t", "select a{<cr>}from t"},
      {"mixed, LF CR is two breaks", "a\n\rb\r\n\nc\r", "a{<lf>}{<cr>}b{<br>}{<lf>}c{<cr>}"},
      {"a mark inside a string literal", "select '{<br>}' as m", "select '{<{>}br>}' as m"},
      {"the escape itself", "select '{<{>}'", "select '{<{>}{>}'"},
      {"braces and angles next to marks", "x{\n<y {<\r\n", "x{{<lf>}<y {<{>}{<br>}"},
      {"a lone { at the end", "select 1 {", "select 1 {"},
      {"blanks at both ends", "  select 1\t", "  select 1\t"},
      {"empty", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Checks the encoder on its own first, so a failure shows whether the stored form or the round
    // trip went wrong.
    EXPECT_EQ(EncodeSqlKeyText(c.sql), c.stored);
    TSourceQueryOptions query;
    query.Sql = c.sql;
    // Every case saves to the same file name, so the Sql check below holds only if saving replaces
    // the previous case's value.
    const std::string file = folder_.File("q.ulq");
    query.SaveSessionOptions(file, "Load");
    EXPECT_EQ(Key(file, "Sql"), c.stored);
    TSourceQueryOptions loaded;
    loaded.LoadSessionOptions(file, "Load");
    EXPECT_EQ(loaded.Sql, c.sql);
    // SameAs is checked after the load too, which ties the comparison to the decoded text and not
    // to the key.
    EXPECT_TRUE(loaded.SameAs(query));
  }
}

TEST_F(SourceKeyTextTest, OlderSqlKeysReadAsBefore) {
  // Only the {<br>} mark becomes CR LF here. An unknown mark such as {<x>} and a trailing "{<"
  // come back unchanged.
  const std::pair<const char*, const char*> cases[] = {
      {"select a,{<br>}b{<br>}from t", "select a,\r\nb\r\nfrom t"},
      {"select '{<x>}' {<", "select '{<x>}' {<"},  // not a mark: kept as written
      {"{<br>}{<br>}", "\r\n\r\n"},
  };
  for (const auto& [stored, sql] : cases) {
    EXPECT_EQ(DecodeSqlKeyText(stored), sql) << stored;
    TSourceQueryOptions loaded;
    loaded.LoadSessionOptions(Write(std::string("Sql=") + stored + "\r\n"), "Load");
    EXPECT_EQ(loaded.Sql, sql) << stored;
  }
}

// SameAs trims blanks and line breaks at both ends of the query, but still tells inner differences
// apart, such as a doubled space.
TEST_F(SourceKeyTextTest, QueriesCompareWithoutBlanksAtTheirEnds) {
  TSourceQueryOptions a, b;
  a.Sql = "select 1";
  b.Sql = " \r\nselect 1\r\n ";
  EXPECT_TRUE(a.SameAs(b));
  b.Sql = "select  1";
  EXPECT_FALSE(a.SameAs(b));
}

TEST_F(SourceKeyTextTest, ChosenItemsRoundTripAsCommaText) {
  struct Case {
    std::vector<std::string> items;
    std::string stored;
  };
  // Items are joined with commas. An item is quoted when it holds a blank, a comma, a quote or a
  // tab, and its inner quotes are doubled. Non-ASCII letters, "=" and brackets need no quotes, and
  // an empty list gives an empty key.
  const Case cases[] = {
      {{"orders", "lines"}, "orders,lines"},
      {{"order lines", "a,b", "say \"hi\"", "tab\there"},
       "\"order lines\",\"a,b\",\"say \"\"hi\"\"\",\"tab\there\""},
      {{"Grüße", "x=y", "[dbo]"}, "Grüße,x=y,[dbo]"},
      {{" padded "}, "\" padded \""},
      {{}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    TSourceItemsOptions items;
    for (const std::string& item : c.items) items.Items.Add(item);
    const std::string file = folder_.File("i.uls");
    items.SaveSessionOptions(file, "Load");
    EXPECT_EQ(Key(file, "SelectedItems"), c.stored);
    TSourceItemsOptions loaded;
    loaded.LoadSessionOptions(file, "Load");
    EXPECT_EQ(loaded.Items.Lines(), c.items);
    EXPECT_TRUE(loaded.SameAs(items));
  }
}

TEST_F(SourceKeyTextTest, ChosenItemsFromOlderKeys) {
  struct Case {
    const char* body;
    std::vector<std::string> items;
  };
  // An empty SelectedItems falls back to Tables. A TableMaps entry is kept when its flag is 1,
  // True in any case, or -1, so flags such as 0 or x drop the entry. Empty entries and entries
  // without a name give nothing, and {<semicolon>} and {<bar>} are decoded inside names.
  const Case cases[] = {
      {"SelectedItems=a,b\r\nTables=c\r\n", {"a", "b"}},
      {"SelectedItems=\r\nTables=c, \"d e\"\r\n", {"c", "d e"}},
      {"Collections=m1,m2\r\n", {"m1", "m2"}},
      {"Tables=\r\nTableMaps=1;a|0;b|True;c|-1;d|x;e\r\n", {"a", "c", "d"}},
      {"TableMaps=1#a|0#b|true#c\r\n", {"a", "c"}},  // "#" for ";" in a value without ";"
      {"TableMaps=1;a#1|1;b\r\n", {"a#1", "b"}},     // with a ";" the "#" is a name's
      {"TableMaps=1;a;b|1\r\n", {"a"}},  // the item map's entries: flag;source;destination
      {"TableMaps=|-1;a{<semicolon>}b{<bar>}c;x|0;d;\r\n", {"a;b|c"}},  // names holding separators
      {"Other=1\r\n", {}},
  };
  for (const Case& c : cases) {
    TSourceItemsOptions loaded;
    loaded.LoadSessionOptions(Write(c.body), "Load");
    EXPECT_EQ(loaded.Items.Lines(), c.items) << c.body;
  }
  // Splits at commas and at blanks outside quotes and skips empty fields. A quoted field is
  // unquoted, with a doubled quote becoming one, so "c""" reads as c".
  EXPECT_EQ(CommaTextToItems("a b,,\"c\"\"\"  ,d").Lines(),
            (std::vector<std::string>{"a", "b", "c\"", "d"}));
}

TEST_F(SourceKeyTextTest, TableNameFromTheOlderTableKey) {
  // A non-empty SourceTable wins. An empty SourceTable falls back to Table, and with neither key
  // the name is empty.
  const std::pair<const char*, const char*> cases[] = {
      {"SourceTable=orders\r\nTable=old\r\n", "orders"},
      {"SourceTable=\r\nTable=old\r\n", "old"},
      {"Table=old\r\n", "old"},
      {"", ""},
  };
  for (const auto& [body, table] : cases) {
    TSourceTableOptions loaded;
    loaded.LoadSessionOptions(Write(body), "Load");
    EXPECT_EQ(loaded.Table, table) << body;
  }
  TSourceTableOptions a, b;
  a.Table = "t";
  b.Table = "t";
  b.Schema = "other";  // the schema is compared by the schema options
  EXPECT_TRUE(a.SameAs(b));
  // Table names compare with case, so t and T differ.
  b.Table = "T";
  EXPECT_FALSE(a.SameAs(b));
}

}  // namespace
}  // namespace larkspan
