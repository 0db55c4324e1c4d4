#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "common/FileBytes.h"
#include "common/FileReplacements.h"
#include "common/TempFolder.h"
#include "common/TestSourceSide.h"
#include "convert/options/UNItemSourceSetOptions.h"
#include "convert/options/USchemaChoiceOptions.h"
#include "convert/options/USourceSetOptions.h"
#include "convert/options/UTableSourceOptions.h"
#include "convert/session/UConvertGlobalStore.h"
#include "convert/session/UVestmarSessionObjectFactory.h"
#include "core/UAppUtils.h"
#include "platform/IniFile.h"
#include "platform/MruList.h"

namespace larkspan {
namespace {

std::string Utf16Le(const std::u16string& text) {
  std::string bytes = "\xFF\xFE";
  for (char16_t unit : text) {
    bytes.push_back(static_cast<char>(unit & 0xFF));
    bytes.push_back(static_cast<char>(unit >> 8));
  }
  return bytes;
}

class SessionTest : public ::testing::Test {
protected:
  void SetUp() override {
    registry_.Initialize();
    TConvertGlobalStore::SetSessionObjectFactory(&registry_);
  }
  void TearDown() override { TConvertGlobalStore::SetSessionObjectFactory(nullptr); }

  std::string File(const std::string& name) const { return folders_.Root() + "/" + name; }

