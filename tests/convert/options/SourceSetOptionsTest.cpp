/*
 * Covers the source side of each conversion kind. The session object factory builds a set options
 * object for a convert type. The set owns one source options object and, for the many-item kinds,
 * a schema choice listing the tables to convert. Tests save a set and check its key order, load it
 * into a fresh set and compare with SameAs, and select items to make one table the current source.
 * Loading and selecting refresh that source from the database, so column names are checked after
 * each, and the factory's error messages are checked word for word.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/ErrorMessage.h"
#include "common/FileBytes.h"
#include "common/LoadSectionFile.h"
#include "common/TempFolder.h"
#include "common/TestSourceSide.h"
#include "convert/options/U1ItemSourceSetOptions.h"
#include "convert/options/UNItemSourceSetOptions.h"
#include "convert/options/UQuerySourceOptions.h"
#include "convert/options/USchemaChoiceOptions.h"
#include "convert/options/UTableSourceOptions.h"
#include "convert/session/UVestmarSessionObjectFactory.h"
#include "core/URttiUtil.h"
#include "platform/IniFile.h"

// The source side of each session kind: the registry's creation roles, the
// one-item and many-item sets with their keys, loading and item selection.
namespace larkspan {
namespace {

using test::Message;

class SourceSetOptionsTest : public ::testing::Test {
 protected:
  // Builds the tables once for the whole suite. set_a exists in both dbo and sales with different
  // columns, so a test can tell which schema a load used.
  static void SetUpTestSuite() {
    test::TestSourceSide side;
    side.Exec("if schema_id('sales') is null exec('create schema sales')");
    for (const char* table : {"dbo.set_a", "dbo.set_b", "sales.set_a"}) {
      side.Exec(std::string("if object_id('") + table + "') is not null drop table " + table);
    }
    side.Exec("create table dbo.set_a (id int, name nvarchar(10))");
    side.Exec("insert into dbo.set_a values (1, N'a1')");
    side.Exec("create table dbo.set_b (id int, name nvarchar(10), extra int)");
    side.Exec("insert into dbo.set_b values (2, N'b2', 7)");
    side.Exec("create table sales.set_a (id int, region nvarchar(10))");
    side.Exec("insert into sales.set_a values (3, N'north')");
  }
  // Fills this test's registry with the roles that the factory calls and SetOf look up.
  void SetUp() override { registry_.Initialize(); }

  std::string Write(const std::string& body) { return test::WriteLoadSection(folder_.File("s.uls"), body); }
  static std::vector<std::string> Keys(const std::string& file) { return test::LoadKeys(file); }
  static std::string Key(const std::string& file, const std::string& key) { return test::LoadKey(file, key); }
  // Builds the convert type options for a name such as TableToTable and lets the registry pick the
  // set class for it.
  std::unique_ptr<TSourceSetOptions> SetOf(const char* convertType) const {
    return registry_.NewSourceSetOptions(*TConvertTypeOptions::CreateByConvertType(convertType));
  }
  // A reference dynamic_cast throws std::bad_cast on a set of another kind, so a wrong kind fails
  // the test at once.
  static TNItemSourceSetOptions& AsNItem(TSourceSetOptions& set) {
    return dynamic_cast<TNItemSourceSetOptions&>(set);
  }
  static TSchemaChoiceOptions& ChoiceOf(TSourceSetOptions& set) {
    return dynamic_cast<TSchemaChoiceOptions&>(AsNItem(set).ChoiceOptions());
  }
  static TTableSourceOptions& TableOf(TSourceSetOptions& set) {
    return dynamic_cast<TTableSourceOptions&>(set.SourceOptions());
  }

  test::TestSourceSide side_;
  test::TempFolder folder_;
  TVestmarSessionObjectFactory registry_;
};

TEST_F(SourceSetOptionsTest, TheRegistryMakesTheSourceSideOfEachKind) {
  struct Case {
    const char* convertType;
    const char* setClass;
    const char* sourceClass;
    const char* setType;
  };
  // TableSetToTable and TableSetToTableSet share both classes and differ only in SetType.
  const Case cases[] = {
      {"TableToTable", "T1ItemSourceSetOptions", "TTableSourceOptions", "SetType1To1"},
      {"QueryToTable", "T1ItemSourceSetOptions", "TQuerySourceOptions", "SetType1To1"},
      {"TableSetToTable", "TNItemSourceSetOptions", "TTableSourceOptions", "SetTypeNTo1"},
      {"TableSetToTableSet", "TNItemSourceSetOptions", "TTableSourceOptions", "SetTypeNToN"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.convertType);
    auto set = SetOf(c.convertType);
    EXPECT_EQ(set->ClassName(), c.setClass);
    EXPECT_EQ(set->SourceOptions().ClassName(), c.sourceClass);
    EXPECT_EQ(set->SourceOptions().SetType, c.setType);
    // SourceType follows the source class: Query for a query source and Table otherwise.
    EXPECT_EQ(set->SourceType(),
              std::string(c.sourceClass) == "TQuerySourceOptions" ? "Query" : "Table");
  }
  EXPECT_EQ(registry_.NewSourceOptions("Table_Origin")->ClassName(), "TTableSourceOptions");
  EXPECT_EQ(registry_.NewSourceOptions("Query_Origin")->ClassName(), "TQuerySourceOptions");
  EXPECT_EQ(registry_.NewSourceSetChoiceOptions("Table")->ClassName(), "TSchemaChoiceOptions");
  EXPECT_TRUE(TRttiUtil::IsRegistered("UTableSourceOptions.TTableSourceOptions"));

  // TableToTableSet has no source set. The message lists the convert type's fields, with
  // SourceStoreType empty.
  EXPECT_EQ(
      Message([&] { SetOf("TableToTableSet"); }),
      "TConvertSessionObjectFactory.NewSourceSetOptions Error ConvertTypeOptions: "
      "ConvertType: TableToTableSet, SourceType: Table, DestType: TableSet, SourceStoreType: ");
  EXPECT_EQ(Message([&] { registry_.NewSourceSetChoiceOptions("Query"); }),
            "TConvertSessionObjectFactory.GetSourceTypeClass Result Empty Error "
            "SourceType/ClassType: Query/SourceSetChoiceOptions");
  EXPECT_EQ(Message([&] { SetOf("CsvToTable"); }),
            "TConvertSessionObjectFactory.GetSourceTypeClass Result Empty Error "
            "SourceType/ClassType: Csv/SourceOptions");
  // A name registered for a role that belongs to a class of another base.
  registry_.AddSourceTypeClass("Odd", "SourceOptions", "SchemaChoiceOptions");
  EXPECT_EQ(Message([&] { registry_.NewSourceOptions("Odd"); }),
            "Cast Error: TObject to TSourceOptions, Real type: TSchemaChoiceOptions");
}

TEST_F(SourceSetOptionsTest, WithoutAPublishedSourceTheOptionsSaySo) {
  // With the global store cleared, constructing either source throws, and each class reports under
  // its own name.
  TDBGlobalStore::Set(nullptr, nullptr);
  EXPECT_EQ(Message([] { TTableSourceOptions source; }),
            "TSourceSchemaOptions: the source database is not set up");
  EXPECT_EQ(Message([] { TQuerySourceOptions source; }),
            "TQuerySourceOptions: the source database is not set up");
}

TEST_F(SourceSetOptionsTest, OneItemSetsStoreTheirSourceAndReadItBack) {
  auto set = SetOf("TableToTable");
  TTableSourceOptions& source = TableOf(*set);
  source.SetSchema("dbo");
  source.SetItemName("set_b");
  const std::string file = folder_.File("one.uld");
  // A one-item set writes only its source's keys, in the same order a table source writes them on
  // its own.
  set->SaveSessionOptions(file, "Load");
  EXPECT_EQ(Keys(file), (std::vector<std::string>{"Columns", "SelectedColumnNames", "MapColumns",
                                                  "SourceSchema", "ShowViews", "SourceTable"}));
  auto loaded = SetOf("TableToTable");
  loaded->LoadSessionOptions(file, "Load");
  EXPECT_TRUE(loaded->SameAs(*set));
  EXPECT_EQ(loaded->SourceOptions().OriginColumnNames, (TStringList{"id", "name", "extra"}))
      << "refreshed";
  EXPECT_EQ(loaded->GetItemCount(), 1);
  loaded->SelectItem(5);  // nothing to choose from
  std::string text;
  // A one-item set's description is its source's own name, schema included.
  loaded->GetSourceDescription(text);
  EXPECT_EQ(text, "DB: larkspan_test, Table: dbo.set_b");
  TableOf(*loaded).SetItemName("set_a");
  EXPECT_FALSE(loaded->SameAs(*set));
}

// The choice's keys come first, then the current source's; the keys both
// write hold the set's schema.
TEST_F(SourceSetOptionsTest, ManyItemSetsWriteTheChoiceThenTheSource) {
  auto set = SetOf("TableSetToTable");
  TSchemaChoiceOptions& choice = ChoiceOf(*set);
  choice.SchemaOptions().Schema = "sales";
  choice.SchemaOptions().ShowViews = true;
  choice.ItemsOptions().Items = TStringList{"set_a"};
  // Selecting item 0 makes sales.set_a the current source, so its table key is written after the
  // choice's keys.
  set->SelectItem(0);
  const std::string file = folder_.File("many.uls");
  set->SaveSessionOptions(file, "Load");
  EXPECT_EQ(Keys(file),
            (std::vector<std::string>{"SourceSchema", "ShowViews", "SelectedItems", "Columns",
                                      "SelectedColumnNames", "MapColumns", "SourceTable"}));
  EXPECT_EQ(Key(file, "SourceSchema"), "sales");
  EXPECT_EQ(Key(file, "ShowViews"), "1");
  EXPECT_EQ(Key(file, "SelectedItems"), "set_a");
  EXPECT_EQ(Key(file, "SourceTable"), "set_a");

  auto loaded = SetOf("TableSetToTable");
  loaded->LoadSessionOptions(file, "Load");
  EXPECT_TRUE(loaded->SameAs(*set));
  EXPECT_EQ(TableOf(*loaded).TableOptions().Table, "set_a");
  EXPECT_EQ(TableOf(*loaded).TableOptions().Schema, "sales");
  EXPECT_EQ(loaded->SourceOptions().OriginColumnNames, (TStringList{"id", "region"}))
      << "sales.set_a, refreshed";
  std::string text;
  loaded->GetSourceDescription(text);
  // A many-item set describes itself by its schema.
  EXPECT_EQ(text, "sales");
  ChoiceOf(*loaded).SchemaOptions().Schema.clear();
  loaded->GetSourceDescription(text);
  EXPECT_EQ(text, "larkspan_test") << "the database stands for an empty schema";
}

TEST_F(SourceSetOptionsTest, SelectingAnItemMakesItTheCurrentSource) {
  struct Case {
    const char* convertType;
    bool mapColumns;
    bool selectionKept;
  };
  const Case cases[] = {
      {"TableSetToTable", false, true},  // one selection serves every table
      {"TableSetToTableSet", false, false},
      {"TableSetToTableSet", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.convertType) + (c.mapColumns ? ", mapped" : ""));
    auto set = SetOf(c.convertType);
    ChoiceOf(*set).SchemaOptions().Schema = "dbo";
    ChoiceOf(*set).ItemsOptions().Items = TStringList{"set_a", "set_b"};
    EXPECT_EQ(set->GetItemCount(), 2);
    TSourceOptions& source = set->SourceOptions();
    source.MapColumns = c.mapColumns;
    source.AddSelectedColumn(0, "id");
    // Selecting item 1 points the source at set_b in the choice's schema and refreshes its
    // columns. A TableSetToTableSet set drops an unmapped selection when this happens.
    set->SelectItem(1);
    EXPECT_EQ(TableOf(*set).TableOptions().Table, "set_b");
    EXPECT_EQ(TableOf(*set).SchemaOptions().Schema, "dbo");
    EXPECT_EQ(source.DefaultDestName, "set_b");
    EXPECT_EQ(source.OriginColumnNames, (TStringList{"id", "name", "extra"}));
    EXPECT_EQ(source.SelectedColumnCount(), c.selectionKept ? 1 : 0);
    // Indexes are zero-based but the message counts from one, so index 2 is reported as table 3.
    EXPECT_EQ(Message([&] { set->SelectItem(2); }),
              "TSchemaChoiceOptions: there is no table 3 among the 2 table(s) chosen");
  }
}

TEST_F(SourceSetOptionsTest, LoadingAManyToManySetReadsTheSourceOnlyWhenItsColumnsWereMapped) {
  const std::string keys =
      "SourceSchema=dbo\r\nSelectedItems=set_b,set_a\r\nColumns=2\r\nSelectedColumnNames=name\r\n";
  // Without a MapColumns key, a many-to-many load drops the stored selection. When the key is
  // present, either value keeps it.
  const std::pair<std::string, int> cases[] = {
      {keys, 0},
      {keys + "MapColumns=1\r\n", 1},
      {keys + "MapColumns=0\r\n", 1},
  };
  for (const auto& [body, selected] : cases) {
    SCOPED_TRACE(body);
    auto set = SetOf("TableSetToTableSet");
    set->LoadSessionOptions(Write(body), "Load");
    EXPECT_EQ(set->SourceOptions().SelectedColumnCount(), selected);
    EXPECT_EQ(TableOf(*set).TableOptions().Table, "set_b") << "the first item is current";
    EXPECT_EQ(set->SourceOptions().OriginColumnNames.Count(), 3u);
  }
  // A many-to-one set keeps the stored selection with no MapColumns key at all.
  auto manyToOne = SetOf("TableSetToTable");
  manyToOne->LoadSessionOptions(Write(keys), "Load");
  EXPECT_EQ(manyToOne->SourceOptions().SelectedColumnCount(), 1);
}

TEST_F(SourceSetOptionsTest, ChosenItemsFromOlderKeysAndASetWithoutItems) {
  auto set = SetOf("TableSetToTable");
  // The older Schema and TableMaps keys still load, and only set_b has its flag set, so it alone
  // is chosen and becomes current.
  set->LoadSessionOptions(Write("Schema=dbo\r\nTableMaps=0;set_a|1;set_b\r\n"), "Load");
  EXPECT_EQ(ChoiceOf(*set).ItemsOptions().Items, (TStringList{"set_b"}));
  EXPECT_EQ(TableOf(*set).TableOptions().Table, "set_b");

  auto empty = SetOf("TableSetToTable");
  empty->LoadSessionOptions(Write("SourceSchema=dbo\r\nSelectedItems=\r\n"), "Load");
  EXPECT_EQ(empty->GetItemCount(), 0);
  // With no items there is no current source, and SelectItem fails even for index 0.
  EXPECT_FALSE(empty->SourceOptions().HasSource());
  EXPECT_EQ(Message([&] { empty->SelectItem(0); }),
            "TSchemaChoiceOptions: there is no table 1 among the 0 table(s) chosen");
}

}  // namespace
}  // namespace larkspan
