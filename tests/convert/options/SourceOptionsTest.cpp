/*
 * Drives the table and query source options against the test database. Each test creates its
 * tables, points an options object at one and checks the saved session keys, what loading them
 * restores, the statement and reader that PrepareConvert sets up, and the rows that reader gives.
 * Refresh fills the column names and sample rows from the live table. PrepareConvert matches the
 * stored column selection against the table as it stands when the run starts. GetDataReader then
 * hands back either the plain reader or a column window over it, and ReadAll turns every row into
 * text so results compare as string tables.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/ErrorMessage.h"
#include "common/FileBytes.h"
#include "common/LoadSectionFile.h"
#include "common/TempFolder.h"
#include "common/TestSourceSide.h"
#include "convert/options/UQuerySourceOptions.h"
#include "convert/options/UTableSourceOptions.h"
#include "convert/read/UDBReader.h"
#include "convert/read/UPartColumnDataReader.h"
#include "platform/IniFile.h"
#include "schema/UTableStruct.h"

// Table and query sources on the SQL Server stand-in: their keys, the
// column selection, sample rows and the statements of a run.
namespace larkspan {
namespace {

using test::Message;

// Every row of a reader, each value as text and NULL as "<null>".
std::vector<std::vector<std::string>> ReadAll(TDataReader& reader) {
  std::vector<std::vector<std::string>> rows;
  // Opens and closes the reader itself, so callers pass one that is not open yet.
  reader.Open();
  std::string text;
  for (; reader.HasNext(); reader.Next()) {
    auto& row = rows.emplace_back();
    for (int i = 0; i < reader.GetColumnCount(); ++i) {
      // The text buffer is shared across values, so IsNull decides NULL and not whatever the text
      // holds.
      reader.GetValue(i, text);
      row.push_back(reader.IsNull(i) ? "<null>" : text);
    }
  }
  reader.Close();
  return rows;
}

using Rows = std::vector<std::vector<std::string>>;

// `count` euro signs, three bytes each.
std::string Euros(int count) {
  // Byte length is three times the character count, which lets a test tell whether shortening
  // counts characters or bytes.
  std::string text;
  for (int i = 0; i < count; ++i) text += "\xE2\x82\xAC";
  return text;
}

class SourceOptionsTest : public ::testing::Test {
 protected:
  // Recreates src_five before each test, so every test starts from the same two rows whatever an
  // earlier test changed.
  void SetUp() override {
    side_.Exec("if object_id('src_five') is not null drop table src_five");
    side_.Exec("create table src_five (a int, b int, c nvarchar(10), d int, e int)");
    side_.Exec("insert into src_five values (1, 2, N'three', 4, 5), (10, 20, N'thirty', 40, 50)");
  }

  std::string Write(const std::string& body) { return test::WriteLoadSection(folder_.File("s.uld"), body); }
  static std::vector<std::string> Keys(const std::string& file) { return test::LoadKeys(file); }
  static std::string Key(const std::string& file, const std::string& key) { return test::LoadKey(file, key); }
  // Points a table source at a table in the dbo schema. The caller still calls Refresh or
  // PrepareConvert before column data is there.
  static void PointAt(TTableSourceOptions& source, const std::string& table) {
    source.SetSchema("dbo");
    source.SetItemName(table);
  }

  test::TestSourceSide side_;
  test::TempFolder folder_;
};

TEST_F(SourceOptionsTest, ASelectionOfThreeColumnsIsStoredOneBasedAndNamedInTheStatement) {
  TTableSourceOptions source;
  PointAt(source, "src_five");
  source.Refresh();
  ASSERT_EQ(source.OriginColumnNames, (TStringList{"a", "b", "c", "d", "e"}));
  source.MapColumns = true;
  // Picks a, c and d by their zero-based positions 0, 2 and 3. MapColumns is set so the selection
  // is saved as well.
  for (int position : {0, 2, 3}) {
    source.AddSelectedColumn(position,
                             source.OriginColumnNames[static_cast<std::size_t>(position)]);
  }
  const std::string file = folder_.File("five.uld");
  source.SaveSessionOptions(file, "Load");
  // The keys come out in a fixed order: the column selection first, then the schema keys, then the
  // table.
  EXPECT_EQ(Keys(file), (std::vector<std::string>{"Columns", "SelectedColumnNames", "MapColumns",
                                                  "SourceSchema", "ShowViews", "SourceTable"}));
  // Positions are stored one-based, so 0, 2, 3 become 1|3|4, and loading turns them back into 0,
  // 2, 3.
  EXPECT_EQ(Key(file, "Columns"), "1|3|4");
  EXPECT_EQ(Key(file, "SelectedColumnNames"), "a|c|d");
  EXPECT_EQ(Key(file, "MapColumns"), "1");
  EXPECT_EQ(Key(file, "SourceSchema"), "dbo");
  EXPECT_EQ(Key(file, "ShowViews"), "0");
  EXPECT_EQ(Key(file, "SourceTable"), "src_five");

  TTableSourceOptions loaded;
  loaded.LoadSessionOptions(file, "Load");
  EXPECT_EQ(loaded.SelectedColumns, (TStringList{"0", "2", "3"}));
  EXPECT_TRUE(loaded.SameAs(source));
  loaded.PrepareConvert();
  std::string sql;
  loaded.GetSelectSQL(sql);
  // The selected names are bracketed and joined without blanks, and the schema qualifies the
  // table.
  EXPECT_EQ(sql, "select [a],[c],[d] from [dbo].[src_five]");
  TDataReader& reader = loaded.GetDataReader();
  EXPECT_EQ(&reader, &loaded.DataReader()) << "a table names its columns in the statement";
  EXPECT_EQ(dynamic_cast<TDBReader&>(reader).SQL, sql);
  EXPECT_EQ(ReadAll(reader), (Rows{{"1", "three", "4"}, {"10", "thirty", "40"}}));
  // A table source's structure holds only the selected columns, unlike a query's, which stays
  // whole.
  EXPECT_EQ(loaded.TableStruct().FieldNames, (TStringList{"a", "c", "d"}));
  EXPECT_EQ(loaded.DefaultDestName, "src_five");
  EXPECT_EQ(loaded.OriginName, "src_five");

  // Changing only the names makes SameAs false, so the names are compared as well as the
  // positions.
  loaded.SelectedColumnNames.Clear();
  loaded.SelectedColumnNames.Add("a");
  EXPECT_FALSE(loaded.SameAs(source));
}

TEST_F(SourceOptionsTest, TableKeysOfOlderFilesAndComparison) {
  TTableSourceOptions loaded;
  // Older files used Schema and Table in place of SourceSchema and SourceTable. Columns=2 becomes
  // the zero-based position 1, and MapColumns is false when its key is absent.
  loaded.LoadSessionOptions(Write("Schema=dbo\r\nTable=src_five\r\nShowViews=7\r\nColumns=2\r\n"),
                            "Load");
  EXPECT_EQ(loaded.SchemaOptions().Schema, "dbo");
  EXPECT_EQ(loaded.TableOptions().Table, "src_five");
  EXPECT_EQ(loaded.TableOptions().Schema, "dbo");
  EXPECT_TRUE(loaded.SchemaOptions().ShowViews) << "any non-zero number is true";
  EXPECT_EQ(loaded.SelectedColumns, (TStringList{"1"}));
  EXPECT_FALSE(loaded.MapColumns);

  TTableSourceOptions other;
  other.LoadSessionOptions(
      Write("SourceSchema=dbo\r\nSourceTable=src_five\r\nShowViews=1\r\nColumns=2\r\n"), "Load");
  // The older and newer keys load to equal options even though ShowViews is 7 in one file and 1 in
  // the other.
  EXPECT_TRUE(other.SameAs(loaded));
  other.SetSchema("sales");
  EXPECT_FALSE(other.SameAs(loaded));

  // A Columns entry that is not a number stops the load. The message names the key, its whole text
  // and the bad entry.
  EXPECT_NE(Message([&] {
              loaded.LoadSessionOptions(Write("Columns=1|x\r\n"), "Load");
            }).find("Session key \"Columns\" holds \"1|x\": \"x\" is not a column position"),
            std::string::npos);
}

TEST_F(SourceOptionsTest, ViewsAreOfferedWhenAsked) {
  side_.Exec("if object_id('src_five_view') is not null drop view src_five_view");
  side_.Exec("create view src_five_view as select a, c from src_five");
  TTableSourceOptions source;
  // A new table source already lists the tables of the default schema, without views. ShowViews
  // takes effect only after RebuildTableNames.
  EXPECT_EQ(source.SchemaOptions().Schema, "dbo") << "the dictionary's default schema";
  EXPECT_GE(source.SchemaOptions().TableNames.IndexOf("src_five"), 0);
  EXPECT_LT(source.SchemaOptions().TableNames.IndexOf("src_five_view"), 0);
  source.SchemaOptions().ShowViews = true;
  source.SchemaOptions().RebuildTableNames();
  EXPECT_GE(source.SchemaOptions().TableNames.IndexOf("src_five_view"), 0);
}

// Without a stored selection every column is converted; a stored selection
// is matched by its names, and one that the source no longer fits fails the
// item naming what is missing instead of converting all columns.
TEST_F(SourceOptionsTest, AStoredSelectionMustStillFitTheSource) {
  struct Case {
    const char* name;
    const char* keys;
    std::vector<std::string>
        columns;        // of the source table when the run starts; its row holds 1, 2, ...
    Rows rows;          // what the run reads, or
    const char* error;  // what the item fails with
  };
  // Traced: Columns=3|4 with names c|d over a table now holding a, c, d would be out of range by
  // position. The names find c and d at positions 1 and 2, which read 2 and 3. Without names,
  // Columns=1|5 over four columns fails.
  const Case cases[] = {
      {"no selection stored", "", {"a", "b"}, {{"1", "2"}}, nullptr},
      {"names stored, a column dropped before them",
       "Columns=3|4\r\nSelectedColumnNames=c|d\r\n",
       {"a", "c", "d"},
       {{"2", "3"}},
       nullptr},
      {"names stored, columns reordered",
       "Columns=1|2\r\nSelectedColumnNames=a|b\r\n",
       {"b", "a"},
       {{"2", "1"}},
       nullptr},
      {"names matched without regard to case",
       "Columns=1\r\nSelectedColumnNames=A\r\n",
       {"a", "b"},
       {{"1"}},
       nullptr},
      {"names stored, a selected column gone",
       "Columns=1|3|5\r\nSelectedColumnNames=a|c|e\r\n",
       {"a", "b", "c", "d"},
       {},
       "(DB: larkspan_test, Table: dbo.src_sel) does not have the selected column(s) \"e\""},
      {"names stored, two selected columns renamed",
       "Columns=1|2\r\nSelectedColumnNames=x|y\r\n",
       {"a", "b"},
       {},
       "does not have the selected column(s) \"x\", \"y\""},
      {"positions only, the last one gone",
       "Columns=1|5\r\n",
       {"a", "b", "c", "d"},
       {},
       "has 4 column(s), not the selected column position(s) 5"},
      {"positions only, still fitting", "Columns=2\r\n", {"a", "b"}, {{"2"}}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case rebuilds src_sel with the listed int columns and one row holding 1, 2, ... in
    // column order, so a value read tells which column it came from.
    side_.Exec("if object_id('src_sel') is not null drop table src_sel");
    std::string definition, values;
    for (std::size_t i = 0; i < c.columns.size(); ++i) {
      definition += (i ? ", " : "") + c.columns[i] + " int";
      values += (i ? ", " : "") + std::to_string(i + 1);
    }
    side_.Exec("create table src_sel (" + definition + ")");
    side_.Exec("insert into src_sel values (" + values + ")");
    TTableSourceOptions source;
    source.LoadSessionOptions(
        Write(std::string("SourceSchema=dbo\r\nSourceTable=src_sel\r\n") + c.keys), "Load");
    // Loading succeeded for these cases, and the mismatch shows only when PrepareConvert checks
    // the selection against the table.
    if (c.error) {
      const std::string message = Message([&] { source.PrepareConvert(); });
      EXPECT_NE(message.find(c.error), std::string::npos) << message;
      continue;
    }
    source.PrepareConvert();
    EXPECT_EQ(ReadAll(source.GetDataReader()), c.rows);
  }
}

TEST_F(SourceOptionsTest, SampleRowsKeepNullApartFromEmptyText) {
  side_.Exec("if object_id('src_samples') is not null drop table src_samples");
  side_.Exec("create table src_samples (n int, t nvarchar(10), d datetime)");
  std::string insert =
      "insert into src_samples values (1, NULL, NULL), (2, N'', '2020-03-05 14:07:09.003')";
  // Twelve rows in all, so the cap of ten sample rows is reached.
  for (int n = 3; n <= 12; ++n) insert += ", (" + std::to_string(n) + ", N'v', NULL)";
  side_.Exec(insert);
  TTableSourceOptions source;
  PointAt(source, "src_samples");
  source.Refresh();
  EXPECT_EQ(source.OriginColumnNames, (TStringList{"n", "t", "d"}));
  ASSERT_EQ(source.SampleRows.size(), 10u) << "at most ten rows";
  ASSERT_EQ(source.SampleNulls.size(), 10u);
  // NULL and empty text both show as empty strings in SampleRows. Only SampleNulls tells them
  // apart.
  EXPECT_EQ(source.SampleRows[0], (std::vector<std::string>{"1", "", ""}));
  EXPECT_EQ(source.SampleNulls[0], (std::vector<bool>{false, true, true}));
  // A datetime sample keeps its milliseconds in the text.
  EXPECT_EQ(source.SampleRows[1], (std::vector<std::string>{"2", "", "2020-03-05 14:07:09.003"}));
  EXPECT_EQ(source.SampleNulls[1], (std::vector<bool>{false, false, false}));
  EXPECT_EQ(source.SampleRows[9][0], "10");
  EXPECT_EQ(source.DataReader().GetRecordCount(), 0) << "the reader is closed again";

  // A source that no longer exists shows no columns and no rows.
  PointAt(source, "src_missing");
  source.Refresh();
  EXPECT_TRUE(source.OriginColumnNames.Empty());
  EXPECT_TRUE(source.SampleRows.empty());
}

TEST_F(SourceOptionsTest, DescriptionsNameTheSourceAndItsTypes) {
  TTableSourceOptions table;
  PointAt(table, "src_five");
  table.PrepareConvert();
  std::string text;
  table.GetSourceName(text);
  EXPECT_EQ(text, "DB: larkspan_test, Table: dbo.src_five");
  table.GetDescription(text);
  // The description lists the class and the source name, then each column's field type, then each
  // column's database type for a table.
  EXPECT_EQ(
      text,
      "DataConvertModel class TTableSourceOptions\r\nSource:DB: larkspan_test, Table: "
      "dbo.src_five\r\n"
      "Source Field Data "
      "Type:\r\na=ftInteger\r\nb=ftInteger\r\nc=ftWideString\r\nd=ftInteger\r\ne=ftInteger\r\n"
      "Source Field DB Type:\r\na=int\r\nb=int\r\nc=nvarchar(10)\r\nd=int\r\ne=int");
  // A schema of one blank counts as none, so the source name drops the schema prefix.
  table.SetSchema(" ");
  table.GetSourceName(text);
  EXPECT_EQ(text, "DB: larkspan_test, Table: src_five");
  table.GetItemName(text);
  EXPECT_EQ(text, "src_five");

  TQuerySourceOptions query;
  query.QueryOptions().Sql = "select a, c from src_five";
  query.PrepareConvert();
  query.GetDescription(text);
  // A query's description has no database type section.
  EXPECT_EQ(text,
            "DataConvertModel class TQuerySourceOptions\r\nSource:select a, c from src_five\r\n"
            "Source Field Data Type:\r\na=ftInteger\r\nc=ftWideString");
  query.GetItemName(text);
  EXPECT_EQ(text, "Data");
}

TEST_F(SourceOptionsTest, LongQueriesAreShortenedInTheirNameWithoutCuttingACharacter) {
  // A query of up to 84 characters is its own name. A longer one keeps 80 characters and gains "
  // ...". The euro rows show the limit counts characters, so no three-byte character is split.
  const std::pair<std::string, std::string> cases[] = {
      {std::string(84, 'q'), std::string(84, 'q')},
      {std::string(85, 'q'), std::string(80, 'q') + " ..."},
      {std::string(100, 'q'), std::string(80, 'q') + " ..."},
      {Euros(84), Euros(84)},
      {Euros(90), Euros(80) + " ..."},
  };
  TQuerySourceOptions query;
  std::string text;
  for (const auto& [sql, name] : cases) {
    query.QueryOptions().Sql = sql;
    query.GetSourceName(text);
    EXPECT_EQ(text, name) << sql.size() << " bytes";
  }
}

TEST_F(SourceOptionsTest, AQueryRunsWithoutItsLastSemicolonAndKeepsItsKeys) {
  TQuerySourceOptions query;
  EXPECT_EQ(query.DefaultDestName, "Data");
  EXPECT_EQ(query.OriginName, "Data");
  query.QueryOptions().Sql = "\r\n select a, c\r\nfrom src_five\r\norder by a desc;  ";
  // PrepareConvert trims blanks and line breaks at both ends and one final semicolon before
  // running the query.
  query.PrepareConvert();
  auto& reader = dynamic_cast<TDBReader&>(query.GetDataReader());
  EXPECT_EQ(reader.SQL, "select a, c\r\nfrom src_five\r\norder by a desc");
  EXPECT_EQ(reader.SourceKind, "Query");
  EXPECT_EQ(ReadAll(reader), (Rows{{"10", "thirty"}, {"1", "three"}}));

  const std::string file = folder_.File("q.ulq");
  query.SaveSessionOptions(file, "Load");
  EXPECT_EQ(Keys(file),
            (std::vector<std::string>{"Columns", "SelectedColumnNames", "MapColumns", "Sql"}));
  // The saved Sql key keeps the query exactly as it was typed, untrimmed and with its semicolon.
  EXPECT_EQ(Key(file, "Sql"), "{<br>} select a, c{<br>}from src_five{<br>}order by a desc;  ");
  EXPECT_EQ(Key(file, "Columns"), "1|2") << "the run selected every column";
  TQuerySourceOptions loaded;
  loaded.LoadSessionOptions(file, "Load");
  EXPECT_EQ(loaded.QueryOptions().Sql, query.QueryOptions().Sql);
  EXPECT_TRUE(loaded.SameAs(query));
}

// A query's whole result is read; a partial selection is a column window
// over it, in the order of the selection.
TEST_F(SourceOptionsTest, AQueryReadsThroughAColumnWindowOnlyForAPartialSelection) {
  TQuerySourceOptions query;
  query.QueryOptions().Sql = "select a, b, c from src_five order by a";
  query.PrepareConvert();
  // With no selection set, every column counts as selected, and the query's own reader is used
  // directly.
  EXPECT_TRUE(query.IsAllColumnsSelected());
  EXPECT_EQ(&query.GetDataReader(), &query.DataReader());

  query.ClearSelectedColumns();
  // The order in which columns are added sets the window's order, so rows come out as c, a.
  query.AddSelectedColumn(2, "c");
  query.AddSelectedColumn(0, "a");
  query.PrepareConvert();
  EXPECT_FALSE(query.IsAllColumnsSelected());
  TDataReader& window = query.GetDataReader();
  ASSERT_NE(dynamic_cast<TPartColumnDataReader*>(&window), nullptr);
  EXPECT_EQ(ReadAll(window), (Rows{{"three", "1"}, {"thirty", "10"}}));
  EXPECT_EQ(query.TableStruct().FieldNames, (TStringList{"a", "b", "c"}))
      << "a query's structure is whole";

  // Positions without names: every column once in source order is all of
  // them; the same count in another order is not.
  query.SelectedColumnNames.Clear();
  query.SelectedColumns = TStringList{"0", "1", "2"};
  EXPECT_TRUE(query.IsAllColumnsSelected());
  query.SelectedColumns = TStringList{"1", "0", "2"};
  EXPECT_FALSE(query.IsAllColumnsSelected());
  // The window follows positions 1, 0, 2 here even though all columns are present.
  EXPECT_EQ(ReadAll(query.GetDataReader()), (Rows{{"2", "1", "three"}, {"20", "10", "thirty"}}));
}

TEST_F(SourceOptionsTest, ColumnSelectionHelpers) {
  TTableSourceOptions source;
  PointAt(source, "src_five");
  source.Refresh();
  source.AddSelectedColumn(4, "e");
  source.AddSelectedColumn(1, "b");
  EXPECT_TRUE(source.IsColumnSelected(1));
  EXPECT_FALSE(source.IsColumnSelected(0));
  // SelectionIndexOf gives a source position's place within the selection. Position 1 was added
  // second, so the result is 1.
  EXPECT_EQ(source.SelectionIndexOf(1), 1);
  EXPECT_EQ(source.SelectedColumnCount(), 2);
  EXPECT_EQ(source.OriginColumnCount(), 5);
  EXPECT_EQ(source.GetSelectedColumnNames(), (TStringList{"e", "b"}));
  EXPECT_FALSE(source.IsAllColumnsSelected());
  // Origin names are matched ignoring case, and -1 means no match.
  EXPECT_EQ(source.IndexOfOriginColumn("C"), 2);
  EXPECT_EQ(source.IndexOfOriginColumn("zz"), -1);
  // Without MapColumns the selection is dropped, and with it the selection is kept.
  source.ClearSelectionUnlessMapped();
  EXPECT_EQ(source.SelectedColumnCount(), 0) << "not mapped";
  source.MapColumns = true;
  source.AddSelectedColumn(0, "a");
  source.ClearSelectionUnlessMapped();
  EXPECT_EQ(source.SelectedColumnCount(), 1);
  // Replaces the selection with every position in source order and the matching names.
  source.SelectAllColumns();
  EXPECT_EQ(source.SelectedColumns, (TStringList{"0", "1", "2", "3", "4"}));
  EXPECT_EQ(source.SelectedColumnNames, source.OriginColumnNames);
  EXPECT_TRUE(source.IsAllColumnsSelected());
}

}  // namespace
}  // namespace larkspan