  test::IsolatedUserFolders folders_;
  test::TestSourceSide source_;
  TVestmarSessionObjectFactory registry_;
};

const std::vector<std::string> kTableKeys = {"Columns",      "SelectedColumnNames", "MapColumns",
                                             "SourceSchema", "ShowViews",           "SourceTable"};
const std::vector<std::string> kQueryKeys = {"Columns", "SelectedColumnNames", "MapColumns", "Sql"};
const std::vector<std::string> kTableSetKeys = {
    "SourceSchema",        "ShowViews",  "SelectedItems", "Columns",
    "SelectedColumnNames", "MapColumns", "SourceTable"};

std::vector<std::string> Concat(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

struct KindCase {
  const char* convertType;
  const char* extension;
  const char* sourceType;
  const char* destType;
  const char* mruKey;
  const std::vector<std::string>* sourceKeys;
};

const KindCase kKinds[] = {
    {"TableToTable", ".uld", "Table", "Table", "TableSessions", &kTableKeys},
    {"QueryToTable", ".ulq", "Query", "Table", "QuerySessions", &kQueryKeys},
    {"TableSetToTable", ".uls", "TableSet", "Table", "SimilarTablesSessions", &kTableSetKeys},
    {"TableSetToTableSet", ".ula", "TableSet", "TableSet", "AllSessions", &kTableSetKeys},
};

TEST_F(SessionTest, EachKindSavesReloadsAndComparesEqual) {
  for (const auto& kind : kKinds) {
    SCOPED_TRACE(kind.convertType);
    auto session = registry_.NewSession(TConvertTypeOptions::CreateByConvertType(kind.convertType));
    EXPECT_EQ(session->ConvertTypeOptions().SourceType, kind.sourceType);
    EXPECT_EQ(session->ConvertTypeOptions().DestType, kind.destType);
    EXPECT_EQ("." + session->DefaultExt, kind.extension);
    EXPECT_TRUE(IsModified(*session)) << "never saved";

    const std::string file = File(std::string("s") + kind.extension);
    session->SaveToFile(file);
    EXPECT_FALSE(IsModified(*session));
    EXPECT_EQ(
        TMyIniFile(file).ReadSection("Load"),
        Concat({"ConvertType", "SourceType", "DestType", "SourceStoreType"}, *kind.sourceKeys));

    auto loaded = registry_.LoadSession(file);
    EXPECT_TRUE(loaded->SameAs(*session));
    EXPECT_EQ(loaded->ConvertTypeOptions().ConvertType, kind.convertType);
    EXPECT_EQ(loaded->FileName, file);

    TMruList mru;
    mru.SetSubKey(std::string("Software\\Tavorin\\Larkspan\\") + kind.mruKey);
    ASSERT_FALSE(mru.Items().empty());
    EXPECT_EQ(mru.Items().front(), file);
  }
}

TEST_F(SessionTest, EveryValueRoundTripsKeyForKey) {
  auto session = registry_.NewSession(TConvertTypeOptions::CreateByConvertType("TableToTable"));
  session->ConvertTypeOptions().SourceStoreType = "Grüße = 'x' ; [Load]";
  const std::string file = File("values.uld");
  session->SaveToFile(file);
  auto loaded = registry_.LoadSession(file);
  EXPECT_EQ(loaded->ConvertTypeOptions().SourceStoreType, "Grüße = 'x' ; [Load]");
  EXPECT_TRUE(loaded->SameAs(*session));
  loaded->ConvertTypeOptions().SourceStoreType = "other";
  EXPECT_FALSE(loaded->SameAs(*session));
  EXPECT_TRUE(IsModified(*loaded));
}

TEST_F(SessionTest, SavingOverAFileKeepsTheOldOneInBakAndForeignKeys) {
  const std::string file = File("t.uld");
  const std::string old = "[Load]\r\nConvertType=TableToTable\r\nUnknownKey=kept\r\n";
  test::WriteBytes(file, old);
  auto session = registry_.LoadSession(file);
  EXPECT_FALSE(IsModified(*session)) << "keys no model reads do not count as changes";
  session->SaveToFile(file);
  EXPECT_EQ(test::ReadBytes(file + ".bak"), old);
  EXPECT_EQ(TMyIniFile(file).ReadString("Load", "UnknownKey", ""), "kept");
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
  test::FileReplacements replacements(file);
  session->SaveToFile(file);
  EXPECT_EQ(replacements.Count(), 1);
  EXPECT_EQ(TMyIniFile(file).ReadSection("Load"),
            Concat({"ConvertType", "UnknownKey", "SourceType", "DestType", "SourceStoreType"},
                   kTableKeys));

  const std::string saved = test::ReadBytes(file);
  session->ConvertTypeOptions().SourceType = "Changed";
  session->ConvertTypeOptions().SourceStoreType = "cannot\nbe kept on one line";
  EXPECT_THROW(session->SaveToFile(file), std::invalid_argument);
  EXPECT_EQ(test::ReadBytes(file), saved);
  EXPECT_EQ(replacements.Count(), 0);
}

// The save prompt asks whether a session differs from its file; a file that
// was deleted, or lost the session's section, holds none of it.
TEST_F(SessionTest, ASessionWhoseFileLostItIsModified) {
  const std::pair<const char*, std::function<void(const std::string&)>> cases[] = {
      {"file deleted", [](const std::string& file) { std::filesystem::remove(file); }},
      {"section gone", [](const std::string& file) { test::WriteBytes(file, "[Other]\r\nA=1\r\n"); }},
  };
  for (const auto& [name, damage] : cases) {
    SCOPED_TRACE(name);
    const std::string file = File("lost.uld");
    auto session = registry_.NewSession(TConvertTypeOptions::CreateByConvertType("TableToTable"));
    session->SaveToFile(file);
    ASSERT_FALSE(IsModified(*session));
    damage(file);
    EXPECT_TRUE(IsModified(*session));
  }
}

TEST_F(SessionTest, WindowsFilesInUtf16AndWindows1252Load) {
  const std::string utf16 = File("w16.ula");
  test::WriteBytes(utf16, Utf16Le(u"[Load]\r\nConvertType=TableSetToTableSet\r\nSourceType=TableSet\r\n"
                            u"DestType=TableSet\r\nSourceStoreType=Größe\r\n"));
  auto a = registry_.LoadSession(utf16);
  EXPECT_EQ(a->ConvertTypeOptions().ConvertType, "TableSetToTableSet");
  EXPECT_EQ(a->ConvertTypeOptions().SourceStoreType, "Größe");

  const std::string ansi = File("w1252.ulq");
  test::WriteBytes(ansi, "[Load]\r\nConvertType=QueryToTable\r\nSourceStoreType=Gr\xF6\xDF" "e \x80\r\n");
  auto b = registry_.LoadSession(ansi);
  EXPECT_EQ(b->ConvertTypeOptions().SourceType, "Query");
  EXPECT_EQ(b->ConvertTypeOptions().SourceStoreType, "Größe €");
}

TEST_F(SessionTest, KindComesFromTheExtensionWhenTheFileDoesNotSayIt) {
  const std::string file = File("q.ulq");
  test::WriteBytes(file, "[Load]\r\nSql=select 1\r\n");
  auto session = registry_.LoadSession(file);
  EXPECT_EQ(session->ConvertTypeOptions().ConvertType, "QueryToTable");
  EXPECT_EQ(session->ConvertTypeOptions().SourceType, "Query");

  const std::string noConvertType = File("n.uld");
  test::WriteBytes(noConvertType, "[Load]\r\nSourceType=Table\r\nDestType=Table\r\n");
  EXPECT_EQ(registry_.LoadSession(noConvertType)->ConvertTypeOptions().ConvertType, "TableToTable");
}

TEST_F(SessionTest, InvalidFilesFailNamingTheFileAndTheKeyOrLine) {
  struct BadCase {
    const char* name;
    std::string bytes;
    std::string expected;
  };
  const BadCase cases[] = {
      {"no-section.uld", "[Other]\r\nConvertType=TableToTable\r\n", "has no section [Load]"},
      {"binary.uld", std::string("\x7F" "ELF\0\0\x01[Load]", 12), "not an INI text file"},
      {"cut.uld", "[Load]\r\nConvertType=TableToTable\r\nSourceTa", "line 3 of section [Load] is not Key=Value"},
      {"kind.uld", "[Load]\r\nConvertType=TableToNowhere\r\n", "key \"ConvertType\" has an unknown value"},
      {"none.txt", "just text", "is not a session file"},
  };
  for (const auto& c : cases) {
    const std::string file = File(c.name);
    test::WriteBytes(file, c.bytes);
    try {
      registry_.LoadSession(file);
      ADD_FAILURE() << c.name << " loaded";
    } catch (const std::runtime_error& e) {
      const std::string message = e.what();
      EXPECT_NE(message.find(file), std::string::npos) << message;
      EXPECT_NE(message.find(c.expected), std::string::npos) << message;
    }
  }
  EXPECT_THROW(registry_.LoadSession(File("missing.uld")), std::runtime_error);
}

TEST_F(SessionTest, SectionDetectionAndFileRecognition) {
  const std::string file = File("inside.uld");
  test::WriteBytes(file, "[Other]\r\nNote=see [Load] here\r\n");
  EXPECT_EQ(DetectSessionSection(file), "Load");
  test::WriteBytes(file, "[EXPORT]\r\n");
  EXPECT_EQ(DetectSessionSection(file), "Export");
  test::WriteBytes(file, "nothing");
  EXPECT_EQ(DetectSessionSection(file), "");

  EXPECT_TRUE(registry_.IsSessionFile("/x/a.uld"));
  EXPECT_FALSE(registry_.IsSessionFile("/x/a.ULD"));
  EXPECT_FALSE(registry_.IsSessionFile("/x/a.txt"));
  EXPECT_TRUE(IsSetType("TableSet"));
  EXPECT_EQ(GetSetItemType("TableSet"), "Table");
  EXPECT_EQ(GetSetItemsWord("TableSet"), "tables");
  EXPECT_EQ(GetSetItemsWord("CsvSet"), "files");
}

TEST_F(SessionTest, KindOptionsAndShapes) {
  auto options = TConvertTypeOptions::CreateByConvertType("TableSetToTableSet");
  EXPECT_EQ(options->SourceType, "TableSet");
  EXPECT_EQ(options->DestType, "TableSet");
  EXPECT_TRUE(options->IsNToN());
  EXPECT_TRUE(TConvertTypeOptions::CreateByConvertType("TableSetToTable")->IsNTo1());
  EXPECT_TRUE(TConvertTypeOptions::CreateByConvertType("QueryToTable")->Is1To1());
  try {
    registry_.NewSession(TConvertTypeOptions::CreateByConvertType("TableToTableSet"));
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(),
                 "TConvertSessionObjectFactory.NewSourceSetOptions Error ConvertTypeOptions: "
                 "ConvertType: TableToTableSet, SourceType: Table, DestType: TableSet, SourceStoreType: ");
  }
}

TEST_F(SessionTest, TypeClassTables) {
  EXPECT_EQ(registry_.GetSourceTypeClass("Table_Origin", "SourceOptions"), "TableSourceOptions");
  EXPECT_EQ(TConvertSessionObjectFactory::GetQualifiedClassName("TableSourceOptions"),
            "UTableSourceOptions.TTableSourceOptions");
  EXPECT_EQ(registry_.GetDestTypeClass("Table", "DestOptions"), "TableDestOptions");
  try {
    registry_.GetSourceTypeClass("Table", "NoRole");
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(),
                 "TConvertSessionObjectFactory.GetSourceTypeClass TryGetValue False Error "
                 "SourceType/ClassType: Table/NoRole");
  }
  try {
    registry_.GetDestTypeClass("TableSet", "DestOptions");
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(),
                 "TConvertSessionObjectFactory.GetDestTypeClass Result Empty Error "
                 "DestType/ClassType: TableSet/DestOptions");
  }
  EXPECT_EQ(registry_.GetSessionFileSetting("Nope").SectionName, "");
}

