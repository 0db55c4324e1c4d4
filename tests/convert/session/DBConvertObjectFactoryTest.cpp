/*
 * Checks the factory that turns a connection's kind into the reader, writer and date-format parser
 * classes registered by name. Also checks the config.ini settings that readers and table creation
 * load. The suite registers both server kinds' classes once. Tests write config.ini into isolated
 * user folders and reload the static settings; TearDown deletes the file and reloads, so later
 * tests see the defaults.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "common/ErrorMessage.h"
#include "common/TempFolder.h"
#include "common/TestConnections.h"
#include "convert/mssql/UMsSqlConvertClassInit.h"
#include "convert/mysql/UMysqlConvertClassInit.h"
#include "convert/read/UDBReadSettings.h"
#include "convert/read/UDBReader.h"
#include "convert/session/UDBConvertObjectFactory.h"
#include "convert/write/UDBWriter.h"
#include "core/UAppUtils.h"
#include "core/URttiUtil.h"
#include "db/mssql/UMsSqlDBClassInit.h"
#include "db/mysql/UMysqlDBClassInit.h"
#include "parse/UDateFormatParser.h"
#include "parse/mysql/UMysqlDateFormatParser.h"
#include "schema/UFieldTypeSettings.h"

namespace larkspan {
namespace {

using test::Message;

class DBConvertObjectFactoryTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    RegisterMsSqlDBClasses();
    RegisterMysqlDBClasses();
    RegisterMsSqlConvertClasses();
    RegisterMysqlConvertClasses();
  }
  void TearDown() override {
    std::filesystem::remove(GetConfigIniFileName());
    TDBReadSettings::Load();
    TFieldTypeSettings::Load();
  }

  // The temporary stream is flushed and closed at the end of the statement, so a Load right after
  // sees the whole text.
  void WriteConfig(const std::string& text) { std::ofstream(GetConfigIniFileName()) << text; }

  test::IsolatedUserFolders folders_;
};

// The reader's fetch size comes from the ReadBuffer loaded just before. Running a query proves the
// reader is bound to the factory's connection. Switching the connection switches the convert kind
// and reader class without opening it.
TEST_F(DBConvertObjectFactoryTest, ReadersOfEachKindAreBoundAndGivenTheReadBuffer) {
  WriteConfig("[DBRead]\nReadBuffer=7\n");
  TDBReadSettings::Load();
  auto connection = test::OpenMsSqlTestDatabase();
  TDBConvertObjectFactory factory;
  factory.SetConnection(connection.get());
  EXPECT_EQ(factory.GetConvertDBType(), "MsSql");
  std::unique_ptr<TDBReader> reader = factory.CreateReader();
  EXPECT_EQ(reader->ClassName(), "TMsSqlReader");
  EXPECT_EQ(reader->GetFetchRows(), 7);
  reader->SourceKind = "Query";
  reader->SQL = "select 41 + 1 as answer";
  reader->Open();
  std::string text;
  reader->GetValue(0, text);
  EXPECT_EQ(text, "42");

  data::TConnection mysql("MySQL");
  factory.SetConnection(&mysql);
  EXPECT_EQ(factory.GetConvertDBType(), "Mysql");
  EXPECT_EQ(factory.CreateReader()->ClassName(), "TMysqlReader");
}

// Objects are created from a "unit.class" name for the connection's kind and then checked against
// the role asked for. A wrong class is reported with its real type, a kind with no registered
// class with the name looked up, and a factory with no connection refuses.
TEST_F(DBConvertObjectFactoryTest, ClassesFoundByNameMustBeOfTheRoleExpected) {
  // A kind whose role names hold classes of another role.
  TRttiUtil::RegisterType("USqliteReader.TSqliteReader",
                          [] { return std::unique_ptr<TObject>(new TDateFormatParser); });
  TRttiUtil::RegisterType("USqliteWriter.TSqliteWriter",
                          [] { return std::unique_ptr<TObject>(new TMysqlDateFormatParser); });
  data::TConnection sqlite("SQLite");
  TDBConvertObjectFactory factory;
  factory.SetConnection(&sqlite);
  EXPECT_EQ(Message([&] { factory.CreateReader(); }),
            "Cast Error: TObject to TDBReader, Real type: TDateFormatParser");
  EXPECT_EQ(Message([&] { factory.CreateWriter(); }),
            "Cast Error: TObject to TDBWriter, Real type: TMysqlDateFormatParser");

  data::TConnection postgres("PostgreSQL");
  factory.SetConnection(&postgres);
  EXPECT_EQ(Message([&] { factory.CreateWriter(); }),
            "Can not find class type: UPostgresWriter.TPostgresWriter");

  TDBConvertObjectFactory unbound;
  EXPECT_EQ(Message([&] { unbound.CreateReader(); }),
            "TDBConvertObjectFactory: no connection is set");
}

// An empty kind gets the base parser; an unregistered kind fails, naming the class it looked for.
TEST_F(DBConvertObjectFactoryTest, DateFormatParsersByKind) {
  EXPECT_EQ(TDBConvertObjectFactory::CreateDateFormatParser("Mysql")->ClassName(),
            "TMysqlDateFormatParser");
  EXPECT_EQ(TDBConvertObjectFactory::CreateDateFormatParser("SQL Server")->ClassName(),
            "TMsSqlDateFormatParser");
  EXPECT_EQ(TDBConvertObjectFactory::CreateDateFormatParser("")->ClassName(), "TDateFormatParser");
  EXPECT_EQ(Message([] { TDBConvertObjectFactory::CreateDateFormatParser("Postgres"); }),
            "Can not find class type: UPostgresDateFormatParser.TPostgresDateFormatParser");
}

// "ReadBuffer" of [DBRead], or of [Unload] when [DBRead] gives 50; a reader
// gets 50 for values outside 1 .. 65535.
TEST_F(DBConvertObjectFactoryTest, ReadBufferComesFromConfigIni) {
  struct Case {
    const char* config;  // nullptr: no config.ini
    int readBuffer;
    int fetchRows;
  };
  // ReadBuffer reports the number as configured, while FetchRows clamps it: 65536, 0 and -5 read
  // back as themselves but fetch 50. A [DBRead] value of 50 counts as unset, so [Unload]'s 70 is
  // used; "many" reads as 50.
  const Case cases[] = {
      {nullptr, 50, 50},
      {"", 50, 50},
      {"[DBRead]\nReadBuffer=200\n[Unload]\nReadBuffer=300\n", 200, 200},
      {"[Unload]\nReadBuffer=300\n", 300, 300},
      {"[DBRead]\nReadBuffer=50\n[Unload]\nReadBuffer=70\n", 70, 70},
      {"[DBRead]\nReadBuffer=65535\n", 65535, 65535},
      {"[DBRead]\nReadBuffer=65536\n", 65536, 50},
      {"[DBRead]\nReadBuffer=0\n", 0, 50},
      {"[DBRead]\nReadBuffer=-5\n", -5, 50},
      {"[DBRead]\nReadBuffer=many\n", 50, 50},
  };
  for (const Case& c : cases) {
    // Each case starts with no file, so an earlier case's config cannot carry over.
    std::filesystem::remove(GetConfigIniFileName());
    if (c.config) WriteConfig(c.config);
    TDBReadSettings::Load();
    EXPECT_EQ(TDBReadSettings::ReadBuffer(), c.readBuffer) << (c.config ? c.config : "no file");
    EXPECT_EQ(TDBReadSettings::FetchRows(), c.fetchRows) << (c.config ? c.config : "no file");
  }
}

// Without the file or without the key, the value is empty. Each Load replaces it, so the third
// Load clears the earlier "nvarchar(200)".
TEST_F(DBConvertObjectFactoryTest, DefaultFieldTypeComesFromConfigIni) {
  TFieldTypeSettings::Load();
  EXPECT_EQ(TFieldTypeSettings::DefaultFieldType(), "");
  WriteConfig("[DBImport]\nDefaultFieldType=nvarchar(200)\n");
  TFieldTypeSettings::Load();
  EXPECT_EQ(TFieldTypeSettings::DefaultFieldType(), "nvarchar(200)");
  WriteConfig("[DBImport]\nOther=1\n");
  TFieldTypeSettings::Load();
  EXPECT_EQ(TFieldTypeSettings::DefaultFieldType(), "");
}

}  // namespace
}  // namespace larkspan
