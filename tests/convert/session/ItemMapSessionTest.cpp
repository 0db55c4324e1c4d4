/*
 * Checks how conversion sessions set up each item from their item maps. A many-to-many table map
 * is saved to a session file and loaded back, and per-item configuration creates missing
 * destination tables and applies stored field maps. Further tests cover an item whose table cannot
 * be created, the first/last flags of a many-to-one run, and one-table sessions creating their
 * table. For each test, the fixture makes its own registry the global session object factory;
 * helpers read the target's information_schema to check columns and indexes. Tests call
 * ConfigOne(i) and then AfterConvertOne(i), which adds indexes that were held back and gathers
 * notes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/ErrorMessage.h"
#include "common/FileBytes.h"
#include "common/TempFolder.h"
#include "common/TestSourceSide.h"
#include "common/TestTargetSide.h"
#include "convert/options/UNItemSourceSetOptions.h"
#include "convert/options/UNToNItemMapOptions.h"
#include "convert/options/UQuerySourceOptions.h"
#include "convert/options/USchemaChoiceOptions.h"
#include "convert/options/USchemaContainOptions.h"
#include "convert/options/UNItemDestSetOptions.h"
#include "convert/options/UTableDestOptions.h"
#include "convert/options/UTableItemMapDestColumnOptions.h"
#include "convert/options/UTableSourceOptions.h"
#include "convert/session/UConvertGlobalStore.h"
#include "convert/session/UVestmarSessionObjectFactory.h"
#include "log/ULog.h"
#include "log/UMemoryLogAppender.h"
#include "platform/IniFile.h"
#include "platform/data/Query.h"
#include "schema/UDBTableStruct.h"
#include "schema/mssql/UMsSqlSchemaClassInit.h"
#include "schema/mysql/UMysqlSchemaClassInit.h"

// Sessions make each item current: the item maps of the four kinds on the
// stand-in source and MariaDB, with the destination tables they create.
namespace larkspan {

// gtest finds this through argument-dependent lookup in the type's namespace, so a failing
// comparison prints an entry as {checked, source, dest}.
inline void PrintTo(const TItemMapItem& item, std::ostream* os) {
  *os << "{" << item.Checked << ", " << item.SourceName << ", " << item.DestName << "}";
}

namespace {

using test::Message;

// Collects what the "Global" logger writes at a level and above while it lives.
class LogCapture {
 public:
  // The logger keeps the appender's address, so the destructor removes it before the member
  // appender is destroyed; capture covers only this object's lifetime.
  explicit LogCapture(TLogLevel level) {
    appender_.Level = level;
    TLog::GetGlobalLogger().AddAppender(&appender_);
  }
  ~LogCapture() { TLog::GetGlobalLogger().RemoveAppender(&appender_); }
  std::string Text() const { return appender_.GetText(); }

 private:
  TMemoryLogAppender appender_;
};

class ItemMapSessionTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    RegisterMsSqlSchemaClasses();
    RegisterMysqlSchemaClasses();
  }
  // The registry is filled before it becomes global; TearDown resets the global pointer so it
  // never outlives this fixture's registry.
  void SetUp() override {
    registry_.Initialize();
    TConvertGlobalStore::SetSessionObjectFactory(&registry_);
  }
  void TearDown() override { TConvertGlobalStore::SetSessionObjectFactory(nullptr); }

  std::string File(const std::string& name) const { return folders_.Root() + "/" + name; }
  void Source(const std::string& sql) { source_.Exec(sql); }
  void Target(const std::string& sql) { target_.Exec(sql); }
  // The table is dropped first so an earlier run's table can be remade with new columns. Brackets
  // let names containing a dot or separators work.
  void SourceTable(const std::string& name, const std::string& columns) {
    Source("if object_id('[" + name + "]') is not null drop table [" + name + "]");
    Source("create table [" + name + "] (" + columns + ")");
  }

  // name=value of the first two columns of each row.
  TStringList TargetPairs(const std::string& sql) {
    // Each row is stored through SetValue keyed by its first column; joined, this gives text such
    // as "id=int(11) key | name=varchar(20)".
    data::TQuery query(target_.Connection());
    query.SetSQL(sql);
    query.Open();
    TStringList pairs;
    for (; !query.Eof(); query.Next()) pairs.SetValue(query.Field(0).AsString(), query.Field(1).AsString());
    return pairs;
  }
  // column=type[ key] joined by " | ".
  std::string Columns(const std::string& table) {
    // COLUMN_KEY = 'PRI' adds " key", and rows come in ordinal order, so the text also checks
    // column order.
    return TargetPairs(
        "select COLUMN_NAME, concat(COLUMN_TYPE, if(COLUMN_KEY = 'PRI', ' key', '')) from "
        "information_schema.COLUMNS where TABLE_SCHEMA = database() and TABLE_NAME = '" + table +
        "' order by ORDINAL_POSITION").Join(" | ");
  }
  // index=columns joined by " | ".
  std::string Indexes(const std::string& table) {
    // group_concat lists an index's columns in index order, giving text such as "ix_name=name |
    // PRIMARY=id".
    return TargetPairs(
        "select INDEX_NAME, group_concat(COLUMN_NAME order by SEQ_IN_INDEX) from "
        "information_schema.STATISTICS where TABLE_SCHEMA = database() and TABLE_NAME = '" + table +
        "' group by INDEX_NAME order by INDEX_NAME").Join(" | ");
  }

  // A many-to-many session over the dbo tables `items`, into the test
  // database, with the given entries.
  std::unique_ptr<TConvertSession> NToNSession(const TStringList& items, const TItemMapItems& entries) {
    // The convert type decides which option classes the session holds. Each dynamic_cast to a
    // reference throws std::bad_cast if the type yields others.
    auto session = registry_.NewSession(TConvertTypeOptions::CreateByConvertType("TableSetToTableSet"));
    auto& sourceSet = dynamic_cast<TNItemSourceSetOptions&>(session->SourceSetOptions());
    auto& choice = dynamic_cast<TSchemaChoiceOptions&>(sourceSet.ChoiceOptions());
    choice.SchemaOptions().Schema = "dbo";
    choice.ItemsOptions().Items = items;
    auto& destSet = dynamic_cast<TNItemDestSetOptions&>(session->DestSetOptions());
    dynamic_cast<TSchemaContainOptions&>(destSet.ContainOptions()).SchemaOptions().Schema = target_.Database();
    ItemMap(*session).Items() = entries;
    return session;
  }
  // These casts reach the item map, its field maps and the table destination; each throws
  // std::bad_cast on another kind of session.
  static TNToNItemMapOptions& ItemMap(TConvertSession& session) {
    return dynamic_cast<TNToNItemMapOptions&>(session.ItemMapOptions());
  }
  static TStringList& FieldsMaps(TConvertSession& session) {
    return dynamic_cast<TTableItemMapDestColumnOptions&>(ItemMap(session).DestColumnOptions()).FieldsMaps;
  }
  static TTableDestOptions& Dest(TConvertSession& session) {
    return dynamic_cast<TTableDestOptions&>(session.DestSetOptions().DestOptions());
  }

  // Members are built in declaration order, so the isolated folders exist before the test sides
  // and the registry are made.
  test::IsolatedUserFolders folders_;
  test::TestSourceSide source_;
  test::TestTargetSide target_;
  TVestmarSessionObjectFactory registry_;
};

// A many-to-many session with every item map option set goes through its
// file and comes back equal.
TEST_F(ItemMapSessionTest, ManyToManyEntriesAndFieldMapsTravelWithTheSession) {
  SourceTable("im_orders", "id int, note nvarchar(10)");
  auto session = NToNSession({"im_orders", "im_items", "im;odd|name"},
                             {{true, "im_orders", "orders"},
                              {false, "im_tmp", "tmp"},
                              {true, "im_items", "To Be Created"},
                              {true, "im;odd|name", "x|y"}});
  session->SourceSetOptions().SelectItem(0);  // as loading does
  FieldsMaps(*session).SetValue("im_orders", "-1;id;order_id;;-1|0;note;;;0");
  FieldsMaps(*session).SetValue("im,odd", "-1;a,\"b\";c;;0");
  const std::string file = File("all.ula");
  session->SaveToFile(file);
  const TMyIniFile ini(file);
  // Each entry is saved as checked;source;dest after a '|', with true written -1 and false 0.
  // Separators inside names become tokens, so "im;odd|name" is saved as
  // "im{<semicolon>}odd{<bar>}name".
  EXPECT_EQ(ini.ReadString("Load", "TableMaps", ""),
            "|-1;im_orders;orders|0;im_tmp;tmp|-1;im_items;To Be Created|-1;im{<semicolon>}odd{<bar>}name;x{<bar>}y");
  // Each key=value pair follows a ','. Commas and quotes are tokenised, but the value's own ';'
  // and '|' stay as they are, being the field map's separators.
  EXPECT_EQ(ini.ReadString("Load", "FieldsMaps", ""),
            ",im_orders=-1;id;order_id;;-1|0;note;;;0,im{<comma>}odd=-1;a{<comma>}{<quote>}b{<quote>};c;;0");

  // The unchecked im_tmp entry is saved but does not come back, leaving three entries, which
  // GetItemCount also reports.
  auto loaded = registry_.LoadSession(file);
  EXPECT_EQ(ItemMap(*loaded).Items(), (TItemMapItems{{true, "im_orders", "orders"},
                                                     {true, "im_items", "To Be Created"},
                                                     {true, "im;odd|name", "x|y"}}));
  EXPECT_EQ(loaded->GetItemCount(), 3);
  EXPECT_EQ(FieldsMaps(*loaded), FieldsMaps(*session));
  ItemMap(*session).Items().erase(ItemMap(*session).Items().begin() + 1);  // unchecked: not kept
  // SameAs compares entries in order: the sessions match once the original drops its unchecked
  // entry, and swapping two loaded entries breaks the match.
  EXPECT_TRUE(loaded->SameAs(*session));
  std::swap(ItemMap(*loaded).Items()[0], ItemMap(*loaded).Items()[1]);
  EXPECT_FALSE(loaded->SameAs(*session)) << "only the order differs";

  // No checked entry: an empty "TableMaps", which loads as no entries.
  ItemMap(*session).Items().clear();
  session->SaveToFile(file);
  EXPECT_EQ(TMyIniFile(file).ReadString("Load", "TableMaps", "<none>"), "");
  auto empty = registry_.LoadSession(file);
  EXPECT_EQ(empty->GetItemCount(), 0);
  EXPECT_TRUE(empty->SameAs(*session));
}

// ConfigOne creates a "To Be Created" table from its source, with its
// columns and key (its other indexes after the rows), and stores the field
// map of the new table; an existing table gets its stored field map.
TEST_F(ItemMapSessionTest, ManyToManyItemsCreateMissingTablesAndApplyFieldMaps) {
  SourceTable("im_orders", "id int, note nvarchar(10), total int");
  // 16,000 varchar characters do not fit a utf8mb4 row: wide, b and c become text.
  SourceTable("im_items",
              "id int not null primary key, name nvarchar(20), wide nvarchar(4000), b varchar(8000), "
              "c varchar(4000)");
  Source("create index ix_name on im_items (name)");
  Source("create unique index ux_wide on im_items (wide)");
  Target("drop table if exists im_items");
  Target("drop table if exists im_orders_copy");
  Target("create table im_orders_copy (order_id int, sum int, note varchar(10))");
  // Entry 0 is unchecked, so ConfigOne counts checked entries only: 0 is im_orders, 1 is im_items,
  // and 2 is past them, hence the GetOriginIndex(2) error below.
  auto session = NToNSession({"im_orders", "im_items"}, {{false, "im_tmp", "tmp"},
                                                         {true, "im_orders", "im_orders_copy"},
                                                         {true, "im_items", "to be created"}});
  // A field whose first value is 0 is not written: note is dropped, so the destination writes
  // order_id and sum from the source's id and total. The -1 ending id's entry shows as
  // IsFieldFlagged(0).
  FieldsMaps(*session).SetValue("im_orders", "-1;id;order_id;;-1|0;note;;;0|-1;total;sum;;0");

  session->ConfigOne(0);
  EXPECT_EQ(session->GetCurrentItemName(), "im_orders");
  EXPECT_EQ(session->GetCurrentDestName(), "im_orders_copy");
  TTableDestOptions& dest = Dest(*session);
  EXPECT_EQ(dest.FieldNames(), (TStringList{"order_id", "sum"}));
  EXPECT_TRUE(dest.IsFieldFlagged(0));
  EXPECT_EQ(session->SourceSetOptions().SourceOptions().SelectedColumnNames, (TStringList{"id", "total"}));
  // A lone item both starts and finishes its writer.
  EXPECT_TRUE(dest.RunFlags.ItemConfigured);
  EXPECT_TRUE(dest.RunFlags.StartsWriter() && dest.RunFlags.FinishesWriter());
  session->AfterConvertOne(0);
  EXPECT_TRUE(session->TakeNotes().empty());

  // Warnings are captured from here on, so that the note about the index left out can be found in
  // the log.
  LogCapture warnings(TLogLevel::Warn);
  session->ConfigOne(1);
  EXPECT_EQ(session->GetCurrentDestName(), "im_items");
  // The new table takes the source's columns and key; only the primary key exists until
  // AfterConvertOne runs after the rows.
  EXPECT_EQ(Columns("im_items"), "id=int(11) key | name=varchar(20) | wide=text | b=text | c=text");
  EXPECT_EQ(Indexes("im_items"), "PRIMARY=id") << "indexes wait for the rows";
  EXPECT_EQ(dest.TableStruct().FieldNames, (TStringList{"id", "name", "wide", "b", "c"}));
  // A new table's field map keeps each column under its own name, all checked; the stored
  // im_orders map is left unchanged.
  EXPECT_EQ(FieldsMaps(*session).Value("im_items"),
            "-1;id;id;;0|-1;name;name;;0|-1;wide;wide;;0|-1;b;b;;0|-1;c;c;;0");
  EXPECT_EQ(FieldsMaps(*session).Value("im_orders"), "-1;id;order_id;;-1|0;note;;;0|-1;total;sum;;0");
  session->AfterConvertOne(1);
  // ix_name is added now, while ux_wide, over a column that became text, is not. Its note is
  // returned once by TakeNotes and also logged as a warning.
  EXPECT_EQ(Indexes("im_items"), "ix_name=name | PRIMARY=id");
  const std::vector<std::string> notes = session->TakeNotes();
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_NE(notes[0].find("ux_wide"), std::string::npos) << notes[0];
  EXPECT_NE(warnings.Text().find(notes[0]), std::string::npos) << warnings.Text();
  EXPECT_TRUE(session->TakeNotes().empty()) << "taken once";
  session->AfterConvertOne(1);  // nothing waits any more

  // The table exists now: the stored map applies, nothing is created.
  session->ConfigOne(1);
  // With the table present, the map no longer marks it as to be created, and the fields come from
  // the map stored by the previous ConfigOne.
  EXPECT_FALSE(dynamic_cast<TTableItemMapDestColumnOptions&>(ItemMap(*session).DestColumnOptions())
                   .TableToBeCreated());
  EXPECT_EQ(dest.FieldNames(), (TStringList{"id", "name", "wide", "b", "c"}));
  EXPECT_EQ(Message([&] { session->ConfigOne(2); }), "TNToNItemMapOptions.GetOriginIndex(2)");
  Target("drop table im_items");
}

// A "To Be Created" table is named after its whole source table name, so
// tables whose names differ after a full stop stay apart.
TEST_F(ItemMapSessionTest, NewTablesKeepTheWholeSourceName) {
  SourceTable("im_sales", "id int, amount int");
  SourceTable("im_sales.2023", "id int, region nvarchar(5)");
  // Backquotes make the dotted name one identifier; the existing im_sales keeps its own columns.
  Target("drop table if exists `im_sales.2023`");
  Target("drop table if exists im_sales");
  Target("create table im_sales (id int, amount int)");
  auto session = NToNSession({"im_sales", "im_sales.2023"},
                             {{true, "im_sales", "To Be Created"}, {true, "im_sales.2023", "To Be Created"}});
  session->ConfigOne(0);
  EXPECT_EQ(session->GetCurrentDestName(), "im_sales");
  session->ConfigOne(1);
  EXPECT_EQ(session->GetCurrentDestName(), "im_sales.2023");
  // The dotted table got its own columns and im_sales is unchanged, so the two items did not
  // resolve to one table.
  EXPECT_EQ(Columns("im_sales.2023"), "id=int(11) | region=varchar(5)");
  EXPECT_EQ(Columns("im_sales"), "id=int(11) | amount=int(11)");
  EXPECT_EQ(Dest(*session).TableStruct().FieldNames, (TStringList{"id", "region"}));
  Target("drop table `im_sales.2023`");
}

// A table that cannot be created is logged; the item then fails with the
// server's message and is never pointed at another table.
TEST_F(ItemMapSessionTest, AnItemWhoseTableCannotBeCreatedFailsCleanly) {
  // The name is "im_" plus 70 x's, 73 characters.
  const std::string longName = "im_" + std::string(70, 'x');  // longer than MariaDB takes
  SourceTable("im_orders", "id int");
  SourceTable(longName, "id int");
  Target("drop table if exists im_orders");
  Target("create table im_orders (id int)");
  auto session = NToNSession({"im_orders", longName},
                             {{true, "im_orders", "im_orders"}, {true, longName, "To Be Created"}});
  // Item 0 is configured first, so a fallback to the previous destination name would show below.
  session->ConfigOne(0);
  EXPECT_EQ(session->GetCurrentDestName(), "im_orders");
  LogCapture errors(TLogLevel::Error);
  // Creation failure is logged as an error; the exception carries the server's message from
  // reading the missing table.
  const std::string message = Message([&] { session->ConfigOne(1); });
  EXPECT_NE(message.find("Incorrect table name '" + longName + "'"), std::string::npos)
      << "the server's message when the table is read: " << message;
  EXPECT_NE(errors.Text().find("Cannot create destination table " + longName), std::string::npos)
      << errors.Text();
  EXPECT_EQ(session->GetCurrentDestName(), longName) << "not the previous item's table";
  // Message returns "no error" only when the call throws nothing, so PrepareConvert on the failed
  // item must throw.
  EXPECT_NE(Message([&] { Dest(*session).PrepareConvert(); }), "no error");
}

// Many tables into one: item 0 opens the writer, the last one closes it.
TEST_F(ItemMapSessionTest, ManyToOneMarksTheFirstAndTheLastItem) {
  for (const char* table : {"im_a", "im_b", "im_c"}) SourceTable(table, "id int");
  Target("drop table if exists im_all");
  Target("create table im_all (id int)");
  auto session = registry_.NewSession(TConvertTypeOptions::CreateByConvertType("TableSetToTable"));
  auto& sourceSet = dynamic_cast<TNItemSourceSetOptions&>(session->SourceSetOptions());
  auto& choice = dynamic_cast<TSchemaChoiceOptions&>(sourceSet.ChoiceOptions());
  choice.SchemaOptions().Schema = "dbo";
  choice.ItemsOptions().Items = {"im_a", "im_b", "im_c"};
  // One destination table is set once; every source item writes into im_all.
  Dest(*session).SetSchema(target_.Database());
  Dest(*session).TableOptions().Table = "im_all";
  ASSERT_EQ(session->GetItemCount(), 3);
  // Only item 0 is first and only item 2 is last, so item 0 starts the writer, item 2 finishes it,
  // and item 1 does neither.
  const std::vector<std::pair<bool, bool>> expected = {{true, false}, {false, false}, {false, true}};
  for (int i = 0; i < 3; ++i) {
    session->ConfigOne(i);
    const TDestRunFlags& flags = Dest(*session).RunFlags;
    EXPECT_TRUE(flags.ManyToOne && flags.ItemConfigured);
    EXPECT_EQ(flags.FirstItem, expected[static_cast<std::size_t>(i)].first) << i;
    EXPECT_EQ(flags.LastItem, expected[static_cast<std::size_t>(i)].second) << i;
    EXPECT_EQ(flags.StartsWriter(), i == 0);
    EXPECT_EQ(flags.FinishesWriter(), i == 2);
    EXPECT_EQ(session->GetCurrentItemName(), std::string("im_") + char('a' + i));
    // AfterConvertOne follows each ConfigOne as in a run.
    session->AfterConvertOne(i);
  }
}

// A one-table session whose destination table does not exist loads, and
// its run creates the table from the source first: from the source table
// (key and indexes carried over) or from the query's columns.
TEST_F(ItemMapSessionTest, OneTableSessionsCreateTheirMissingTable) {
  // The source key and ix_born show whether the created tables carry over a key and indexes.
  SourceTable("ot_src", "id int not null primary key, name nvarchar(20), born datetime");
  Source("create index ix_born on ot_src (born)");
  struct Case {
    const char* file;
    std::string keys;
    const char* table;
    std::string columns;
    TStringList writeFields;
    std::string indexes;
  };
  // Each case is a [Load] section with CRLF lines, and DestSchema is appended when the file is
  // written. k.uld names only id and born in DestFields, yet its created table still gets every
  // source column.
  const Case cases[] = {
      {"t.uld", "ConvertType=TableToTable\r\nSourceSchema=dbo\r\nSourceTable=ot_src\r\nDestTable=ot_table\r\n",
       "ot_table", "id=int(11) key | name=varchar(20) | born=datetime(3)", {"id", "name", "born"},
       "ix_born=born | PRIMARY=id"},
      {"k.uld",
       "ConvertType=TableToTable\r\nSourceSchema=dbo\r\nSourceTable=ot_src\r\nDestTable=ot_kept\r\n"
       "DestFields=id;int;;|born;datetime;yyyy-mm-dd;\r\n",
       "ot_kept", "id=int(11) key | name=varchar(20) | born=datetime(3)", {"id", "born"},
       "ix_born=born | PRIMARY=id"},
      {"q.ulq", "ConvertType=QueryToTable\r\nSql=select id, name from ot_src;\r\nDestTable=ot_query\r\n",
       // A query's columns are typed by their field data types (integer: bigint; texts: varchar(255)).
       "ot_query", "id=bigint(20) | name=varchar(255)", {"id", "name"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    Target(std::string("drop table if exists ") + c.table);
    const std::string file = File(c.file);
    test::WriteBytes(file, "[Load]\r\n" + c.keys + "DestSchema=" + target_.Database() + "\r\n");
    std::unique_ptr<TConvertSession> session;
    ASSERT_EQ(Message([&] { session = registry_.LoadSession(file); }), "no error");
    // Before ConfigOne the loaded session has no table structure, since the destination table does
    // not exist yet.
    EXPECT_TRUE(Dest(*session).TableStruct().AllFieldNames.Empty());
    session->ConfigOne(0);
    EXPECT_EQ(session->GetCurrentDestName(), c.table);
    EXPECT_EQ(Columns(c.table), c.columns);
    // Only k.uld keeps write fields from the file; the other cases leave FieldNames empty.
    if (std::string(c.file) == "k.uld") {
      EXPECT_EQ(Dest(*session).FieldNames(), c.writeFields) << "the loaded write fields stay";
    } else {
      EXPECT_TRUE(Dest(*session).FieldNames().Empty());
    }
    EXPECT_EQ(Dest(*session).TableStruct().FieldNames, c.writeFields);
    session->AfterConvertOne(0);
    // Indexes come after the rows; the query case has neither a key nor an index, so its list is
    // empty.
    EXPECT_EQ(Indexes(c.table), c.indexes);
    EXPECT_FALSE(IsModified(*session)) << "the table was created under the session's name";
    // PrepareConvert must succeed on the created table; a throw fails the test.
    Dest(*session).PrepareConvert();
    Target(std::string("drop table ") + c.table);
  }
}

}  // namespace
}  // namespace larkspan