TEST_F(SessionTest, RecentListKeepsTenNewestFirst) {
  auto session = registry_.NewSession(TConvertTypeOptions::CreateByConvertType("TableToTable"));
  for (int i = 0; i < 12; ++i) session->SaveToFile(File("f" + std::to_string(i) + ".uld"));
  session->SaveToFile(File("f3.uld"));
  const auto items = session->MruList.Items();
  ASSERT_EQ(items.size(), 10u);
  EXPECT_EQ(items[0], File("f3.uld"));
  EXPECT_EQ(items[1], File("f11.uld"));
  EXPECT_EQ(std::count(items.begin(), items.end(), File("f3.uld")), 1);
}

TEST_F(SessionTest, TemplateCopyHoldsEveryKey) {
  auto session = registry_.NewSession(TConvertTypeOptions::CreateByConvertType("QueryToTable"));
  session->SaveTemplateCopy();
  const std::string text = test::ReadBytes(GetAppDataFolder("Larkspan") + "recent.ulq");
  EXPECT_EQ(text,
            "\r\n[Load]\r\nConvertType=QueryToTable\r\nSourceType=Query\r\nDestType="
            "Table\r\nSourceStoreType=\r\n"
            "Columns=\r\nSelectedColumnNames=\r\nMapColumns=0\r\nSql=\r\n");
}

