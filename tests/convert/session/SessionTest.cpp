/*
 * Tests that conversion sessions, made by a session object factory registered with the global
 * store, save to an INI-style file with a [Load] section and load back equal. SetUp initializes
 * the factory and registers it before each test, and TearDown unregisters it. The kind table pairs
 * each convert type with its extension, source and destination types, recent-list subkey and key
 * lists; joining those lists gives the key order of a first save. Several tests run SQL against
 * the source and target databases through the test side helpers, then check the saved keys,
 * reloaded models and recent lists.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <tuple>

#include "common/FileBytes.h"
#include "common/FileReplacements.h"
#include "common/TempFolder.h"
#include "common/TestSourceSide.h"
#include "common/TestTargetSide.h"
#include "convert/options/U1ItemDestSetOptions.h"
#include "convert/options/UConvertMiscOptions.h"
#include "convert/options/UConvertRowsSelectOptions.h"
#include "convert/options/UNItemDestSetOptions.h"
#include "convert/options/UNItemSourceSetOptions.h"
#include "convert/options/UNToNItemMapOptions.h"
#include "convert/options/UQuerySourceOptions.h"
#include "convert/options/USchemaChoiceOptions.h"
#include "convert/options/USchemaContainOptions.h"
#include "convert/options/USourceSetOptions.h"
#include "convert/options/UTableDestOptions.h"
#include "convert/options/UTableSourceOptions.h"
#include "convert/session/UConvertGlobalStore.h"
#include "convert/session/UVestmarSessionObjectFactory.h"
#include "core/UAppUtils.h"
#include "platform/IniFile.h"
#include "platform/MruList.h"
#include "schema/UDBTableStruct.h"

namespace larkspan {
namespace {

// Encodes UTF-16 text as little-endian bytes behind a byte order mark, for writing test files in
// that encoding. Each code unit gives its low byte, then its high byte, so u'é' (0x00E9) becomes
// E9 00. A surrogate pair is written as its two units in turn.
std::string Utf16Le(const std::u16string& text) {
  // The byte order mark comes first so a loader can tell this file from single-byte text.
  std::string bytes = "\xFF\xFE";
  for (char16_t unit : text) {
    bytes.push_back(static_cast<char>(unit & 0xFF));
    bytes.push_back(static_cast<char>(unit >> 8));
  }
  return bytes;
}

// Each test gets fresh isolated user folders, source and target sides, and a factory of its own.
class SessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Initialize runs before the factory is handed to the global store, and the tests then reach
    // it both directly through registry_ and through the store.
    registry_.Initialize();
    TConvertGlobalStore::SetSessionObjectFactory(&registry_);
  }
  // The store holds a pointer to this fixture's registry_, which dies with the fixture, so the
  // registration is cleared at the end of each test.
  void TearDown() override { TConvertGlobalStore::SetSessionObjectFactory(nullptr); }

  // Joins a name to the isolated root with "/"; for example, File("s.uld") gives Root() +
  // "/s.uld".
  std::string File(const std::string& name) const { return folders_.Root() + "/" + name; }

  test::IsolatedUserFolders folders_;
  test::TestSourceSide source_;
  test::TestTargetSide target_;
  TVestmarSessionObjectFactory registry_;
};

// Keys a table source writes, in save order.
const std::vector<std::string> kTableKeys = {"Columns",      "SelectedColumnNames", "MapColumns",
                                             "SourceSchema", "ShowViews",           "SourceTable"};
// A query source writes no schema or table keys; it writes "Sql" after the column keys.
const std::vector<std::string> kQueryKeys = {"Columns", "SelectedColumnNames", "MapColumns", "Sql"};
// A table set source writes its schema, view flag and chosen items before the same column keys as
// a single table.
const std::vector<std::string> kTableSetKeys = {
    "SourceSchema",        "ShowViews",  "SelectedItems", "Columns",
    "SelectedColumnNames", "MapColumns", "SourceTable"};

// The destination keys of one table; "UpdateKey" follows "LoadType" only
// for the load types that use it.
const std::vector<std::string> kDestTableKeys = {"DestSchema",    "DestTable",        "LoadType",
                                                 "SaveToSqlFile", "SqlToSqlEncoding", "DestFields"};
// The many-to-many kind's item map keys follow its destination keys.
const std::vector<std::string> kDestTableSetKeys = {"DestSchema", "LoadType", "TableMaps",
                                                    "FieldsMaps"};
// Rows selection and miscellaneous keys, which come last in every kind.
const std::vector<std::string> kRunKeys = {"LoadRowsType", "LoadRows", "SkipRows", "ErrorsToAllow",
                                           "LogFile"};
// The kind keys open every [Load] section.
const std::vector<std::string> kKindKeys = {"ConvertType", "SourceType", "DestType",
                                            "SourceStoreType"};

// Takes a by value so the caller's vector stays unchanged, and returns a followed by b.
std::vector<std::string> Concat(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// One row of the kind table, used both to build sessions and to predict what their files hold.
struct KindCase {
  const char* convertType;
  const char* extension;
  const char* sourceType;
  const char* destType;
  const char* mruKey;
  // The key lists are held by pointer so a test can tell the destination shape of a kind by
  // address, as the UpdateKey check below does.
  const std::vector<std::string>* sourceKeys;
  const std::vector<std::string>* destKeys;

  // Every key of a first save, in order.
  std::vector<std::string> Keys() const {
    // Order is kind, source, destination, run; for TableToTable that is 4 + 6 + 6 + 5 = 21 keys.
    return Concat(Concat(Concat(kKindKeys, *sourceKeys), *destKeys), kRunKeys);
  }
};

// The four kinds the factory can build; TableToTableSet is absent and fails below.
const KindCase kKinds[] = {
    {"TableToTable", ".uld", "Table", "Table", "TableSessions", &kTableKeys, &kDestTableKeys},
    {"QueryToTable", ".ulq", "Query", "Table", "QuerySessions", &kQueryKeys, &kDestTableKeys},
    {"TableSetToTable", ".uls", "TableSet", "Table", "SimilarTablesSessions", &kTableSetKeys,
     &kDestTableKeys},
    {"TableSetToTableSet", ".ula", "TableSet", "TableSet", "AllSessions", &kTableSetKeys,
     &kDestTableSetKeys},
};

TEST_F(SessionTest, EachKindSavesReloadsAndComparesEqual) {
  for (const auto& kind : kKinds) {
    SCOPED_TRACE(kind.convertType);
    // The session is built from kind options alone, so its source and destination types must be
    // derived from the convert type.
    auto session = registry_.NewSession(TConvertTypeOptions::CreateByConvertType(kind.convertType));
    EXPECT_EQ(session->ConvertTypeOptions().SourceType, kind.sourceType);
    EXPECT_EQ(session->ConvertTypeOptions().DestType, kind.destType);
    // DefaultExt is held without its dot.
    EXPECT_EQ("." + session->DefaultExt, kind.extension);
    EXPECT_TRUE(IsModified(*session)) << "never saved";

    const std::string file = File(std::string("s") + kind.extension);
    session->SaveToFile(file);
    EXPECT_FALSE(IsModified(*session));
    // ReadSection lists key names in file order, so this equality checks both which keys are
    // written and their order.
    EXPECT_EQ(TMyIniFile(file).ReadSection("Load"), kind.Keys());

    // Loading goes through the factory again, which must pick the kind from the file.
    auto loaded = registry_.LoadSession(file);
    EXPECT_TRUE(loaded->SameAs(*session));
    EXPECT_EQ(loaded->ConvertTypeOptions().ConvertType, kind.convertType);
    EXPECT_EQ(loaded->FileName, file);

    // A save puts the file at the front of the recent list under the kind's own subkey, and a
    // fresh TMruList reads that same list.
    TMruList mru;
    mru.SetSubKey(std::string("Software\\Tavorin\\Larkspan\\") + kind.mruKey);
    ASSERT_FALSE(mru.Items().empty());
    EXPECT_EQ(mru.Items().front(), file);
  }
}

// The value holds non-ASCII letters, '=', quotes, ';' and text shaped like a section header, each
// of which the INI writer must keep intact.
TEST_F(SessionTest, EveryValueRoundTripsKeyForKey) {
  auto session = registry_.NewSession(TConvertTypeOptions::CreateByConvertType("TableToTable"));
  session->ConvertTypeOptions().SourceStoreType = "Grüße = 'x' ; [Load]";
  const std::string file = File("values.uld");
  session->SaveToFile(file);
  auto loaded = registry_.LoadSession(file);
  EXPECT_EQ(loaded->ConvertTypeOptions().SourceStoreType, "Grüße = 'x' ; [Load]");
  EXPECT_TRUE(loaded->SameAs(*session));
  // Changing one field after loading makes the session differ both from the original and from its
  // own file.
  loaded->ConvertTypeOptions().SourceStoreType = "other";
  EXPECT_FALSE(loaded->SameAs(*session));
  EXPECT_TRUE(IsModified(*loaded));
}

// The file holds a key that no model knows, and a save must keep it.
TEST_F(SessionTest, SavingOverAFileKeepsTheOldOneInBakAndForeignKeys) {
  const std::string file = File("t.uld");
  const std::string old = "[Load]\r\nConvertType=TableToTable\r\nUnknownKey=kept\r\n";
  test::WriteBytes(file, old);
  auto session = registry_.LoadSession(file);
  EXPECT_FALSE(IsModified(*session)) << "keys no model reads do not count as changes";
  session->SaveToFile(file);
  // The first save copies the exact old bytes into the .bak file before replacing the file.
  EXPECT_EQ(test::ReadBytes(file + ".bak"), old);
  EXPECT_EQ(TMyIniFile(file).ReadString("Load", "UnknownKey", ""), "kept");
  // Nothing changed between the two saves, so the second backup equals the current file.
  session->SaveToFile(file);
  EXPECT_EQ(test::ReadBytes(file + ".bak"), test::ReadBytes(file)) << "the older copy is replaced";
}

// A save replaces the file once, whatever number of keys the models write,
// and a save that fails on the way leaves the file as it was.
TEST_F(SessionTest, ASaveIsOneAtomicReplacementOfTheFile) {
  const std::string file = File("once.uld");
  const std::string old = "[Load]\r\nConvertType=TableToTable\r\nUnknownKey=kept\r\n";
  test::WriteBytes(file, old);
  auto session = registry_.LoadSession(file);
  // Counts how often the file is replaced while this object watches it.
  test::FileReplacements replacements(file);
  session->SaveToFile(file);
  EXPECT_EQ(replacements.Count(), 1);
  // Keys already in the file keep their places (ConvertType, then UnknownKey), and the keys the
  // models add follow in model order.
  EXPECT_EQ(
      TMyIniFile(file).ReadSection("Load"),
      Concat(
          Concat(Concat({"ConvertType", "UnknownKey", "SourceType", "DestType", "SourceStoreType"},
                        kTableKeys),
                 kDestTableKeys),
          kRunKeys));

  const std::string saved = test::ReadBytes(file);
  // SourceType is changed too, so a partly written file would differ from the saved bytes.
  session->ConvertTypeOptions().SourceType = "Changed";
  session->ConvertTypeOptions().SourceStoreType = "cannot\nbe kept on one line";
  // A value with a line break cannot be stored on one INI line, so the save throws before the file
  // is touched.
  EXPECT_THROW(session->SaveToFile(file), std::invalid_argument);
  EXPECT_EQ(test::ReadBytes(file), saved);
  // A count of 0 after the throw shows that the failed save made no replacement.
  EXPECT_EQ(replacements.Count(), 0);
}

// The save prompt asks whether a session differs from its file; a file that
// was deleted, or lost the session's section, holds none of it.
TEST_F(SessionTest, ASessionWhoseFileLostItIsModified) {
  // Each case damages a freshly saved file in a different way.
  const std::pair<const char*, std::function<void(const std::string&)>> cases[] = {
      {"file deleted", [](const std::string& file) { std::filesystem::remove(file); }},
      {"section gone",
       [](const std::string& file) { test::WriteBytes(file, "[Other]\r\nA=1\r\n"); }},
  };
  // Both cases reuse the same name, and the save inside the loop recreates the file each time.
  for (const auto& [name, damage] : cases) {
    SCOPED_TRACE(name);
    const std::string file = File("lost.uld");
    auto session = registry_.NewSession(TConvertTypeOptions::CreateByConvertType("TableToTable"));
    session->SaveToFile(file);
    // ASSERT ends the whole test if the baseline is already wrong, since a later result would then
    // say nothing.
    ASSERT_FALSE(IsModified(*session));
    damage(file);
    // The session itself was not touched, so the change can only come from reading the file again.
    EXPECT_TRUE(IsModified(*session));
  }
}

TEST_F(SessionTest, WindowsFilesInUtf16AndWindows1252Load) {
  const std::string utf16 = File("w16.ula");
  // Written with a byte order mark and CRLF lines, as a Windows editor would save it.
  test::WriteBytes(utf16,
                   Utf16Le(u"[Load]\r\nConvertType=TableSetToTableSet\r\nSourceType=TableSet\r\n"
                           u"DestType=TableSet\r\nSourceStoreType=Größe\r\n"));
  auto a = registry_.LoadSession(utf16);
  EXPECT_EQ(a->ConvertTypeOptions().ConvertType, "TableSetToTableSet");
  EXPECT_EQ(a->ConvertTypeOptions().SourceStoreType, "Größe");

  // Bytes without a byte order mark, encoded in the single-byte Windows code page named by the
  // test; the loader must convert them to the UTF-8 text expected below.
  const std::string ansi = File("w1252.ulq");
  test::WriteBytes(ansi,
                   "[Load]\r\nConvertType=QueryToTable\r\nSourceStoreType=Gr\xF6\xDF"
                   "e \x80\r\n");
  auto b = registry_.LoadSession(ansi);
  // The file gives no SourceType, so it is derived from the convert type.
  EXPECT_EQ(b->ConvertTypeOptions().SourceType, "Query");
  EXPECT_EQ(b->ConvertTypeOptions().SourceStoreType, "Größe €");
}

TEST_F(SessionTest, KindComesFromTheExtensionWhenTheFileDoesNotSayIt) {
  const std::string file = File("q.ulq");
  // No ConvertType key, so only the .ulq extension can give the kind.
  test::WriteBytes(file, "[Load]\r\nSql=select 1\r\n");
  auto session = registry_.LoadSession(file);
  EXPECT_EQ(session->ConvertTypeOptions().ConvertType, "QueryToTable");
  EXPECT_EQ(session->ConvertTypeOptions().SourceType, "Query");

  const std::string noConvertType = File("n.uld");
  // The types alone do not name a kind here; the expected TableToTable agrees with both the
  // extension and the types.
  test::WriteBytes(noConvertType, "[Load]\r\nSourceType=Table\r\nDestType=Table\r\n");
  EXPECT_EQ(registry_.LoadSession(noConvertType)->ConvertTypeOptions().ConvertType, "TableToTable");
}

TEST_F(SessionTest, InvalidFilesFailNamingTheFileAndTheKeyOrLine) {
  struct BadCase {
    const char* name;
    std::string bytes;
    std::string expected;
  };
  // Each expected text is a fragment of the message, and the message must also contain the full
  // path.
  const BadCase cases[] = {
      {"no-section.uld", "[Other]\r\nConvertType=TableToTable\r\n", "has no section [Load]"},
      {"binary.uld",
       std::string("\x7F"
                   "ELF\0\0\x01[Load]",
                   12),
       "not an INI text file"},
      {"cut.uld", "[Load]\r\nConvertType=TableToTable\r\nSourceTa",
       "line 3 of section [Load] is not Key=Value"},
      {"kind.uld", "[Load]\r\nConvertType=TableToNowhere\r\n",
       "key \"ConvertType\" has an unknown value"},
      {"none.txt", "just text", "is not a session file"},
  };
  for (const auto& c : cases) {
    const std::string file = File(c.name);
    test::WriteBytes(file, c.bytes);
    // Only std::runtime_error is caught; an exception of another type escapes and fails the test.
    try {
      registry_.LoadSession(file);
      ADD_FAILURE() << c.name << " loaded";
    } catch (const std::runtime_error& e) {
      const std::string message = e.what();
      EXPECT_NE(message.find(file), std::string::npos) << message;
      EXPECT_NE(message.find(c.expected), std::string::npos) << message;
    }
  }
  // A file that does not exist also fails with a runtime_error.
  EXPECT_THROW(registry_.LoadSession(File("missing.uld")), std::runtime_error);
}

TEST_F(SessionTest, SectionDetectionAndFileRecognition) {
  const std::string file = File("inside.uld");
  // The only header here is [Other], yet "[Load]" inside a value is still detected.
  test::WriteBytes(file, "[Other]\r\nNote=see [Load] here\r\n");
  EXPECT_EQ(DetectSessionSection(file), "Load");
  test::WriteBytes(file, "[EXPORT]\r\n");
  // Detection returns the name in its own casing, "Export", rather than as written in the file.
  EXPECT_EQ(DetectSessionSection(file), "Export");
  test::WriteBytes(file, "nothing");
  EXPECT_EQ(DetectSessionSection(file), "");

  // The paths do not exist; the answer comes from the name, and the extension must match in
  // lowercase.
  EXPECT_TRUE(registry_.IsSessionFile("/x/a.uld"));
  EXPECT_FALSE(registry_.IsSessionFile("/x/a.ULD"));
  EXPECT_FALSE(registry_.IsSessionFile("/x/a.txt"));
  EXPECT_TRUE(IsSetType("TableSet"));
  EXPECT_EQ(GetSetItemType("TableSet"), "Table");
  // Set types name their items in plain words, such as "tables" for TableSet and "files" for
  // CsvSet.
  EXPECT_EQ(GetSetItemsWord("TableSet"), "tables");
  EXPECT_EQ(GetSetItemsWord("CsvSet"), "files");
}

TEST_F(SessionTest, KindOptionsAndShapes) {
  auto options = TConvertTypeOptions::CreateByConvertType("TableSetToTableSet");
  EXPECT_EQ(options->SourceType, "TableSet");
  EXPECT_EQ(options->DestType, "TableSet");
  EXPECT_TRUE(options->IsNToN());
  // A table set into one table is many-to-one, and a query into a table is one-to-one.
  EXPECT_TRUE(TConvertTypeOptions::CreateByConvertType("TableSetToTable")->IsNTo1());
  EXPECT_TRUE(TConvertTypeOptions::CreateByConvertType("QueryToTable")->Is1To1());
  try {
    // No source set options class exists for a single table into a table set, so building the
    // session throws.
    registry_.NewSession(TConvertTypeOptions::CreateByConvertType("TableToTableSet"));
    FAIL();
  } catch (const std::runtime_error& e) {
    // The message lists all four kind fields; SourceStoreType is empty, so the message ends after
    // its label.
    EXPECT_STREQ(
        e.what(),
        "TConvertSessionObjectFactory.NewSourceSetOptions Error ConvertTypeOptions: "
        "ConvertType: TableToTableSet, SourceType: Table, DestType: TableSet, SourceStoreType: ");
  }
}

TEST_F(SessionTest, TypeClassTables) {
  // The source type "Table_Origin" maps to the same class name as a plain table source.
  EXPECT_EQ(registry_.GetSourceTypeClass("Table_Origin", "SourceOptions"), "TableSourceOptions");
  // The qualified name joins "U" + name as the unit with "T" + name as the class:
  // "TableSourceOptions" gives "UTableSourceOptions.TTableSourceOptions".
  EXPECT_EQ(TConvertSessionObjectFactory::GetQualifiedClassName("TableSourceOptions"),
            "UTableSourceOptions.TTableSourceOptions");
  EXPECT_EQ(registry_.GetDestTypeClass("Table", "DestOptions"), "TableDestOptions");
  try {
    // A role with no entry in the table fails with "TryGetValue False".
    registry_.GetSourceTypeClass("Table", "NoRole");
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(),
                 "TConvertSessionObjectFactory.GetSourceTypeClass TryGetValue False Error "
                 "SourceType/ClassType: Table/NoRole");
  }
  try {
    // A known pair whose entry is empty fails with "Result Empty", so the two messages tell a
    // missing entry from a blank one.
    registry_.GetDestTypeClass("TableSet", "DestOptions");
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(),
                 "TConvertSessionObjectFactory.GetDestTypeClass Result Empty Error "
                 "DestType/ClassType: TableSet/DestOptions");
  }
  // An unknown setting gives an empty SectionName instead of throwing.
  EXPECT_EQ(registry_.GetSessionFileSetting("Nope").SectionName, "");
}

TEST_F(SessionTest, RecentListKeepsTenNewestFirst) {
  auto session = registry_.NewSession(TConvertTypeOptions::CreateByConvertType("TableToTable"));
  // Twelve saves of f0 to f11 leave the ten newest, f11 down to f2, with f3 at position 8.
  for (int i = 0; i < 12; ++i) session->SaveToFile(File("f" + std::to_string(i) + ".uld"));
  // Saving f3 again moves it to the front: f3, f11, f10 ... f4, f2. The list stays at ten, and f3
  // appears once.
  session->SaveToFile(File("f3.uld"));
  const auto items = session->MruList.Items();
  ASSERT_EQ(items.size(), 10u);
  EXPECT_EQ(items[0], File("f3.uld"));
  EXPECT_EQ(items[1], File("f11.uld"));
  EXPECT_EQ(std::count(items.begin(), items.end(), File("f3.uld")), 1);
}

TEST_F(SessionTest, TemplateCopyHoldsEveryKey) {
  auto session = registry_.NewSession(TConvertTypeOptions::CreateByConvertType("QueryToTable"));
  // A template copy is written to the app data folder as "recent" plus the kind's extension.
  session->SaveTemplateCopy();
  const std::string text = test::ReadBytes(GetAppDataFolder("Larkspan") + "recent.ulq");
  // Every key is written even when empty, booleans and counts are written as 0, and the text
  // begins with a blank line before the header.
  EXPECT_EQ(text,
            "\r\n[Load]\r\nConvertType=QueryToTable\r\nSourceType=Query\r\nDestType="
            "Table\r\nSourceStoreType=\r\n"
            "Columns=\r\nSelectedColumnNames=\r\nMapColumns=0\r\nSql=\r\n"
            "DestSchema=larkspan_test\r\nDestTable=\r\nLoadType=0\r\nSaveToSqlFile=\r\n"
            "SqlToSqlEncoding=\r\nDestFields=\r\n"
            "LoadRowsType=\r\nLoadRows=0\r\nSkipRows=0\r\nErrorsToAllow=0\r\nLogFile=\r\n");
}

// The source set options follow the kind options in the session and go
// through the session file with them.
TEST_F(SessionTest, SourceOptionsTravelWithTheSession) {
  // Dropping any leftover table first lets the test run again against the same database.
  source_.Exec("if object_id('session_src') is not null drop table session_src");
  source_.Exec("create table session_src (id int, name nvarchar(10))");
  source_.Exec("insert into session_src values (1, N'one')");

  auto single = registry_.NewSession(TConvertTypeOptions::CreateByConvertType("TableToTable"));
  // Every session holds six models, and the source set sits at index 1.
  ASSERT_EQ(single->Models().size(), 6u);
  EXPECT_EQ(single->Models()[1].get(), &single->SourceSetOptions());
  EXPECT_TRUE(single->IsEmpty()) << "no table named yet";
  // A reference dynamic_cast throws std::bad_cast if the factory made another class, which fails
  // the test.
  auto& table = dynamic_cast<TTableSourceOptions&>(single->SourceSetOptions().SourceOptions());
  table.SetSchema("dbo");
  table.SetItemName("session_src");
  table.MapColumns = true;
  // Selects the column "name" at index 1 of the table's columns.
  table.AddSelectedColumn(1, "name");
  EXPECT_FALSE(single->IsEmpty());
  EXPECT_EQ(single->GetItemCount(), 1);
  EXPECT_EQ(single->GetCurrentItemName(), "session_src");
  const std::string file = File("single.uld");
  single->SaveToFile(file);
  EXPECT_FALSE(IsModified(*single));
  auto loaded = registry_.LoadSession(file);
  EXPECT_TRUE(loaded->SameAs(*single));
  // Both columns of the live table are read on load, although only one was selected.
  EXPECT_EQ(loaded->SourceSetOptions().SourceOptions().OriginColumnNames,
            (TStringList{"id", "name"}));
  std::string text;
  loaded->GetDescription(text);
  EXPECT_TRUE(
      text.starts_with("From : DataConvertModel class TTableSourceOptions\r\n"
                       "Source:DB: larkspan_test, Table: dbo.session_src"))
      << text;
  // table still refers into single, so clearing its columns changes single away from its saved
  // file.
  table.ClearSelectedColumns();
  EXPECT_TRUE(IsModified(*single));

  auto set = registry_.NewSession(TConvertTypeOptions::CreateByConvertType("TableSetToTableSet"));
  EXPECT_TRUE(set->IsEmpty()) << "no tables chosen";
  auto& sourceSet = dynamic_cast<TNItemSourceSetOptions&>(set->SourceSetOptions());
  auto& choice = dynamic_cast<TSchemaChoiceOptions&>(sourceSet.ChoiceOptions());
  // The chosen items are set directly on the choice options; SelectItem(0) then picks the first.
  choice.ItemsOptions().Items = TStringList{"session_src", "other"};
  sourceSet.SelectItem(0);
  auto& itemMap = dynamic_cast<TNToNItemMapOptions&>(set->ItemMapOptions());
  // The count comes from the item map, which is still empty here.
  EXPECT_EQ(set->GetItemCount(), 0) << "the item map's checked entries are the items";
  // Giving the item map the two source names checks both entries, so the count becomes 2.
  itemMap.SourceColumnOptions().SetSourceNames(choice.ItemsOptions().Items);
  EXPECT_EQ(set->GetItemCount(), 2);
  const std::string setFile = File("set.ula");
  set->SaveToFile(setFile);
  EXPECT_FALSE(IsModified(*set));
  // Chosen items are saved comma-joined without spaces.
  EXPECT_EQ(TMyIniFile(setFile).ReadString("Load", "SelectedItems", ""), "session_src,other");
  // After loading, the current item is the first chosen one.
  EXPECT_EQ(registry_.LoadSession(setFile)->GetCurrentItemName(), "session_src");
}

// Files of older versions name the source with older keys; a save writes
// the current keys beside them, and the saved file reads back the same.
TEST_F(SessionTest, OlderSourceKeysLoadAndAreSavedUnderTheCurrentOnes) {
  source_.Exec("if object_id('session_old') is not null drop table session_old");
  source_.Exec("create table session_old (id int, name nvarchar(10))");
  // The older "Table" names the destination too.
  target_.Exec("drop table if exists session_old");
  target_.Exec("create table session_old (id int, name varchar(10))");
  // The destination schema lets the older "Table" key find its destination table.
  const std::string destSchema = "DestSchema=" + target_.Database() + "\r\n";
  struct Case {
    const char* file;
    std::string oldKeys;
    std::vector<std::pair<std::string, std::string>> saved;
  };
  // The older keys Schema, Table and Tables map to SourceSchema, SourceTable and SelectedItems. In
  // the last case, TableMaps entries are split by '|' and their fields by ';'; the entry marked 1
  // is chosen and the one marked 0 is not.
  const Case cases[] = {
      {"old.uld",
       "ConvertType=TableToTable\r\nSchema=dbo\r\nTable=session_old\r\nColumns=2\r\n" + destSchema,
       {{"SourceSchema", "dbo"},
        {"SourceTable", "session_old"},
        {"Columns", "2"},
        {"SelectedColumnNames", ""},
        {"DestTable", "session_old"}}},
      {"old.ulq",
       "ConvertType=QueryToTable\r\nSql=select id,{<br>}name from session_old\r\n",
       {{"Sql", "select id,{<br>}name from session_old"}, {"MapColumns", "0"}}},
      {"old.uls",
       "ConvertType=TableSetToTable\r\nSchema=dbo\r\nTables=session_old, x\r\n",
       {{"SourceSchema", "dbo"},
        {"SelectedItems", "session_old,x"},
        {"SourceTable", "session_old"}}},
      {"old.ula",
       "ConvertType=TableSetToTableSet\r\nTableMaps=1;session_old|0;x\r\n",
       {{"SourceSchema", ""}, {"SelectedItems", "session_old"}, {"SourceTable", "session_old"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string file = File(c.file);
    test::WriteBytes(file, "[Load]\r\n" + c.oldKeys);
    auto session = registry_.LoadSession(file);
    // Whatever the older keys, the current item resolves to session_old and its columns are read
    // from the source.
    EXPECT_EQ(session->SourceSetOptions().SourceOptions().OriginColumnNames,
              (TStringList{"id", "name"}));
    session->SaveToFile(file);
    const TMyIniFile ini(file);
    for (const auto& [key, value] : c.saved)
      EXPECT_EQ(ini.ReadString("Load", key, "<none>"), value) << key;
    // A reload of the rewritten file must equal the session that wrote it.
    EXPECT_TRUE(registry_.LoadSession(file)->SameAs(*session));
  }
}

// The destination side and the item map of each kind come from the
// registry, and join the session after the source side, followed by the
// rows selection and the miscellaneous options.
TEST_F(SessionTest, TheRegistryMakesTheDestinationSideOfEachKind) {
  // The expected destination set and item map class for each kind.
  const std::tuple<const char*, const char*, const char*> sets[] = {
      {"TableToTable", "T1ItemDestSetOptions", "T1To1ItemMapOptions"},
      {"QueryToTable", "T1ItemDestSetOptions", "T1To1ItemMapOptions"},
      {"TableSetToTable", "T1ItemDestSetOptions", "TNTo1ItemMapOptions"},
      {"TableSetToTableSet", "TNItemDestSetOptions", "TNToNItemMapOptions"},
  };
  for (const auto& [convertType, setClass, itemMapClass] : sets) {
    SCOPED_TRACE(convertType);
    auto session = registry_.NewSession(TConvertTypeOptions::CreateByConvertType(convertType));
    const auto& models = session->Models();
    ASSERT_EQ(models.size(), 6u);
    EXPECT_EQ(models[2].get(), &session->DestSetOptions());
    EXPECT_EQ(models[3].get(), &session->ItemMapOptions());
    EXPECT_EQ(models[4].get(), &session->RowsSelectOptions());
    EXPECT_EQ(models[5].get(), &session->MiscOptions());
    EXPECT_EQ(session->DestSetOptions().ClassName(), setClass);
    EXPECT_EQ(session->ItemMapOptions().ClassName(), itemMapClass);
    // Even the table-set destination reports "Table": its options describe a single table.
    EXPECT_EQ(session->DestSetOptions().DestType(), "Table");
    EXPECT_EQ(session->DestSetOptions().DestOptions().ClassName(), "TTableDestOptions");
    // No destination table is named in a new session.
    EXPECT_EQ(session->GetCurrentDestName(), "");
  }
  // The contain options for a Table destination come from the same class table, under the role
  // "DestSetContainOptions".
  EXPECT_EQ(registry_.NewDestSetContainOptions("Table")->ClassName(), "TSchemaContainOptions");
  EXPECT_EQ(TConvertSessionObjectFactory::GetQualifiedClassName(
                registry_.GetDestTypeClass("Table", "DestSetContainOptions")),
            "USchemaContainOptions.TSchemaContainOptions");
  try {
    // NewDestOptions looks up the "DestOptions" role, so it fails with the same message as the
    // direct lookup above.
    registry_.NewDestOptions("TableSet");
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(),
                 "TConvertSessionObjectFactory.GetDestTypeClass Result Empty Error "
                 "DestType/ClassType: TableSet/DestOptions");
  }
  try {
    // A destination set for a TableSet destination fed by a single table has no class, and the
    // message lists the kind fields.
    registry_.NewDestSetOptions(*TConvertTypeOptions::CreateByConvertType("TableToTableSet"));
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(),
                 "TConvertSessionObjectFactory.NewDestSetOptions Error ConvertTypeOptions: "
                 "ConvertType: TableToTableSet, SourceType: Table, DestType: TableSet, "
                 "SourceStoreType: ");
  }

  auto set = registry_.NewSession(TConvertTypeOptions::CreateByConvertType("TableSetToTableSet"));
  auto& destSet = dynamic_cast<TNItemDestSetOptions&>(set->DestSetOptions());
  target_.Exec("drop table if exists session_item");
  target_.Exec("create table session_item (id int)");
  // The item name "session/item" becomes the destination name "session_item".
  destSet.ConfigItem("session/item");
  EXPECT_EQ(set->GetCurrentDestName(), "session_item");
}

// Sessions of every kind with every option set go through their file and
// come back equal, with the keys in the order of a first save.
TEST_F(SessionTest, EveryOptionOfEveryKindTravelsWithTheSession) {
  source_.Exec("if object_id('session_all') is not null drop table session_all");
  source_.Exec("create table session_all (id int, name nvarchar(10))");
  source_.Exec("insert into session_all values (1, N'one')");
  target_.Exec("drop table if exists session_dest");
  // The column name holds ';' and '|', which separate field entries in saved lists, so its save
  // and reload tests how the writer escapes them.
  target_.Exec("create table session_dest (id int, born datetime, `a;b|c` varchar(10))");

  for (const auto& kind : kKinds) {
    SCOPED_TRACE(kind.convertType);
    auto session = registry_.NewSession(TConvertTypeOptions::CreateByConvertType(kind.convertType));
    session->ConvertTypeOptions().SourceStoreType = "store";

    TSourceSetOptions& sourceSet = session->SourceSetOptions();
    // A pointer dynamic_cast returns null for any other class, which picks the branch: table sets,
    // then a single table, then a query.
    if (auto* many = dynamic_cast<TNItemSourceSetOptions*>(&sourceSet)) {
      auto& choice = dynamic_cast<TSchemaChoiceOptions&>(many->ChoiceOptions());
      choice.SchemaOptions().Schema = "dbo";
      choice.SchemaOptions().ShowViews = true;
      choice.ItemsOptions().Items = TStringList{"session_all"};
      many->SelectItem(0);
    } else if (auto* table = dynamic_cast<TTableSourceOptions*>(&sourceSet.SourceOptions())) {
      table->SetSchema("dbo");
      table->SetItemName("session_all");
    } else {
      auto& query = dynamic_cast<TQuerySourceOptions&>(sourceSet.SourceOptions());
      // Unlike SourceStoreType above, the query text may hold line breaks and still saves.
      query.QueryOptions().Sql = "select id,\r\n  name from session_all";
    }
    sourceSet.SourceOptions().MapColumns = true;
    sourceSet.SourceOptions().AddSelectedColumn(1, "name");

    TDestSetOptions& destSet = session->DestSetOptions();
    if (auto* many = dynamic_cast<TNItemDestSetOptions*>(&destSet)) {
      auto& contain = dynamic_cast<TSchemaContainOptions&>(many->ContainOptions());
      contain.SchemaOptions().Schema = target_.Database();
      contain.BatchOptions().LoadType = "Struct Only";
    } else {
      auto& dest = dynamic_cast<TTableDestOptions&>(destSet.DestOptions());
      dest.SetSchema(target_.Database());
      dest.TableOptions().Table = "session_dest";
      // "Upsert" is a load type that uses an update key, so UpdateKey is written.
      dest.TableOptions().LoadType = "Upsert";
      dest.TableOptions().UpdateKey = "id";
      dest.TableOptions().SqlFileName = File("out.sql");
      dest.TableOptions().SqlFileEncoding = "UTF-8";
      // Refresh runs before the fields are added, and the fields name the destination table's
      // columns.
      dest.Refresh();
      dest.AddField({"id", "", "-", false});
      // The second value is the field's date format and the third its null value, as the reads
      // after loading show.
      dest.AddField({"born", "dd/mm/yyyy", "N/A", false});
      dest.AddField({"a;b|c", "", "x|y", false});
    }
    session->RowsSelectOptions().RowsType = "Part";
    session->RowsSelectOptions().RowsToLoad = 5;
    session->RowsSelectOptions().RowsToSkip = 10;
    session->MiscOptions().ErrorsToAllow = 7;
    session->MiscOptions().LogFile = File("run.log");

    const std::string file = File(std::string("all") + kind.extension);
    session->SaveToFile(file);
    std::vector<std::string> keys = kind.Keys();
    // Only single-table destinations write UpdateKey, placed right after LoadType; the table-set
    // destination uses "Struct Only" and has no such key.
    if (kind.destKeys == &kDestTableKeys) {
      keys.insert(std::find(keys.begin(), keys.end(), "LoadType") + 1, "UpdateKey");
    }
    EXPECT_EQ(TMyIniFile(file).ReadSection("Load"), keys);
    const TMyIniFile ini(file);
    EXPECT_EQ(ini.ReadString("Load", "DestSchema", ""), target_.Database());
    EXPECT_EQ(ini.ReadString("Load", "LoadRowsType", ""), "Part");
    EXPECT_EQ(ini.ReadString("Load", "ErrorsToAllow", ""), "7");

    auto loaded = registry_.LoadSession(file);
    EXPECT_TRUE(loaded->SameAs(*session));
    EXPECT_FALSE(IsModified(*session));
    // Comparing model by model makes a failure name the model that differs, which the
    // whole-session SameAs cannot.
    for (std::size_t i = 0; i < session->Models().size(); ++i)
      EXPECT_TRUE(loaded->Models()[i]->SameAs(*session->Models()[i])) << "model " << i;
    EXPECT_EQ(loaded->RowsSelectOptions().RowsToSkip, 10);
    EXPECT_EQ(loaded->MiscOptions().LogFile, File("run.log"));
    if (auto* many = dynamic_cast<TNItemDestSetOptions*>(&loaded->DestSetOptions())) {
      EXPECT_EQ(
          dynamic_cast<TSchemaContainOptions&>(many->ContainOptions()).BatchOptions().LoadType,
          "Struct Only");
    } else {
      auto& dest = dynamic_cast<TTableDestOptions&>(loaded->DestSetOptions().DestOptions());
      EXPECT_EQ(dest.FieldNames(), (TStringList{"id", "born", "a;b|c"}));
      EXPECT_EQ(dest.GetFieldNullValue(2), "x|y");
      EXPECT_EQ(dest.GetFieldDateFormat(1), "dd/mm/yyyy");
      // The table structure is read again on load, so its field list matches the saved fields.
      EXPECT_EQ(dest.TableStruct().FieldNames, dest.FieldNames()) << "refreshed on loading";
      EXPECT_EQ(loaded->GetCurrentDestName(), "session_dest");
      std::string text;
      loaded->GetDescription(text);
      EXPECT_NE(text.find("\r\nTo : DataConvertModel class TTableDestOptions\r\n"),
                std::string::npos)
          << text;
    }

    // Each change is undone after its check, so the final SameAs proves the rows and misc fields
    // count in the comparison and the last change alone causes the difference.
    loaded->MiscOptions().ErrorsToAllow = 8;
    EXPECT_FALSE(loaded->SameAs(*session));
    loaded->MiscOptions().ErrorsToAllow = 7;
    loaded->RowsSelectOptions().RowsType = "All";
    EXPECT_FALSE(loaded->SameAs(*session));
    loaded->RowsSelectOptions().RowsType = "Part";
    EXPECT_TRUE(loaded->SameAs(*session));
    if (auto* many = dynamic_cast<TNItemDestSetOptions*>(&loaded->DestSetOptions())) {
      dynamic_cast<TSchemaContainOptions&>(many->ContainOptions()).BatchOptions().LoadType =
          "Append";
    } else {
      // Clearing the destination fields must also make the sessions differ.
      dynamic_cast<TTableDestOptions&>(loaded->DestSetOptions().DestOptions()).ClearFields();
    }
    EXPECT_FALSE(loaded->SameAs(*session));
  }
}

// The run's extras are saved only when set, read back within their bounds,
// and removed again when set back, so a session without them is saved as
// before (the key list above has none of them).
TEST_F(SessionTest, RunExtrasAreSavedOnlyWhenSet) {
  auto session = registry_.NewSession(TConvertTypeOptions::CreateByConvertType("TableSetToTableSet"));
  const std::string file = File("extras.ula");
  // These values differ from the defaults (false, 1, false), so they are written.
  session->MiscOptions().Verify = true;
  session->MiscOptions().ParallelItems = 4;
  session->MiscOptions().Resume = true;
  session->SaveToFile(file);
  {
    const TMyIniFile ini(file);
    EXPECT_EQ(ini.ReadString("Load", "Verify", ""), "1");
    EXPECT_EQ(ini.ReadString("Load", "ParallelItems", ""), "4");
    EXPECT_EQ(ini.ReadString("Load", "Resume", ""), "1");
  }
  auto loaded = registry_.LoadSession(file);
  // Reading the misc model alone confirms that the three extras load back.
  EXPECT_TRUE(loaded->MiscOptions().SameAs(session->MiscOptions()));
  loaded->MiscOptions().ParallelItems = 2;
  EXPECT_FALSE(loaded->MiscOptions().SameAs(session->MiscOptions()));

  // Values are clamped to the range 1 to 16, so 0 and -3 read as 1, 99 reads as 16, and text that
  // is not a number reads as 1.
  const std::pair<const char*, int> parallelCases[] = {{"0", 1}, {"-3", 1}, {"16", 16}, {"99", 16}, {"x", 1}};
  for (const auto& [text, expected] : parallelCases) {
    // Each value is written straight into the file between loads, without going through a session.
    TMyIniFile(file).WriteString("Load", "ParallelItems", text);
    EXPECT_EQ(registry_.LoadSession(file)->MiscOptions().ParallelItems, expected) << text;
  }

  // Setting the extras back to their defaults drops their keys on the next save.
  session->MiscOptions().Verify = false;
  session->MiscOptions().ParallelItems = 1;
  session->MiscOptions().Resume = false;
  session->SaveToFile(file);
  const std::vector<std::string> keys = TMyIniFile(file).ReadSection("Load");
  for (const char* key : {"Verify", "ParallelItems", "Resume"})
    EXPECT_EQ(std::find(keys.begin(), keys.end(), key), keys.end()) << key;
}

// A many-tables session keeps its write strategy in its file and gives it
// to each item's table, also in a copy of the session (the workers of a
// parallel run each use a copy); "auto" is not written.
TEST_F(SessionTest, ManyTablesKeepTheirWriteStrategy) {
  source_.Exec("if object_id('session_ws') is not null drop table session_ws");
  source_.Exec("create table session_ws (id int)");
  target_.Exec("drop table if exists session_ws");
  target_.Exec("create table session_ws (id int)");
  const std::string file = File("strategy.ula");
  // The file sets WriteStrategy beside the batch keys that a many-tables session reads.
  std::ofstream(file) << "[Load]\r\nConvertType=TableSetToTableSet\r\nSourceType=TableSet\r\nDestType=TableSet\r\n"
                      << "SourceSchema=dbo\r\nSelectedItems=session_ws\r\nDestSchema=" << target_.Database()
                      << "\r\nLoadType=Append\r\nTableMaps=-1;session_ws;session_ws\r\nWriteStrategy=bulk\r\n";
  auto session = registry_.LoadSession(file);
  // The copy is taken before any item is configured, so it must carry the strategy itself.
  auto copy = session->NewCopy();
  for (TConvertSession* each : {session.get(), copy.get()}) {
    // Configuring item 0 passes the batch write strategy to that item's table destination options.
    each->ConfigOne(0);
    EXPECT_EQ(dynamic_cast<TTableDestOptions&>(each->DestSetOptions().DestOptions()).TableOptions().WriteStrategy,
              "bulk");
  }
  auto& many = dynamic_cast<TNItemDestSetOptions&>(session->DestSetOptions());
  // "auto" counts as unset, so the save removes the key instead of writing it.
  dynamic_cast<TSchemaContainOptions&>(many.ContainOptions()).BatchOptions().WriteStrategy = "auto";
  session->SaveToFile(file);
  EXPECT_FALSE(TMyIniFile(file).ValueExists("Load", "WriteStrategy"));
}

}  // namespace
}  // namespace larkspan
