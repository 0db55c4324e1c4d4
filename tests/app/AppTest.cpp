/*
 * Tests the application shell. The cases cover deriving the app name from a path and reading flag
 * text, the lifetime of the single application object in command-line and window modes, and the
 * exit codes of a run. They also cover error logging and display, config.ini and registry
 * settings, user folder paths and the version text. AppShellTest starts the units for each test
 * inside isolated user folders, and afterwards resets the error dialog and the process arguments
 * so that the next test starts clean.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <sys/stat.h>

#include "core/UAppSettings.h"
#include "core/UAppUtils.h"
#include "core/UErrorDialog.h"
#include "app/UExceptionStat.h"
#include "platform/FlagText.h"
#include "app/ULarkspan.h"
#include "app/UUnitInit.h"
#include "common/FileBytes.h"
#include "common/TempFolder.h"
#include "convert/read/UDBReadSettings.h"
#include "convert/session/UDBConvertGlobalStore.h"
#include "db/UDBGlobalStore.h"
#include "log/ULog.h"
#include "platform/CommandLine.h"
#include "platform/Registry.h"
#include "schema/UFieldTypeSettings.h"

namespace larkspan {
namespace {

TEST(AppName, RemovesTheFirstLowerCaseExeOnly) {
  // The directory is dropped and only a lower-case ".exe" is removed, even mid-name:
  // "./my.exe-tool" becomes "my-tool", while "Tool.EXE" stays as it is.
  const std::pair<const char*, const char*> cases[] = {
      {"/opt/larkspan/bin/larkspan", "larkspan"},
      {"C:/Tools/Larkspan.exe", "Larkspan"},
      {"Tool.EXE", "Tool.EXE"},
      {"a.exe.exe", "a.exe"},
      {"./my.exe-tool", "my-tool"},
  };
  for (const auto& [path, name] : cases) EXPECT_EQ(AppNameFromPath(path), name) << path;
}

TEST(FlagText, ReadsTrueFalseAndNumbers) {
  // Any integer other than 0 is true, even one too big for 64 bits; "true" and "false" are read in
  // any case; text that is not a number, such as "yes" or "1x", is false.
  const std::pair<const char*, bool> cases[] = {
      {"-1", true}, {"1", true},  {"42", true},     {"0", false},  {"True", true},
      {"tRUE", true}, {"FALSE", false}, {"", false}, {"yes", false}, {"1x", false},
      {"99999999999999999999", true},
  };
  for (const auto& [text, value] : cases) EXPECT_EQ(FlagTextToBool(text), value) << text;
  // True is written as "-1" and false as "0".
  EXPECT_STREQ(BoolToFlagText(true), "-1");
  EXPECT_STREQ(BoolToFlagText(false), "0");
}

class AppShellTest : public ::testing::Test {
protected:
  void SetUp() override { InitializeUnits(); }
  void TearDown() override {
    FinalizeUnits();
    SetErrorDialog(nullptr);
    // An empty argument list means the next test's App() sees no parameters left over from this
    // one.
    SetProcessArgs(std::vector<std::string>{});
  }
  test::IsolatedUserFolders folders_;
};

TEST_F(AppShellTest, AccessorsFailWithoutAnApplicationObject) {
  ASSERT_EQ(TApp::Instance(), nullptr);
  // The helper returns the exception's text, or "no error" when the call does not throw.
  const auto message = [](auto&& call) {
    try {
      call();
    } catch (const std::exception& e) {
      return std::string(e.what());
    }
    return std::string("no error");
  };
  EXPECT_EQ(message([] { TApp::App(); }), "TApp not create.");
  EXPECT_EQ(message([] { TConvertApp::ConvertApp(); }), "TConvertApp not create.");
  EXPECT_EQ(message([] { TDBConvertApp::DBConvertApp(); }), "TDBConvertApp not create.");
  EXPECT_FALSE(IsWindowMode());
}

TEST_F(AppShellTest, CommandLineRunUsesNoWindowAndWritesNoExceptionLog) {
  // A parameter on the command line puts the app in command-line mode; the default sides are MsSql
  // as the source and Mysql as the target.
  SetProcessArgs({"/usr/bin/larkspan", "logfile="});
  TLarkspan& app = TLarkspan::App();
  EXPECT_EQ(&TLarkspan::App(), &app) << "second call must return the same object";
  EXPECT_EQ(app.AppName, "larkspan");
  EXPECT_EQ(app.SourceDBType, "MsSql");
  EXPECT_EQ(app.TargetDBType, "Mysql");
  EXPECT_FALSE(app.IsSameDB());
  EXPECT_TRUE(app.IsCmdLineMode());
  EXPECT_FALSE(IsWindowMode());
  EXPECT_EQ(&TDBConvertApp::DBConvertApp(), &app);
  ASSERT_NE(app.SourceDBObjectFactory, nullptr);
  EXPECT_EQ(app.SourceDBObjectFactory->GetConnection().ProviderName, "SQL Server");
  EXPECT_EQ(app.TargetDBObjectFactory->GetConnection().ProviderName, "MySQL");
  EXPECT_EQ(app.GetTargetLogonOption()->GetDBType(), "Mysql");
  EXPECT_EQ(app.GetSourceDBInfo(), "") << "not connected";
  // Batch files carry the logons of both sides.
  ASSERT_NE(app.LogonBatchFileCreator, nullptr);
  EXPECT_EQ(app.LogonBatchFileCreator->SourceLogonOption, app.GetSourceLogonOption());
  EXPECT_EQ(app.LogonBatchFileCreator->TargetLogonOption, app.GetTargetLogonOption());
  EXPECT_NE(app.GetSourceLogonOption(), nullptr);
  // Each side's convert factory works on that side's connection.
  ASSERT_NE(app.SourceConvertObjectFactory, nullptr);
  EXPECT_EQ(app.SourceConvertObjectFactory->Connection(), &app.SourceDBObjectFactory->GetConnection());
  EXPECT_EQ(app.TargetConvertObjectFactory->Connection(), &app.TargetDBObjectFactory->GetConnection());
  EXPECT_EQ(app.TargetConvertObjectFactory->GetConvertDBType(), "Mysql");
  EXPECT_EQ(TDBConvertGlobalStore::SourceConvertObjectFactory(), app.SourceConvertObjectFactory.get());
  EXPECT_EQ(TDBConvertGlobalStore::TargetConvertObjectFactory(), app.TargetConvertObjectFactory.get());
  EXPECT_EQ(TDBGlobalStore::SourceDBObjectFactory(), app.SourceDBObjectFactory.get());

  TDebugHelper::ClearLog();
  // Nothing to do: the run ends normally and frees the application object.
  EXPECT_EQ(app.Run(), 0);
  EXPECT_EQ(TApp::Instance(), nullptr);
  EXPECT_EQ(TDBConvertGlobalStore::SourceConvertObjectFactory(), nullptr);
  EXPECT_EQ(TDBConvertGlobalStore::TargetConvertObjectFactory(), nullptr);
  EXPECT_EQ(TDBGlobalStore::TargetDBObjectFactory(), nullptr);
  EXPECT_NE(TDebugHelper::GetLogText().find("[debug]\tStart larkspan"), std::string::npos);
  // Command-line mode writes no exception log file.
  EXPECT_FALSE(std::filesystem::exists(folders_.Root() + "/data/larkspan/exception.log"));
}

// The command line's exit code is the process's: a wrong parameter is not
// a success.
TEST_F(AppShellTest, CommandLineRunEndsWithTheRunnersExitCode) {
  // An unknown parameter and a missing session file both end with 2, and --help ends with 0; each
  // run frees the app, so the next App() builds a new one.
  const std::pair<std::vector<std::string>, int> cases[] = {
      {{"/usr/bin/larkspan", "no-part-knows-me=1"}, 2},
      {{"/usr/bin/larkspan", "session=" + folders_.Root() + "/missing.uld"}, 2},
      {{"/usr/bin/larkspan", "--help"}, 0},
  };
  for (const auto& [args, code] : cases) {
    SetProcessArgs(args);
    EXPECT_EQ(TLarkspan::App().Run(), code) << args[1];
    EXPECT_EQ(TApp::Instance(), nullptr);
  }
}

TEST_F(AppShellTest, WindowModeSinksSendErrorsToExceptionLogAndCollector) {
  // The path ending in "Larkspan.exe" gives the app name "Larkspan", which also names the folder
  // of the exception log read below.
  SetProcessArgs({"/usr/bin/Larkspan.exe"});
  std::vector<std::string> shown;
  SetErrorDialog([&](const std::string& text) { shown.push_back(text); });
  TLarkspan& app = TLarkspan::App();
  EXPECT_FALSE(app.IsCmdLineMode());
  // Window mode is set by hand before the log appenders are created, so the window-mode sinks get
  // installed.
  app.WindowMode = true;
  app.CreateLogAppenders();
  EXPECT_TRUE(IsWindowMode());

  // Only errors are collected: the Info line leaves no error, and ShowErrorsIfAny shows its
  // heading and clears what was collected.
  TLog::GetGlobalLogger().Info("not an error");
  TLog::GetGlobalLogger().Error("first failure");
  EXPECT_TRUE(TExceptionStat::HasErrors());
  TExceptionStat::ShowErrorsIfAny("There were errors");
  EXPECT_FALSE(TExceptionStat::HasErrors());

  // An unhandled exception is shown at once and logged, so nothing is left for the next
  // ShowErrorsIfAny to show.
  app.AppException(std::runtime_error("unhandled"));
  EXPECT_FALSE(TExceptionStat::HasErrors()) << "an error already shown is not kept";
  TExceptionStat::ShowErrorsIfAny("not shown");

  app.FreeLogAppenders();
  // Once the appenders are freed, an error reaches neither the dialog nor the exception log.
  TLog::GetGlobalLogger().Error("after the window closed");
  delete &app;

  EXPECT_EQ(shown, (std::vector<std::string>{"There were errors", "unhandled"}));
  const std::string log = test::ReadBytes(folders_.Root() + "/data/Larkspan/exception.log");
  // Each log line is a bracketed 23-character timestamp, "[error]", a tab and the message, ending
  // in CRLF; only the two errors logged while the appenders were in place appear.
  const std::regex expected(
      R"(\[[-0-9 :]{23}\] \[error\]\tfirst failure)"
      "\r\n"
      R"(\[[-0-9 :]{23}\] \[error\]\tunhandled)"
      "\r\n");
  EXPECT_TRUE(std::regex_match(log, expected)) << log;
}

TEST_F(AppShellTest, ConstructionFailureIsShownAndAborts) {
  SetProcessArgs({"/usr/bin/larkspan", "x=1"});
  std::vector<std::string> shown;
  SetErrorDialog([&](const std::string& text) { shown.push_back(text); });
  // Overriding InitTargetDBType makes Construct fail partway through; Make frees the half-built
  // object and passes on the EAbort raised after the message is shown.
  struct FailingApp : TVestmar {
    void InitTargetDBType() override { throw std::runtime_error("cannot start"); }
    static void Make() {
      auto* app = new FailingApp;
      try {
        app->Construct();
      } catch (...) {
        delete app;
        throw;
      }
    }
  };
  EXPECT_THROW(FailingApp::Make(), EAbort);
  // A failed construction leaves no application instance behind.
  EXPECT_EQ(TApp::Instance(), nullptr);
  EXPECT_EQ(shown, (std::vector<std::string>{"cannot start"}));
}

TEST_F(AppShellTest, SystemInfoNamesLanguageAndDecimalSeparator) {
  SetProcessArgs({"/usr/bin/larkspan", "x=1"});
  std::string info;
  TLarkspan& app = TLarkspan::App();
  app.GetSystemInfo(info);
  delete &app;
  // The info has three CRLF-separated lines, and the decimal separator is a single character.
  EXPECT_TRUE(std::regex_search(info, std::regex("^Linux .+\r\nSystem Language: .+\r\n"
                                                 "System Decimal Separator: .$")))
      << info;
}

// The two settings of config.ini are read while the units start.
TEST_F(AppShellTest, UnitStartUpReadsTheReadBufferAndTheDefaultFieldType) {
  // These are the values in place before any config.ini has been written.
  EXPECT_EQ(TDBReadSettings::ReadBuffer(), 50);
  EXPECT_EQ(TFieldTypeSettings::DefaultFieldType(), "");
  std::ofstream(GetConfigIniFileName()) << "[DBRead]\nReadBuffer=500\n[DBImport]\nDefaultFieldType=text\n";
  // The units are restarted so that start-up reads the new config.ini.
  FinalizeUnits();
  InitializeUnits();
  EXPECT_EQ(TDBReadSettings::ReadBuffer(), 500);
  EXPECT_EQ(TFieldTypeSettings::DefaultFieldType(), "text");
  // The file is removed and both settings are reloaded, so later tests see the defaults again.
  std::filesystem::remove(GetConfigIniFileName());
  TDBReadSettings::Load();
  TFieldTypeSettings::Load();
}

TEST_F(AppShellTest, ShowLaunchDefaultsToTrueAndIsStoredInverted) {
  TAppSettings::Load();
  EXPECT_TRUE(TAppSettings::ShowLaunch());
  TAppSettings::SetShowLaunch(false);
  // The setting is stored inverted: ShowLaunch false is written as NotShowLaunch "-1".
  EXPECT_EQ(ReadRegString("Software\\Tavorin\\Larkspan", "NotShowLaunch"), "-1");
  // Text that is not a flag reads as false, so ShowLaunch is true; "True" reads as true, so
  // ShowLaunch becomes false.
  WriteRegString("Software\\Tavorin\\Larkspan", "NotShowLaunch", "garbage");
  TAppSettings::Load();
  EXPECT_TRUE(TAppSettings::ShowLaunch());
  WriteRegString("Software\\Tavorin\\Larkspan", "NotShowLaunch", "True");
  TAppSettings::Load();
  EXPECT_FALSE(TAppSettings::ShowLaunch());
}

TEST_F(AppShellTest, ReadRegStringWritesAnEmptyValueWhenMissing) {
  // Reading a missing value returns an empty string and creates both the key and the value.
  EXPECT_EQ(ReadRegString("Software\\Tavorin\\Larkspan\\New", "Missing"), "");
  TRegistry registry;
  ASSERT_TRUE(registry.OpenKey("Software\\Tavorin\\Larkspan\\New", false));
  EXPECT_TRUE(registry.ValueExists("Missing"));
}

TEST_F(AppShellTest, FoldersAreCreatedWithTrailingSlash) {
  // The folders are created and returned with a trailing slash.
  EXPECT_EQ(GetAppDataFolder("Larkspan"), folders_.Root() + "/data/Larkspan/");
  EXPECT_TRUE(std::filesystem::is_directory(folders_.Root() + "/data/Larkspan"));
  // The exception log folder keeps the case of the name it is given, so "larkspan" differs from
  // "Larkspan".
  EXPECT_EQ(GetExceptionLogFileName("larkspan"), folders_.Root() + "/data/larkspan/exception.log");
  EXPECT_EQ(GetConfigIniFileName(), folders_.Root() + "/data/Larkspan/config.ini");
  EXPECT_EQ(GetMyDocumentsFolder(), folders_.Root() + "/Documents/");
  EXPECT_TRUE(std::filesystem::is_directory(folders_.Root() + "/Documents"));

  std::filesystem::create_directories(folders_.Root() + "/config");
  std::ofstream(folders_.Root() + "/config/user-dirs.dirs")
      << "# comment\nXDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n";
  EXPECT_EQ(GetMyDocumentsFolder(), folders_.Root() + "/Dokumente/");
}

TEST_F(AppShellTest, AppDataFolderThatCannotBeCreatedFailsWithItsPath) {
  std::ofstream(folders_.Root() + "/blocker") << "a file, not a folder";
  ::setenv("XDG_DATA_HOME", (folders_.Root() + "/blocker").c_str(), 1);
  try {
    GetAppDataFolder("Larkspan");
    FAIL() << "no error";
  } catch (const std::exception& e) {
    EXPECT_EQ(std::string(e.what()), "Cannot create \"" + folders_.Root() + "/blocker/Larkspan\"");
  }
}

TEST(FileVersion, ComesFromTheBuild) {
  // The version text has the form vN.N.N build N.
  EXPECT_TRUE(std::regex_match(GetFileVersionText(), std::regex(R"(v\d+\.\d+\.\d+ build \d+)")))
      << GetFileVersionText();
}

}  // namespace
}  // namespace larkspan