// The source set options follow the kind options in the session and go
// through the session file with them.
TEST_F(SessionTest, SourceOptionsTravelWithTheSession) {
  source_.Exec("if object_id('session_src') is not null drop table session_src");
  source_.Exec("create table session_src (id int, name nvarchar(10))");
  source_.Exec("insert into session_src values (1, N'one')");

  auto single = registry_.NewSession(TConvertTypeOptions::CreateByConvertType("TableToTable"));
  ASSERT_EQ(single->Models().size(), 2u);
  EXPECT_EQ(single->Models()[1].get(), &single->SourceSetOptions());
  EXPECT_TRUE(single->IsEmpty()) << "no table named yet";
  auto& table = dynamic_cast<TTableSourceOptions&>(single->SourceSetOptions().SourceOptions());
  table.SetSchema("dbo");
  table.SetItemName("session_src");
  table.MapColumns = true;
  table.AddSelectedColumn(1, "name");
  EXPECT_FALSE(single->IsEmpty());
  EXPECT_EQ(single->GetItemCount(), 1);
  EXPECT_EQ(single->GetCurrentItemName(), "session_src");
  const std::string file = File("single.uld");
  single->SaveToFile(file);
  EXPECT_FALSE(IsModified(*single));
  auto loaded = registry_.LoadSession(file);
  EXPECT_TRUE(loaded->SameAs(*single));
  EXPECT_EQ(loaded->SourceSetOptions().SourceOptions().OriginColumnNames,
            (TStringList{"id", "name"}));
  std::string text;
  loaded->GetDescription(text);
  EXPECT_TRUE(
      text.starts_with("From : DataConvertModel class TTableSourceOptions\r\n"
                       "Source:DB: larkspan_test, Table: dbo.session_src"))
      << text;
  table.ClearSelectedColumns();
  EXPECT_TRUE(IsModified(*single));

  auto set = registry_.NewSession(TConvertTypeOptions::CreateByConvertType("TableSetToTableSet"));
  EXPECT_TRUE(set->IsEmpty()) << "no tables chosen";
  auto& sourceSet = dynamic_cast<TNItemSourceSetOptions&>(set->SourceSetOptions());
  auto& choice = dynamic_cast<TSchemaChoiceOptions&>(sourceSet.ChoiceOptions());
  choice.ItemsOptions().Items = TStringList{"session_src", "other"};
  sourceSet.SelectItem(0);
  EXPECT_EQ(set->GetItemCount(), 2);
  const std::string setFile = File("set.ula");
  set->SaveToFile(setFile);
  EXPECT_FALSE(IsModified(*set));
  EXPECT_EQ(TMyIniFile(setFile).ReadString("Load", "SelectedItems", ""), "session_src,other");
  EXPECT_EQ(registry_.LoadSession(setFile)->GetCurrentItemName(), "session_src");
}

// Files of older versions name the source with older keys; a save writes
// the current keys beside them, and the saved file reads back the same.
TEST_F(SessionTest, OlderSourceKeysLoadAndAreSavedUnderTheCurrentOnes) {
  source_.Exec("if object_id('session_old') is not null drop table session_old");
  source_.Exec("create table session_old (id int, name nvarchar(10))");
  struct Case {
    const char* file;
    const char* oldKeys;
    std::vector<std::pair<std::string, std::string>> saved;
  };
  const Case cases[] = {
      {"old.uld",
       "ConvertType=TableToTable\r\nSchema=dbo\r\nTable=session_old\r\nColumns=2\r\n",
       {{"SourceSchema", "dbo"},
        {"SourceTable", "session_old"},
        {"Columns", "2"},
        {"SelectedColumnNames", ""}}},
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
    test::WriteBytes(file, std::string("[Load]\r\n") + c.oldKeys);
    auto session = registry_.LoadSession(file);
    EXPECT_EQ(session->SourceSetOptions().SourceOptions().OriginColumnNames,
              (TStringList{"id", "name"}));
    session->SaveToFile(file);
    const TMyIniFile ini(file);
    for (const auto& [key, value] : c.saved)
      EXPECT_EQ(ini.ReadString("Load", key, "<none>"), value) << key;
    EXPECT_TRUE(registry_.LoadSession(file)->SameAs(*session));
  }
}

}  // namespace
}  // namespace larkspan
