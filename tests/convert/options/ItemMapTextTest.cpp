/*
 * Tests the item map's session keys and the text helpers behind them, reading and writing .ula
 * files in a temporary folder without a server. TNToNItemMapOptions is built from table
 * source-column and dest-column options. Its items are checked/source/destination triples saved
 * under TableMaps, and the per-source field-map texts kept in the dest-column FieldsMaps are saved
 * under FieldsMaps. Loading keeps only checked entries, accepts older keys and the # separator,
 * and names the bad entry when it fails. The encode and decode helpers are checked on their own at
 * the end.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/ErrorMessage.h"
#include "common/FileBytes.h"
#include "common/TempFolder.h"
#include "convert/options/UItemMapTexts.h"
#include "convert/options/UNToNItemMapOptions.h"
#include "convert/options/UTableItemMapDestColumnOptions.h"
#include "convert/options/UTableItemMapSourceColumnOptions.h"
#include "platform/IniFile.h"

// The item map's one-line keys and its entries, without a server.
namespace larkspan {

// Printers so that failing expectations show items and lists readably.
inline void PrintTo(const TItemMapItem& item, std::ostream* os) {
  *os << "{" << item.Checked << ", " << item.SourceName << ", " << item.DestName << "}";
}
inline void PrintTo(const TStringList& list, std::ostream* os) { *os << "{" << list.Join(" | ") << "}"; }

namespace {

class ItemMapTextTest : public ::testing::Test {
 protected:
  // The [Load] header lets LoadSessionOptions(file, "Load") find the body; every call rewrites
  // s.ula.
  std::string Write(const std::string& body) {
    const std::string file = folder_.File("s.ula");
    test::WriteBytes(file, "[Load]\r\n" + body);
    return file;
  }
  static std::unique_ptr<TNToNItemMapOptions> NewItemMap() {
    return std::make_unique<TNToNItemMapOptions>(std::make_unique<TTableItemMapSourceColumnOptions>(),
                                                 std::make_unique<TTableItemMapDestColumnOptions>());
  }
  std::unique_ptr<TNToNItemMapOptions> Load(const std::string& body) {
    auto itemMap = NewItemMap();
    itemMap->LoadSessionOptions(Write(body), "Load");
    return itemMap;
  }
  // Reaches the per-source field-map texts. The reference dynamic_cast throws std::bad_cast if the
  // dest-column options are of another kind.
  static TStringList& FieldsMaps(TNToNItemMapOptions& itemMap) {
    return dynamic_cast<TTableItemMapDestColumnOptions&>(itemMap.DestColumnOptions()).FieldsMaps;
  }

  test::TempFolder folder_;
};

// The unchecked dbo.tmp pair in the first two cases is dropped on load, leaving these two.
const TItemMapItems kOrdersAndItems = {{true, "dbo.orders", "orders"}, {true, "dbo.items", "To Be Created"}};

TEST_F(ItemMapTextTest, TableMapsKeepTheCheckedEntriesInOrder) {
  struct Case {
    const char* name;
    std::string body;
    TItemMapItems items;
  };
  // TableMaps wins over SelectedItems, and an empty TableMaps gives no entries. Without TableMaps,
  // SelectedItems (commas, quotes allowed) gives checked items with no destination, and
  // SelectedTables and then Tables serve when SelectedItems is missing or empty. Two-part entries
  // leave the destination empty.
  const Case cases[] = {
      {"three pairs, one unchecked",
       "TableMaps=-1;dbo.orders;orders|0;dbo.tmp;tmp|-1;dbo.items;To Be Created\r\n", kOrdersAndItems},
      {"\"#\" for \";\"", "TableMaps=-1#dbo.orders#orders|0#dbo.tmp#tmp|-1#dbo.items#To Be Created\r\n",
       kOrdersAndItems},
      {"flags as words", "TableMaps=True;a;b|FALSE;c;d|1;e;f\r\n", {{true, "a", "b"}, {true, "e", "f"}}},
      {"two parts, the older form", "TableMaps=1;a|0;b\r\n", {{true, "a", ""}}},
      {"replaces the chosen items", "SelectedItems=x,y\r\nTableMaps=-1;a;b\r\n", {{true, "a", "b"}}},
      {"no key: the chosen items", "SelectedItems=x, \"y z\"\r\n", {{true, "x", ""}, {true, "y z", ""}}},
      {"older \"SelectedTables\"", "SelectedTables=t1,t2\r\nTables=t3\r\n", {{true, "t1", ""}, {true, "t2", ""}}},
      {"older \"Tables\"", "SelectedItems=\r\nTables=t3\r\n", {{true, "t3", ""}}},
      {"an empty value: no entries", "SelectedItems=x,y\r\nTableMaps=\r\n", {}},
      {"escaped names", "TableMaps=|-1;a{<semicolon>}b;c{<bar>}d|0;e;f\r\n", {{true, "a;b", "c|d"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto itemMap = Load(c.body);
    EXPECT_EQ(itemMap->Items(), c.items);
    EXPECT_EQ(itemMap->GetItemCount(), static_cast<int>(c.items.size()));
  }
}

TEST_F(ItemMapTextTest, ItemNumbersCountTheCheckedEntries) {
  auto itemMap = NewItemMap();
  // Item numbers skip unchecked pairs. Of three pairs with the middle one unchecked, item 1 maps
  // back to index 2 and item 2 does not exist.
  itemMap->Items() = {{true, "a", "x"}, {false, "b", "y"}, {true, "c", "z"}};
  EXPECT_EQ(itemMap->GetItemCount(), 2);
  EXPECT_EQ(itemMap->GetOriginIndex(0), 0);
  EXPECT_EQ(itemMap->GetOriginIndex(1), 2) << "item 1 is the pair written third";
  EXPECT_EQ(test::Message([&] { itemMap->GetOriginIndex(2); }), "TNToNItemMapOptions.GetOriginIndex(2)");
  // GetDestName indexes all pairs, checked or not, so 1 gives the unchecked pair's y.
  EXPECT_EQ(itemMap->DestColumnOptions().GetDestName(1), "y");
  EXPECT_EQ(itemMap->SourceColumnOptions().GetSourceNames(), (TStringList{"a", "b", "c"}));
  // Setting the source names replaces every pair with a checked one that has an empty destination.
  itemMap->SourceColumnOptions().SetSourceNames({"p", "q"});
  EXPECT_EQ(itemMap->Items(), (TItemMapItems{{true, "p", ""}, {true, "q", ""}}));
}

TEST_F(ItemMapTextTest, MalformedTableMapsFailNamingTheEntry) {
  // Entries are counted from 1 in the messages.
  const std::pair<const char*, const char*> cases[] = {
      {"TableMaps=-1;a;b|x;c;d\r\n", "\"TableMaps\" entry 2: 'x' is not a valid boolean value"},
      {"TableMaps=-1;a;b|-1\r\n", "\"TableMaps\" entry 2 \"-1\" is not flag;source;destination"},
  };
  for (const auto& [body, message] : cases) {
    auto itemMap = NewItemMap();
    EXPECT_EQ(test::Message([&] { itemMap->LoadSessionOptions(Write(body), "Load"); }), message);
  }
}

// The 1-to-1 and N-to-1 shapes write no keys, so the Load section stays empty, and fresh instances
// compare equal.
TEST_F(ItemMapTextTest, OtherShapesStoreNothingAndAreAlwaysEqual) {
  T1To1ItemMapOptions one;
  TNTo1ItemMapOptions many;
  const std::string file = Write("");
  one.SaveSessionOptions(file, "Load");
  many.SaveSessionOptions(file, "Load");
  EXPECT_TRUE(TMyIniFile(file).ReadSection("Load").empty());
  EXPECT_TRUE(one.SameAs(T1To1ItemMapOptions()));
  EXPECT_TRUE(many.SameAs(TNTo1ItemMapOptions()));
}

// Entries and field maps go through the file and compare equal; names that
// hold the separators come back whole, and plain names are written as
// older versions wrote them.
TEST_F(ItemMapTextTest, EntriesAndFieldMapsRoundTrip) {
  struct Case {
    const char* name;
    TItemMapItems items;
    std::vector<std::pair<std::string, std::string>> fieldsMaps;
    std::string tableMaps;  // as written
    std::string fieldsText;
  };
  // In the third case, | and ; force the escaped form, a name already holding {<bar>} has its
  // brace written as {<{>} so it reads back whole, and # , and " stay as they are. In FieldsMaps
  // the escaped form starts with a comma and escapes commas, quotes, = and #.
  const Case cases[] = {
      {"plain",
       {{true, "dbo.orders", "orders"}, {false, "dbo.tmp", "tmp"}, {true, "dbo.items", "To Be Created"}},
       {{"dbo.orders", "-1;id;id;;-1|0;notes;;;0|-1;born;birth_date;yyyy-mm-dd hh:mi;0"}},
       "-1;dbo.orders;orders|0;dbo.tmp;tmp|-1;dbo.items;To Be Created",
       "\"dbo.orders=-1;id;id;;-1|0;notes;;;0|-1;born;birth_date;yyyy-mm-dd hh:mi;0\""},
      {"no entries", {}, {}, "", ""},
      {"separators in table names",
       {{true, "a|b", "c;d"}, {true, "e#f", "g{<bar>}h"}, {true, "i,j", "k\"l"}},
       {},
       "|-1;a{<bar>}b;c{<semicolon>}d|-1;e#f;g{<{>}bar>}h|-1;i,j;k\"l",
       ""},
      {"separators in field maps",
       {{true, "s,1", "t"}},
       {{"s,1", "-1;a,b;\"q\";;0"}, {"x=y", "-1;c#d;c;;0"}},
       "-1;s,1;t",
       ",s{<comma>}1=-1;a{<comma>}b;{<quote>}q{<quote>};;0,x{<equals>}y=-1;c{<hash>}d;c;;0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto itemMap = NewItemMap();
    itemMap->Items() = c.items;
    for (const auto& [source, text] : c.fieldsMaps) FieldsMaps(*itemMap).SetValue(source, text);
    const std::string file = Write("");
    itemMap->SaveSessionOptions(file, "Load");
    const TMyIniFile ini(file);
    // Both keys are written every time, even when there are no entries.
    EXPECT_EQ(ini.ReadSection("Load"), (std::vector<std::string>{"TableMaps", "FieldsMaps"}));
    EXPECT_EQ(ini.ReadString("Load", "TableMaps", ""), c.tableMaps);
    EXPECT_EQ(ini.ReadString("Load", "FieldsMaps", ""), c.fieldsText);

    auto loaded = NewItemMap();
    loaded->LoadSessionOptions(file, "Load");
    // Saving keeps unchecked pairs, but loading drops them, so SameAs holds only when every pair
    // was checked.
    TItemMapItems checked;
    for (const TItemMapItem& item : c.items) {
      if (item.Checked) checked.push_back(item);
    }
    EXPECT_EQ(loaded->Items(), checked);
    EXPECT_EQ(FieldsMaps(*loaded), FieldsMaps(*itemMap));
    EXPECT_EQ(loaded->SameAs(*itemMap), checked.size() == c.items.size());
  }
}

TEST_F(ItemMapTextTest, SameAsComparesEntriesInOrderAndFieldMaps) {
  // SameAs compares entries in order, their checked flags, and the field maps.
  auto a = NewItemMap();
  auto b = NewItemMap();
  a->Items() = {{true, "x", "1"}, {true, "y", "2"}};
  b->Items() = {{true, "y", "2"}, {true, "x", "1"}};
  EXPECT_FALSE(a->SameAs(*b)) << "only the order differs";
  b->Items() = a->Items();
  EXPECT_TRUE(a->SameAs(*b));
  b->Items()[1].Checked = false;
  EXPECT_FALSE(a->SameAs(*b));
  b->Items() = a->Items();
  FieldsMaps(*b).SetValue("x", "-1;a;a;;0");
  EXPECT_FALSE(a->SameAs(*b));
}

// Older files: "FieldsMaps" read as they always were.
TEST_F(ItemMapTextTest, PlainFieldsMapsReadAsBefore) {
  // The older text is comma-separated name=map pairs, with quotes around a pair that holds a space
  // and # standing for ; inside a map.
  const std::pair<std::string, TStringList> cases[] = {
      {"a=-1;id;id;;0,\"b c=-1;x y;z;;0\"", {"a=-1;id;id;;0", "b c=-1;x y;z;;0"}},
      {"a=-1#id#id##0,b=0#n###0", {"a=-1;id;id;;0", "b=0;n;;;0"}},
      {"", {}},
  };
  for (const auto& [text, maps] : cases) EXPECT_EQ(DecodeFieldsMaps(text), maps) << text;
  EXPECT_EQ(EncodeFieldsMaps(cases[0].second), cases[0].first) << "written as older versions wrote it";
}

TEST_F(ItemMapTextTest, MapEntriesRoundTripThroughEitherForm) {
  // Entries are lists of parts of any length. The escaped form covers parts holding ; or |, or the
  // escape text itself, and the empty list encodes to nothing.
  const std::vector<std::vector<TMapEntry>> cases = {
      {{"-1", "id", "id", "", "0"}, {"0", "notes", "", "", "0"}},
      {{"-1", "a;b", "c|d", "{<bar>}", "0"}},
      {{"", "x"}, {"y"}},
      {{""}, {"a"}},  // plainly "|a", which reads as the escaped form
      {},
  };
  for (const auto& entries : cases) {
    const std::string text = EncodeMapEntries(entries);
    EXPECT_EQ(DecodeMapEntries(text, false), entries) << text;
  }
  EXPECT_EQ(EncodeMapEntries(cases[0]), "-1;id;id;;0|0;notes;;;0");
  // With true, # is read as the part separator; with false, -1#a#b stays a single part.
  EXPECT_EQ(DecodeMapEntries("-1#a#b", true), (std::vector<TMapEntry>{{"-1", "a", "b"}}));
  EXPECT_EQ(DecodeMapEntries("-1#a#b", false), (std::vector<TMapEntry>{{"-1#a#b"}}));
}

}  // namespace
}  // namespace larkspan
