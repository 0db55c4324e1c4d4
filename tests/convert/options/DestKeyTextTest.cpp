/*
 * Each test either saves an options object into section "Load" of a file in a temp folder and
 * checks the keys written, or loads hand-written Load sections, and then compares objects with
 * SameAs. The fixture keeps two names: d.uld for hand-written input and saved.uld for what the
 * options save. Values that cannot be read fall back to a default, except an unknown write
 * strategy, which throws.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/ErrorMessage.h"
#include "common/LoadSectionFile.h"
#include "common/TempFolder.h"
#include "convert/options/UConvertMiscOptions.h"
#include "convert/options/UConvertRowsSelectOptions.h"
#include "convert/options/UDestBatchDBOptions.h"
#include "convert/options/UDestFieldsText.h"
#include "convert/options/UDestSetContainOptions.h"
#include "convert/options/UDestTableOptions.h"

// The session keys of the destination and run options that need no
// server: the write field list, load types, the error limit and the row
// window.
namespace larkspan {
namespace {

using test::Message;
using Fields = std::vector<TDestFieldText>;

class DestKeyTextTest : public ::testing::Test {
 protected:
  // Each call overwrites d.uld, so every case in a loop reads only its own body.
  std::string Write(const std::string& body) {
    return test::WriteLoadSection(folder_.File("d.uld"), body);
  }
  std::string File() const { return folder_.File("saved.uld"); }
  static std::string Key(const std::string& file, const std::string& key) {
    return test::LoadKey(file, key);
  }

  test::TempFolder folder_;
};

TEST_F(DestKeyTextTest, WriteFieldListsAsFilesHoldThem) {
  struct Case {
    const char* stored;
    Fields fields;
  };
  // A stored list holds records split by "|", each with up to four parts: name, column type, date
  // format and null text. The part separator may be ";", ",", "#" or "*", and surrounding spaces
  // are trimmed. So "a*int**x" gives name a, type int, no format and null text x, and any parts
  // after the fourth are dropped.
  const Case cases[] = {
      {"id;int;;|born;datetime;dd/mm/yyyy;N/A",
       {{"id", "int", "", ""}, {"born", "datetime", "dd/mm/yyyy", "N/A"}}},
      {"id,int,,|name,varchar(20),,", {{"id", "int", "", ""}, {"name", "varchar(20)", "", ""}}},
      {"a#int#yyyy#-|b#text##", {{"a", "int", "yyyy", "-"}, {"b", "text", "", ""}}},
      {"a*int**x", {{"a", "int", "", "x"}}},
      // ";" wins over the other separators, which then belong to the parts.
      {"a,b;decimal(18,2);;#", {{"a,b", "decimal(18,2)", "", "#"}}},
      // Three parts are name, column type and null text.
      {"a;int;NULL", {{"a", "int", "", "NULL"}}},
      {"a;int;yyyy;n;extra", {{"a", "int", "yyyy", "n"}}},
      {"  a;int;;  ", {{"a", "int", "", ""}}},
      // The marks of the escaped form mean nothing in the plain form.
      {"{<bar>};int;;", {{"{<bar>}", "int", "", ""}}},
      {"", {}},
      {"   ", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    EXPECT_EQ(DecodeDestFields(c.stored), c.fields);
  }
  // A record with two parts, a lone part, an empty record between bars and a bare bar all fail
  // with the same message.
  for (const char* malformed : {"a;int", "a|b", "a;int;;||b;int;;", "|"}) {
    EXPECT_EQ(Message([&] { DecodeDestFields(malformed); }),
              "TTableDestOptions.LoadFromFile, Parse Fields Error.")
        << malformed;
  }
}

// Names (and types, formats, null texts) holding the separators survive;
// lists without "|" and ";" keep the form files always had.
TEST_F(DestKeyTextTest, WriteFieldListsRoundTrip) {
  struct Case {
    const char* name;
    Fields fields;
    std::string stored;
  };
  // Text that begins with "|" is the escaped form, in which "|" and ";" inside a part are written
  // {<bar>} and {<semicolon>}, and the opener "{<" of a literal mark becomes "{<{>}". So the name
  // "{<bar>}" is written "{<{>}bar>}" once another field forces the escaped form, but stays as it
  // is when nothing does. Encoding always writes all four parts, with empty ones left blank.
  const Case cases[] = {
      {"plain",
       {{"id", "int", "", ""}, {"born", "datetime", "dd/mm/yyyy", "N/A"}},
       "id;int;;|born;datetime;dd/mm/yyyy;N/A"},
      {"comma, hash and star in names",
       {{"a,b", "", "", ""}, {"x#y*z", "int", "", "*"}},
       "a,b;;;|x#y*z;int;;*"},
      {"bar in a name", {{"a|b", "int", "", ""}, {"c", "int", "", ""}}, "|a{<bar>}b;int;;|c;int;;"},
      {"semicolon in a name", {{"a;b", "int", "", ""}}, "|a{<semicolon>}b;int;;"},
      {"the bar first", {{"|", "", "", ""}}, "|{<bar>};;;"},
      {"a column type of the table",
       {{"e", "enum('x;y','z|w')", "", ""}},
       "|e;enum('x{<semicolon>}y','z{<bar>}w');;"},
      {"null text and date format",
       {{"d", "date", "dd;mm", "N|A"}},
       "|d;date;dd{<semicolon>}mm;N{<bar>}A"},
      {"a mark's opener among escapes",
       {{"{<bar>}", "", "", ""}, {"a|b", "", "", ""}},
       "|{<{>}bar>};;;|a{<bar>}b;;;"},
      {"a mark's opener alone", {{"{<semicolon>}", "", "", ""}}, "{<semicolon>};;;"},
      {"empty name", {{"", "int", "", ""}}, ";int;;"},
      {"unicode", {{"Größe|€", "", "", ""}}, "|Größe{<bar>}€;;;"},
      {"none", {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(EncodeDestFields(c.fields), c.stored);
    EXPECT_EQ(DecodeDestFields(c.stored), c.fields);
  }
}

TEST_F(DestKeyTextTest, LoadTypesOfOneTable) {
  struct Case {
    const char* loadType;
    const char* stored;  // "<none>": no key
    bool updateKey;
  };
  // One table stores its load type as a number: Append 0, Replace 1, Update 2, Upsert 3, Struct
  // Only 4, and the empty type -1. UpdateKey is written only for Update and Upsert.
  const Case cases[] = {
      {"Append", "0", false},
      {"Replace", "1", false},
      {"Update", "2", true},
      {"Upsert", "3", true},
      // The empty load type inserts without emptying the table; it never
      // becomes "Replace".
      {"", "-1", false},
      {"Struct Only", "4", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.loadType);
    TDestTableOptions options;
    options.Table = "t";
    options.LoadType = c.loadType;
    options.UpdateKey = "ID";
    options.SaveSessionOptions(File(), "Load");
    EXPECT_EQ(options.LoadType, c.loadType) << "saving changes nothing";
    EXPECT_EQ(Key(File(), "LoadType"), c.stored);
    EXPECT_EQ(Key(File(), "UpdateKey"), c.updateKey ? "ID" : "<none>");
    TDestTableOptions loaded;
    loaded.LoadSessionOptions(File(), "Load");
    EXPECT_EQ(loaded.LoadType, c.loadType);
    EXPECT_EQ(loaded.UpdateKey, c.updateKey ? "ID" : "");
    // loaded has an empty UpdateKey while options has "ID", yet they compare equal because a key
    // that is not stored is left out of the comparison.
    EXPECT_TRUE(loaded.SameAs(options)) << "a key that is not stored is not compared";
    EXPECT_TRUE(options.SameAs(loaded));
    loaded.Table = "u";
    EXPECT_FALSE(loaded.SameAs(options));
    // Each case starts without a file and reads only what its own save wrote.
    std::filesystem::remove(File());
  }
}

TEST_F(DestKeyTextTest, LoadTypeNumbersOfFiles) {
  // The preset "Upsert" shows the difference: a missing or non-numeric key resets the type to
  // "Append", while an unknown number such as 7 leaves "Upsert" in place.
  const std::pair<const char*, const char*> cases[] = {
      {"LoadType=0\r\n", "Append"},
      {"LoadType=1\r\n", "Replace"},
      {"LoadType=2\r\n", "Update"},
      {"LoadType=3\r\n", "Upsert"},
      {"LoadType=4\r\n", "Struct Only"},
      {"LoadType=-1\r\n", ""},
      {"", "Append"},
      {"LoadType=x\r\n", "Append"},
      {"LoadType=7\r\n", "Upsert"},  // other numbers leave the load type as it was
  };
  for (const auto& [body, loadType] : cases) {
    TDestTableOptions loaded;
    loaded.LoadType = "Upsert";
    loaded.LoadSessionOptions(Write(body), "Load");
    EXPECT_EQ(loaded.LoadType, loadType) << body;
  }
  TDestTableOptions update;
  update.LoadSessionOptions(Write("LoadType=2\r\nUpdateKey=ID\r\n"), "Load");
  EXPECT_EQ(update.LoadType, "Update");
  EXPECT_EQ(update.UpdateKey, "ID");
  EXPECT_TRUE(TDestTableOptions().LoadType == "Append") << "a new destination appends";
}

TEST_F(DestKeyTextTest, TableKeysInOrderAndTheOlderTableKey) {
  TDestTableOptions options;
  options.Table = "orders";
  options.LoadType = "Upsert";
  options.UpdateKey = "ID";
  options.SqlFileName = "/tmp/o.sql";
  options.SqlFileEncoding = "UTF-8";
  options.SaveSessionOptions(File(), "Load");
  // The old field names are kept in the file: SqlFileName is stored as SaveToSqlFile and
  // SqlFileEncoding as SqlToSqlEncoding, in this order.
  EXPECT_EQ(test::LoadKeys(File()),
            (std::vector<std::string>{"DestTable", "LoadType", "UpdateKey", "SaveToSqlFile",
                                      "SqlToSqlEncoding"}));
  TDestTableOptions loaded;
  loaded.LoadSessionOptions(File(), "Load");
  EXPECT_TRUE(loaded.SameAs(options));
  // The unary plus turns each captureless lambda into a plain function pointer, giving the braced
  // list one element type. Each change alters one field of a fresh copy and must make SameAs fail,
  // including WriteStrategy, which is not stored at its default.
  for (auto change : {+[](TDestTableOptions& o) { o.UpdateKey = "KEY"; },
                      +[](TDestTableOptions& o) { o.SqlFileName = ""; },
                      +[](TDestTableOptions& o) { o.SqlFileEncoding = "UTF-16"; },
                      +[](TDestTableOptions& o) { o.LoadType = "Update"; },
                      +[](TDestTableOptions& o) { o.WriteStrategy = "bulk"; }}) {
    TDestTableOptions changed;
    changed.LoadSessionOptions(File(), "Load");
    change(changed);
    EXPECT_FALSE(changed.SameAs(options));
  }
  // DestTable wins over the older Table key, Table is used only when DestTable is empty, and with
  // neither key the table is empty.
  const std::pair<const char*, const char*> tables[] = {
      {"DestTable=orders\r\nTable=old\r\n", "orders"},
      {"DestTable=\r\nTable=old\r\n", "old"},
      {"", ""},
  };
  for (const auto& [body, table] : tables) {
    TDestTableOptions older;
    older.LoadSessionOptions(Write(body), "Load");
    EXPECT_EQ(older.Table, table) << body;
  }
}

// "WriteStrategy" is stored only when the session asks for a strategy, so
// files of sessions that leave the choice to the writer stay as they were.
TEST_F(DestKeyTextTest, WriteStrategy) {
  // "auto" writes no key; every other strategy is stored by name.
  const std::pair<const char*, const char*> saved[] = {
      {"auto", "<none>"},
      {"values_array", "values_array"},
      {"one_by_one", "one_by_one"},
      {"bulk", "bulk"},
  };
  for (const auto& [strategy, stored] : saved) {
    SCOPED_TRACE(strategy);
    TDestTableOptions options;
    options.Table = "t";
    options.WriteStrategy = strategy;
    options.SaveSessionOptions(File(), "Load");
    EXPECT_EQ(Key(File(), "WriteStrategy"), stored);
    TDestTableOptions loaded;
    loaded.LoadSessionOptions(File(), "Load");
    EXPECT_EQ(loaded.WriteStrategy, strategy);
    EXPECT_TRUE(loaded.SameAs(options));
    // Back to the writer's choice: the key goes.
    loaded.WriteStrategy = "auto";
    // Going back to "auto" makes the object differ from the saved one unless it was "auto"
    // already.
    EXPECT_EQ(loaded.SameAs(options), std::string(strategy) == "auto");
    loaded.SaveSessionOptions(File(), "Load");
    EXPECT_EQ(Key(File(), "WriteStrategy"), "<none>");
  }
  // Reading trims spaces and lowercases the value, and an empty or missing key gives "auto",
  // replacing the preset "one_by_one".
  const std::pair<const char*, const char*> read[] = {
      {"", "auto"},
      {"WriteStrategy=\r\n", "auto"},
      {"WriteStrategy= BULK \r\n", "bulk"},
      {"WriteStrategy=Values_Array\r\n", "values_array"},
  };
  for (const auto& [body, strategy] : read) {
    TDestTableOptions loaded;
    loaded.WriteStrategy = "one_by_one";
    loaded.LoadSessionOptions(Write(body), "Load");
    EXPECT_EQ(loaded.WriteStrategy, strategy) << body;
  }
  TDestTableOptions unknown;
  EXPECT_EQ(Message([&] { unknown.LoadSessionOptions(Write("WriteStrategy=fast\r\n"), "Load"); }),
            "Unknown write strategy \"fast\": use auto, values_array, one_by_one or bulk");
}

TEST_F(DestKeyTextTest, LoadTypeOfManyTables) {
  // Many tables read the numbers the other way round, 0 as Replace and 1 as Append. Names are kept
  // as written, another number stays as its own text such as "2", and a missing key gives an empty
  // type.
  const std::pair<const char*, const char*> cases[] = {
      {"LoadType=0\r\n", "Replace"},  // unlike one table
      {"LoadType=1\r\n", "Append"},
      {"LoadType=Struct Only\r\n", "Struct Only"},
      {"LoadType=Append\r\n", "Append"},
      {"LoadType=2\r\n", "2"},
      {"", ""},
  };
  for (const auto& [body, loadType] : cases) {
    TDestBatchDBOptions loaded;
    loaded.LoadSessionOptions(Write(body), "Load");
    EXPECT_EQ(loaded.LoadType, loadType) << body;
  }
  TDestBatchDBOptions options;
  options.LoadType = "Struct Only";
  options.SaveSessionOptions(File(), "Load");
  EXPECT_EQ(Key(File(), "LoadType"), "Struct Only");
  TDestBatchDBOptions loaded;
  loaded.LoadSessionOptions(File(), "Load");
  EXPECT_TRUE(loaded.SameAs(options));
  loaded.LoadType = "Replace";
  EXPECT_FALSE(loaded.SameAs(options));
  // Both slash kinds become underscores, so "dbo/orders\2024" becomes "dbo_orders_2024".
  EXPECT_EQ(TDestSetContainOptions::GetItemDestName("dbo/orders\\2024"), "dbo_orders_2024");
}

TEST_F(DestKeyTextTest, ErrorsToAllowAndLogFile) {
  EXPECT_EQ(TConvertMiscOptions().ErrorsToAllow, 0) << "a new object";
  // A new object allows 0 errors, but loading a file with the key missing or not a number gives
  // 50.
  const std::pair<const char*, int> cases[] = {{"", 50},
                                               {"ErrorsToAllow=0\r\n", 0},
                                               {"ErrorsToAllow=7\r\n", 7},
                                               {"ErrorsToAllow=x\r\n", 50}};
  for (const auto& [body, errors] : cases) {
    TConvertMiscOptions loaded;
    loaded.LoadSessionOptions(Write(body), "Load");
    EXPECT_EQ(loaded.ErrorsToAllow, errors) << body;
  }
  TConvertMiscOptions options;
  options.ErrorsToAllow = 3;
  options.LogFile = "/var/log/run log.txt";
  options.SaveSessionOptions(File(), "Load");
  EXPECT_EQ(test::LoadKeys(File()), (std::vector<std::string>{"ErrorsToAllow", "LogFile"}));
  EXPECT_EQ(Key(File(), "ErrorsToAllow"), "3");
  TConvertMiscOptions loaded;
  loaded.LoadSessionOptions(File(), "Load");
  EXPECT_TRUE(loaded.SameAs(options));
  loaded.LogFile = "other";
  EXPECT_FALSE(loaded.SameAs(options));

  struct Limit {
    int errorsToAllow;
    int errorCount;
    bool exceeded;
  };
  // The limit is passed only when the count is above a positive allowance: 51 of 50 and 2 of 1
  // exceed it, while 50 of 50 does not. An allowance of 0 or -1 never reports an excess.
  for (const Limit& limit : {Limit{50, 50, false}, Limit{50, 51, true}, Limit{0, 100000, false},
                             Limit{-1, 5, false}, Limit{1, 2, true}}) {
    options.ErrorsToAllow = limit.errorsToAllow;
    EXPECT_EQ(options.IsErrorLimitExceeded(limit.errorCount), limit.exceeded)
        << limit.errorsToAllow << " " << limit.errorCount;
  }
}

TEST_F(DestKeyTextTest, RowWindow) {
  TConvertRowsSelectOptions options;
  options.RowsType = "Part";
  options.RowsToLoad = 5;
  options.RowsToSkip = 10;
  options.SaveSessionOptions(File(), "Load");
  EXPECT_EQ(test::LoadKeys(File()),
            (std::vector<std::string>{"LoadRowsType", "LoadRows", "SkipRows"}));
  EXPECT_EQ(Key(File(), "LoadRows"), "5");
  TConvertRowsSelectOptions loaded;
  loaded.LoadSessionOptions(File(), "Load");
  EXPECT_TRUE(loaded.SameAs(options));
  loaded.RowsToSkip = 11;
  EXPECT_FALSE(loaded.SameAs(options));
  // An empty section leaves no row window: empty type, no rows to load and none to skip.
  TConvertRowsSelectOptions empty;
  empty.LoadSessionOptions(Write(""), "Load");
  EXPECT_EQ(empty.RowsType, "");
  EXPECT_EQ(empty.RowsToLoad, 0);
  EXPECT_EQ(empty.RowsToSkip, 0);

  struct Case {
    const char* rowsType;
    int skip;
    long long total;
    const char* message;
  };
  // CheckSkipRows checks only the "Part" type, in any letter case, and only against a known total.
  // A skip of 10 fails against 10 rows and passes against 11, a total of -1 always passes, and a
  // skip of 0 passes even against 0 rows. "All" and the empty type skip the check.
  const Case cases[] = {
      {"Part", 10, 10, "Error: Skip rows (10) >= Total rows (10)"},
      {"PART", 12, 11, "Error: Skip rows (12) >= Total rows (11)"},
      {"Part", 10, 11, "no error"},
      {"Part", 10, -1, "no error"},  // count unknown
      {"Part", 0, 0, "no error"},    // an empty source converts nothing
      {"All", 100, 5, "no error"},
      {"", 100, 5, "no error"},
  };
  for (const Case& c : cases) {
    TConvertRowsSelectOptions window;
    window.RowsType = c.rowsType;
    window.RowsToSkip = c.skip;
    EXPECT_EQ(Message([&] { window.CheckSkipRows(c.total); }), c.message)
        << c.rowsType << " " << c.skip << " " << c.total;
  }
}

}  // namespace
}  // namespace larkspan
