/*
 * Tests how TTableDestOptions turns a schema, a table name, a load type and a write-field list
 * into a table structure read from the live MariaDB target, and how that structure reaches the
 * writer that PrepareConvert sets up. Every test starts from a freshly rebuilt two-row dest_people
 * table, so row counts and concatenated contents can be compared exactly after a run. Session
 * options go through temporary .uld files, which checks the key order and the field text as well
 * as round trips. Run drives the writer through PrepareConvert, BeforeWork,
 * BeginRecord/SetValue/Write for each row, and AfterWork. The run flags and the many-tables
 * TSchemaContainOptions are covered at the end.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/ErrorMessage.h"
#include "common/FileBytes.h"
#include "common/LoadSectionFile.h"
#include "common/TempFolder.h"
#include "common/TestTargetSide.h"
#include "convert/options/USchemaContainOptions.h"
#include "convert/options/UTableDestOptions.h"
#include "convert/write/UDBWriter.h"
#include "convert/write/UWriteEvents.h"
#include "platform/IniFile.h"
#include "platform/data/Query.h"
#include "schema/UDBTableStruct.h"

// Table destinations on MariaDB: the structure read from the table, the
// write fields with their date formats and null texts, the writer handed to
// the run, and the schema of the many-tables kind.
namespace larkspan {
namespace {

using test::Message;

// Keeps the message of every rejected row so Run can require that none failed; notes are ignored.
struct TFailedRows : TWriteEvents {
  void RowFailed(const TRowError& error) override { Messages.push_back(error.Message); }
  void Note(const std::string&) override {}
  std::vector<std::string> Messages;
};

class DestOptionsTest : public ::testing::Test {
 protected:
  // Rebuilding before each test fixes the starting rows at ids 1 and 2, which is what the expected
  // counts such as 3 after Append or 1 after Replace rely on.
  void SetUp() override { ResetTable(); }

  // dest_people with two rows.
  void ResetTable() {
    target_.Exec("drop table if exists dest_people");
    target_.Exec(
        "create table dest_people (id int primary key, name varchar(20), born datetime, note "
        "text)");
    // Row 1 has a null note and row 2 a null born, so each nullable column holds one null.
    target_.Exec(
        "insert into dest_people values (1, 'one', '2001-02-03 04:05:06', null), "
        "(2, 'two', null, 'n')");
  }

  // Every call writes to the same d.uld path, so a later Write replaces the file an earlier one
  // returned.
  std::string Write(const std::string& body) {
    return test::WriteLoadSection(folder_.File("d.uld"), body);
  }
  std::string File() const { return folder_.File("saved.uld"); }
  const std::string& Database() const { return target_.Database(); }

  // The name is passed as given, so callers can hand in padded names and check that the options
  // trim them.
  void PointAt(TTableDestOptions& options, const std::string& table) {
    options.SetSchema(Database());
    options.TableOptions().Table = table;
  }

  // Reads the first column of the first row as text; the checks compare counts and group_concat
  // results this way.
  std::string Scalar(const std::string& sql) {
    data::TQuery query(target_.Connection());
    query.SetSQL(sql);
    query.Open();
    const std::string value = query.Field(0).AsString();
    query.Close();
    return value;
  }

  // One run of the options' writer over the rows, as the run drives it.
  void Run(TTableDestOptions& options, const std::vector<std::vector<std::string>>& rows) {
    // PrepareConvert has to come first, because Writer() returns null until it has run.
    options.PrepareConvert();
    TDataWriter& writer = *options.Writer();
    // Rejected rows reach failed_ through RowFailed, and the check after AfterWork turns any of
    // them into a test failure.
    writer.SetWriteEvents(&failed_);
    writer.BeforeWork();
    for (const auto& row : rows) {
      writer.BeginRecord();
      // Values go by position: row[i] becomes write field i, so each row must follow the order of
      // the field list.
      for (std::size_t i = 0; i < row.size(); ++i)
        writer.SetValue(static_cast<int>(i), row[i], false);
      writer.Write();
    }
    writer.AfterWork();
    EXPECT_EQ(failed_.Messages, std::vector<std::string>{});
  }

  test::TestTargetSide target_;
  test::TempFolder folder_;
  TFailedRows failed_;
};

TEST_F(DestOptionsTest, RefreshReadsTheTableAndNarrowsItToTheWriteFields) {
  TTableDestOptions options;
  EXPECT_EQ(options.SchemaOptions().Schema, Database()) << "the target's default schema";
  // The padded name still resolves to dest_people, as TableName shows below, so the name is
  // trimmed before the lookup.
  PointAt(options, " dest_people ");
  options.TableOptions().LoadType = "Update";
  options.TableOptions().UpdateKey = "id";
  options.Refresh();
  const TDBTableStruct& structure = options.TableStruct();
  const TStringList all{"id", "name", "born", "note"};
  EXPECT_EQ(structure.AllFieldNames, all);
  EXPECT_EQ(structure.FieldNames, all) << "without write fields every column is written";
  EXPECT_EQ(structure.TableName, "dest_people");
  EXPECT_EQ(structure.Schema, Database());
  EXPECT_EQ(structure.LoadType, "Update");
  EXPECT_EQ(structure.UpdateKey, "id");
  EXPECT_EQ(structure.FieldDBTypes.Value("name"), "varchar(20)");
  EXPECT_TRUE(structure.IsDateTimeField("born"));

  // Each field is name;type;date format;null text, and fields are joined by |. Because the file
  // has no LoadType key, the load resets LoadType to Append and drops the Update set above.
  options.LoadSessionOptions(
      Write("DestTable=dest_people\r\nDestFields=id;int;;|born;datetime;dd/mm/yyyy;N/A\r\n"),
      "Load");
  ASSERT_EQ(options.FieldCount(), 2);
  EXPECT_EQ(options.GetFieldName(1), "born");
  EXPECT_EQ(options.GetFieldDateFormat(1), "dd/mm/yyyy");
  EXPECT_EQ(options.GetFieldNullValue(1), "N/A");
  EXPECT_EQ(options.GetFieldDateFormat(0), "");
  EXPECT_EQ(options.GetFieldNullValue(0), "");
  EXPECT_EQ(options.TableOptions().LoadType, "Append");
  // A second Refresh narrows FieldNames to the two write fields, while AllFieldNames still holds
  // all four columns.
  options.Refresh();
  EXPECT_EQ(structure.FieldNames, (TStringList{"id", "born"}));
  EXPECT_EQ(structure.AllFieldNames, all);
  EXPECT_EQ(structure.DateFormats.Value("born"), "dd/mm/yyyy");
  EXPECT_EQ(structure.NullTexts.Value("born"), "N/A");
  EXPECT_EQ(structure.LoadType, "Append");

  // A name of only spaces counts as no table, and the structure's load type falls back to Replace
  // even though the options still say Append.
  options.TableOptions().Table = "  ";
  options.Refresh();
  EXPECT_TRUE(structure.AllFieldNames.Empty()) << "no table, no structure";
  EXPECT_EQ(structure.LoadType, "Replace");

  // A table the run is to create: Refresh leaves the structure empty and
  // the write fields as they are; the run's RefreshTable fails naming it.
  options.TableOptions().Table = "dest_missing";
  options.ClearFields();
  options.AddField({"id", "", "", false});
  EXPECT_FALSE(options.TableExists());
  options.Refresh();
  EXPECT_TRUE(structure.AllFieldNames.Empty());
  EXPECT_EQ(options.FieldNames(), TStringList{"id"});
  // Message runs the call and returns what it threw. Both RefreshTable and PrepareConvert must
  // name the table that is not there.
  EXPECT_NE(Message([&] { options.RefreshTable(); }).find("dest_missing"), std::string::npos);
  EXPECT_NE(Message([&] { options.PrepareConvert(); }).find("dest_missing"), std::string::npos);
  options.TableOptions().Table = "dest_people";
  EXPECT_TRUE(options.TableExists());
  options.TableOptions().Table = "DEST_PEOPLE";
  EXPECT_FALSE(options.TableExists()) << "names compare exactly, as the server does";
}

TEST_F(DestOptionsTest, FieldsKeepDateFormatsOnlyForDateColumns) {
  TTableDestOptions options;
  PointAt(options, "dest_people");
  options.Refresh();
  options.AddField({"name", "dd/mm/yyyy", "", false});
  options.AddField({"born", "dd/mm/yyyy", "-", true});
  // An unnamed field matches no column, so its yyyy is dropped as well, but the field still counts
  // toward the three.
  options.AddField({"", "yyyy", "x", false});
  ASSERT_EQ(options.FieldCount(), 3);
  EXPECT_EQ(options.GetFieldDateFormat(0), "") << "a text column takes no date format";
  EXPECT_EQ(options.GetFieldDateFormat(1), "dd/mm/yyyy");
  EXPECT_EQ(options.GetFieldNullValue(1), "-");
  EXPECT_FALSE(options.IsFieldFlagged(0));
  EXPECT_TRUE(options.IsFieldFlagged(1));
  EXPECT_EQ(options.GetFieldDateFormat(2), "");
  // Index 3 is one past the last field and throws rather than returning an empty name.
  EXPECT_THROW(options.GetFieldName(3), std::out_of_range);

  options.ClearFields();
  EXPECT_EQ(options.FieldCount(), 0);
  EXPECT_TRUE(options.DateFormats().Empty());
  EXPECT_TRUE(options.NullTexts().Empty());
  // AddAllFields takes the columns of the refreshed structure in table order; only the datetime
  // column gets a date format, auto detect.
  options.AddAllFields();
  EXPECT_EQ(options.FieldNames(), (TStringList{"id", "name", "born", "note"}));
  EXPECT_EQ(options.DateFormats(), (TStringList{"born=auto detect"}));
}

TEST_F(DestOptionsTest, SavedFieldsCarryTheColumnTypesAndLoadBack) {
  TTableDestOptions options;
  PointAt(options, "dest_people");
  options.TableOptions().LoadType = "Update";
  options.TableOptions().UpdateKey = "id";
  options.Refresh();
  options.AddField({"id", "", "", false});
  options.AddField({"born", "yyyy-mm-dd", "N/A", false});
  // The keys come out in this fixed order; SaveToSqlFile and SqlToSqlEncoding are written even
  // though neither was set.
  options.SaveSessionOptions(File(), "Load");
  EXPECT_EQ(test::LoadKeys(File()),
            (std::vector<std::string>{"DestSchema", "DestTable", "LoadType", "UpdateKey",
                                      "SaveToSqlFile", "SqlToSqlEncoding", "DestFields"}));
  EXPECT_EQ(test::LoadKey(File(), "DestSchema"), Database());
  // Each saved field carries the column's server type from the refreshed structure, so the type of
  // id is read from FieldDBTypes instead of being written out here.
  EXPECT_EQ(
      test::LoadKey(File(), "DestFields"),
      "id;" + options.TableStruct().FieldDBTypes.Value("id") + ";;|born;datetime;yyyy-mm-dd;N/A");

  TTableDestOptions loaded;
  loaded.LoadSessionOptions(File(), "Load");
  // SameAs holds here and fails below after either a schema change or an added field.
  EXPECT_TRUE(loaded.SameAs(options));
  EXPECT_EQ(loaded.TableOptions().Schema, Database());
  loaded.SetSchema("other");
  EXPECT_FALSE(loaded.SameAs(options));
  loaded.SetSchema(Database());
  loaded.AddField({"name", "", "", false});
  EXPECT_FALSE(loaded.SameAs(options));
}

// Loading replaces the fields: a second load of the same file does not
// repeat them, and an empty or missing list loads as no fields.
TEST_F(DestOptionsTest, LoadingReplacesTheWriteFields) {
  TTableDestOptions options;
  const std::string file =
      Write("DestTable=dest_people\r\nDestFields=id;int;;|name;varchar(20);;x\r\n");
  options.LoadSessionOptions(file, "Load");
  // Loading the same file twice still leaves two fields, not four, because a load replaces the
  // list.
  options.LoadSessionOptions(file, "Load");
  EXPECT_EQ(options.FieldNames(), (TStringList{"id", "name"}));
  EXPECT_EQ(options.NullTexts(), (TStringList{"name=x"}));

  // Each case starts with a field named kept. An empty DestFields, a missing key and an empty
  // DestFields next to a Fields key all replace it; the last case takes field a from the
  // comma-separated Fields entry.
  const std::pair<const char*, TStringList> cases[] = {
      {"DestFields=\r\n", {}},
      {"", {}},
      {"DestFields=\r\nFields=a,int,,\r\n", {"a"}},
  };
  for (const auto& [body, names] : cases) {
    TTableDestOptions loaded;
    loaded.AddField({"kept", "", "", false});
    EXPECT_EQ(Message([&] { loaded.LoadSessionOptions(Write(body), "Load"); }), "no error") << body;
    EXPECT_EQ(loaded.FieldNames(), names) << body;
  }
  // Two parts instead of four is a parse error, and the two fields loaded earlier survive it.
  EXPECT_EQ(Message([&] { options.LoadSessionOptions(Write("DestFields=id;int\r\n"), "Load"); }),
            "TTableDestOptions.LoadFromFile, Parse Fields Error.");
  EXPECT_EQ(options.FieldNames(), (TStringList{"id", "name"}))
      << "a malformed list changes nothing";
}

// An empty load type inserts without emptying the table, and it still does
// after the session was saved and loaded.
TEST_F(DestOptionsTest, AnEmptyLoadTypeKeepsTheRowsOfTheTable) {
  struct Case {
    const char* loadType;
    const char* rowsAfter;
  };
  // Inserting id 3 into rows 1 and 2 leaves three rows, unless Replace first empties the table and
  // leaves one.
  for (const Case& c : {Case{"", "3"}, Case{"Append", "3"}, Case{"Replace", "1"}}) {
    SCOPED_TRACE(c.loadType);
    ResetTable();
    TTableDestOptions options;
    PointAt(options, "dest_people");
    options.TableOptions().LoadType = c.loadType;
    options.AddField({"id", "", "", false});
    options.AddField({"name", "", "", false});
    options.SaveSessionOptions(File(), "Load");
    TTableDestOptions loaded;
    loaded.LoadSessionOptions(File(), "Load");
    // The saved load type comes back unchanged, including the empty one, whereas a file with no
    // LoadType key loads as Append.
    EXPECT_EQ(loaded.TableOptions().LoadType, c.loadType);
    Run(loaded, {{"3", "three"}});
    EXPECT_EQ(Scalar("select count(*) from dest_people"), c.rowsAfter);
    EXPECT_EQ(Scalar("select name from dest_people where id = 3"), "three");
  }
}

// Each load type, saved and loaded with the session keys, then written
// through the destination's writer: rows id 2 (changed) and 3 (new) meet
// the table's rows 1 and 2.
TEST_F(DestOptionsTest, EachLoadTypeWritesAsItSays) {
  struct Case {
    const char* loadType;
    const char* tableAfter;  // id:name, ordered by id
  };
  // New rows 2:TWO and 3:three meet 1:one and 2:two. Replace keeps only what was written, Update
  // changes id 2 and drops 3, Upsert does both, and Struct Only writes nothing.
  const Case cases[] = {
      {"Append", "1:one|2:two|3:three"},  // the duplicate id 2 is skipped
      {"Replace", "2:TWO|3:three"},
      {"Update", "1:one|2:TWO"},
      {"Upsert", "1:one|2:TWO|3:three"},
      {"Struct Only", "1:one|2:two"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.loadType);
    ResetTable();
    TTableDestOptions options;
    PointAt(options, "dest_people");
    options.TableOptions().LoadType = c.loadType;
    options.TableOptions().UpdateKey = "id";
    options.AddField({"id", "", "", false});
    options.AddField({"name", "", "", false});
    options.SaveSessionOptions(File(), "Load");
    TTableDestOptions loaded;
    loaded.LoadSessionOptions(File(), "Load");
    ASSERT_EQ(loaded.TableOptions().LoadType, c.loadType);
    // Struct Only needs no write, so only PrepareConvert runs and the table must come out
    // unchanged.
    if (loaded.NeedWrite()) {
      Run(loaded, {{"2", "TWO"}, {"3", "three"}});
    } else {
      loaded.PrepareConvert();
    }
    // Ordering group_concat by id gives one string that can be compared whatever order the server
    // returns rows in.
    EXPECT_EQ(Scalar("select group_concat(concat(id, ':', name) order by id separator '|') "
                     "from dest_people"),
              c.tableAfter);
  }
}

TEST_F(DestOptionsTest, AnEmptyFieldListWritesEveryColumn) {
  target_.Exec("delete from dest_people");
  TTableDestOptions options;
  PointAt(options, "dest_people");
  // Four values in column order, because with no write fields the writer takes every column of the
  // table.
  Run(options, {{"5", "five", "2020-01-02 03:04:05", "a note"}});
  EXPECT_EQ(options.DBWriter().GetWriteFieldNames(), (TStringList{"id", "name", "born", "note"}));
  EXPECT_EQ(Scalar("select concat_ws('|', id, name, born, note) from dest_people"),
            "5|five|2020-01-02 03:04:05|a note");
}

TEST_F(DestOptionsTest, TheWriterTheTargetAndWhetherRowsAreWritten) {
  TTableDestOptions options;
  PointAt(options, " dest_people ");
  // There is no writer until PrepareConvert picks one.
  EXPECT_EQ(options.Writer(), nullptr);
  options.PrepareConvert();
  EXPECT_EQ(options.Writer(), &options.DBWriter());
  EXPECT_EQ(options.DBWriter().TableStruct(), &options.TableStruct());
  // The target text qualifies the trimmed table name with the schema. With a blank schema the
  // table part drops the prefix, while the DB part still names the database.
  EXPECT_EQ(options.GetTargetText(),
            "DB: " + Database() + ", Table: " + Database() + ".dest_people");
  EXPECT_EQ(options.GetDestTableName(), "dest_people");
  options.SetSchema(" ");
  EXPECT_EQ(options.GetTargetText(), "DB: " + Database() + ", Table: dest_people");

  // Every load type, the empty one included, needs a write; only Struct Only does not.
  for (const char* loadType : {"Append", "Replace", "Update", "Upsert", ""}) {
    options.TableOptions().LoadType = loadType;
    EXPECT_TRUE(options.NeedWrite()) << loadType;
  }
  options.TableOptions().LoadType = "Struct Only";
  EXPECT_FALSE(options.NeedWrite());
}

// With "SaveToSqlFile" the rows go into the script, the table is left alone.
TEST_F(DestOptionsTest, ASqlFileTakesTheRowsInsteadOfTheTable) {
  target_.Exec("delete from dest_people");
  TTableDestOptions options;
  PointAt(options, "dest_people");
  // A non-empty SqlFileName sends the rows to this script instead of the table.
  options.TableOptions().SqlFileName = folder_.File("out.sql");
  options.TableOptions().SqlFileEncoding = "UTF-8 + BOM";
  Run(options, {{"7", "seven", "2021-02-03 04:05:06", "n"}});
  EXPECT_EQ(options.Writer()->GetDescription(), "To File: " + folder_.File("out.sql"));
  EXPECT_EQ(Scalar("select count(*) from dest_people"), "0");
  const std::string script = test::ReadBytes(folder_.File("out.sql"));
  // The UTF-8 + BOM encoding puts the UTF-8 byte order mark EF BB BF first, followed by a SET
  // NAMES line and then the inserts.
  EXPECT_TRUE(script.starts_with("\xEF\xBB\xBFSET NAMES utf8mb4;\r\ninsert into ")) << script;
  EXPECT_NE(script.find("(7,'seven',"), std::string::npos) << script;

  // With the file name cleared, the next PrepareConvert hands out the table writer again.
  options.TableOptions().SqlFileName.clear();
  options.PrepareConvert();
  EXPECT_EQ(options.Writer(), &options.DBWriter());
}

TEST_F(DestOptionsTest, DescriptionListsTheWriteFieldsAndTheColumnTypes) {
  TTableDestOptions options;
  PointAt(options, "dest_people");
  options.AddField({"id", "", "", false});
  options.AddField({"born", "", "", false});
  options.Refresh();
  std::string text;
  // GetDescription fills text with a header, each write field with its field type, and then the
  // server type of every column, all separated by CRLF.
  options.GetDescription(text);
  const auto& types = options.TableStruct().FieldDBTypes;
  EXPECT_EQ(text,
            "DataConvertModel class TTableDestOptions\r\nDest Field Data Type:\r\n"
            "id=ftInteger\r\nborn=ftDateTime\r\nDest All Field DB Type:\r\n" +
                types.Join("\r\n"));
  // The list holds all four columns even though only two are write fields.
  EXPECT_EQ(types.Count(), 4u);
}

TEST_F(DestOptionsTest, RunFlagsSayWhichItemsOpenAndCloseTheWriter) {
  struct Case {
    bool manyToOne, first, last, starts, finishes;
  };
  // Without ManyToOne, each item opens and closes the writer. With it, only the first item opens
  // and only the last closes, and an item that is both does both.
  const Case cases[] = {
      {false, false, false, true, true},  {true, true, false, true, false},
      {true, false, false, false, false}, {true, false, true, false, true},
      {true, true, true, true, true},
  };
  for (const Case& c : cases) {
    TDestRunFlags flags;
    flags.ManyToOne = c.manyToOne;
    flags.FirstItem = c.first;
    flags.LastItem = c.last;
    EXPECT_EQ(flags.StartsWriter(), c.starts);
    EXPECT_EQ(flags.FinishesWriter(), c.finishes);
  }
  // A default-constructed options object has all four flags false.
  const TDestRunFlags fresh = TTableDestOptions().RunFlags;
  EXPECT_FALSE(fresh.ItemConfigured || fresh.ManyToOne || fresh.FirstItem || fresh.LastItem);
}

TEST_F(DestOptionsTest, ASchemaOfTablesConfiguresEachItem) {
  target_.Exec("drop table if exists dest_other");
  TSchemaContainOptions contain;
  EXPECT_EQ(contain.SchemaOptions().Schema, Database());
  EXPECT_GE(contain.TableNames().IndexOf("dest_people"), 0);
  // DEST_PEOPLE is also not to be created, unlike TableExists earlier, which compared names
  // exactly.
  EXPECT_FALSE(contain.IsTableToBeCreated("dest_people"));
  EXPECT_FALSE(contain.IsTableToBeCreated("DEST_PEOPLE"));
  EXPECT_TRUE(contain.IsTableToBeCreated("dest_other"));
  target_.Exec("create table dest_other (k int)");
  // The table list is read once, so a table created afterwards is still reported as to be created
  // until Refresh.
  EXPECT_TRUE(contain.IsTableToBeCreated("dest_other")) << "until refreshed";
  contain.Refresh();
  EXPECT_FALSE(contain.IsTableToBeCreated("dest_other"));

  contain.BatchOptions().LoadType = "Struct Only";
  contain.SaveSessionOptions(File(), "Load");
  // Only DestSchema and LoadType are saved for this kind.
  EXPECT_EQ(test::LoadKeys(File()), (std::vector<std::string>{"DestSchema", "LoadType"}));
  TSchemaContainOptions loaded;
  loaded.LoadSessionOptions(File(), "Load");
  EXPECT_TRUE(loaded.SameAs(contain));
  // A LoadType of 0 reads as Replace, which makes the loaded options differ from the Struct Only
  // ones.
  loaded.LoadSessionOptions(Write("DestSchema=" + Database() + "\r\nLoadType=0\r\n"), "Load");
  EXPECT_EQ(loaded.BatchOptions().LoadType, "Replace");
  EXPECT_FALSE(loaded.SameAs(contain));

  TTableDestOptions item;
  item.AddField({"id", "", "", false});
  // ConfigItem turns the item name dest/people into table dest_people, copies the schema and load
  // type, clears the added write field, and refreshes the structure, so all four columns are
  // written.
  contain.ConfigItem(item, "dest/people");
  EXPECT_EQ(item.TableOptions().Table, "dest_people");
  EXPECT_EQ(item.SchemaOptions().Schema, Database());
  EXPECT_EQ(item.TableOptions().Schema, Database());
  EXPECT_EQ(item.TableOptions().LoadType, "Struct Only");
  EXPECT_FALSE(item.NeedWrite());
  EXPECT_EQ(item.FieldCount(), 0) << "all fields are written";
  EXPECT_EQ(item.TableStruct().FieldNames, (TStringList{"id", "name", "born", "note"}));

  EXPECT_EQ(contain.GetSchema(), Database());
  contain.SchemaOptions().Schema.clear();
  EXPECT_EQ(contain.GetSchema(), Database()) << "the database when no schema is set";
}

}  // namespace
}  // namespace larkspan
