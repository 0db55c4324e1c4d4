/*
 * Shared fixture for running the command-line processor the way the application does. Once per
 * suite it registers the MsSql and Mysql database and convert classes. Each test then gets new
 * source and target object factories and convert factories, installed in the global stores. Run
 * sets the process arguments and executes a fresh TDBConvertCmdLineProcessor, returning its exit
 * code. Helpers build logons for the shared test servers, write session files with optional logon
 * sections and read the run log back as messages without time stamps. TearDown clears the globals
 * and the process arguments so no test sees another's state.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "cmdline/UDBConvertCmdLineProcessor.h"
#include "common/FileBytes.h"
#include "common/TempFolder.h"
#include "common/TestConnections.h"
#include "convert/mssql/UMsSqlConvertClassInit.h"
#include "convert/mysql/UMysqlConvertClassInit.h"
#include "convert/session/UConvertGlobalStore.h"
#include "convert/session/UDBConvertGlobalStore.h"
#include "convert/session/UDBConvertObjectFactory.h"
#include "convert/session/UVestmarSessionObjectFactory.h"
#include "db/UDBGlobalStore.h"
#include "db/UDBObjectFactory.h"
#include "db/mssql/UMsSqlDBClassInit.h"
#include "db/mssql/UMsSqlDBLogonOption.h"
#include "db/mysql/UMysqlDBClassInit.h"
#include "db/mysql/UMysqlDBLogonOption.h"
#include "platform/CommandLine.h"
#include "platform/data/Query.h"
#include "support/TestServers.h"

namespace larkspan::test {

using testsupport::TestMariaDb;
using testsupport::TestMsSqlStandIn;

// The logon settings of the test servers, as a session file's sections and
// as command-line parameters.
inline TMsSqlDBLogonOption StandInLogon() {
  TMsSqlDBLogonOption logon;
  logon.Server = TestMsSqlStandIn::Shared().Host();
  logon.Port = std::to_string(TestMsSqlStandIn::Shared().Port());
  logon.Database = MsSqlTestDatabase();
  logon.Authentication = "SQL Server Authentication";
  logon.Username = TestMsSqlStandIn::Shared().User();
  logon.Password = TestMsSqlStandIn::Shared().Password();
  return logon;
}

inline TMysqlDBLogonOption MariaDbLogon() {
  TMysqlDBLogonOption logon;
  logon.Server = TestMariaDb::Shared().Host();
  logon.Port = std::to_string(TestMariaDb::Shared().Port());
  logon.Database = TestMariaDb::Shared().Database();
  logon.Username = TestMariaDb::Shared().User();
  logon.Password = TestMariaDb::Shared().Password();
  logon.UseUnicode = "True";
  return logon;
}

// Both logons as prefixed parameters.
inline std::vector<std::string> LogonParams() {
  // Values are unquoted, and auth and unicode use the short forms server and true. All source
  // parameters come before the target's.
  const TMsSqlDBLogonOption source = StandInLogon();
  const TMysqlDBLogonOption target = MariaDbLogon();
  return {"mssql_server=" + source.Server,   "mssql_port=" + source.Port,
          "mssql_database=" + source.Database, "mssql_username=" + source.Username,
          "mssql_password=" + source.Password, "mssql_auth=server",
          "mysql_server=" + target.Server,   "mysql_port=" + target.Port,
          "mysql_database=" + target.Database, "mysql_username=" + target.Username,
          "mysql_password=" + target.Password, "mysql_unicode=true"};
}

// The left vector is taken by value, so expressions like LogonParams() + {...} leave no caller's
// vector changed.
inline std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The log's messages without their time stamps: "[info]\tmessage".
inline std::vector<std::string> LogMessages(const std::string& log) {
  // Matches a leading stamp such as "[2024-01-31 12:00:00:123] ", with milliseconds after a colon.
  static const std::regex stamp(R"(^\[\d{4}-\d\d-\d\d \d\d:\d\d:\d\d:\d{3}\] )");
  std::vector<std::string> messages;
  std::size_t start = 0;
  while (start < log.size()) {
    // Entries split only at CRLF followed by '[', so a message whose text spans several lines
    // stays one entry.
    std::size_t end = log.find("\r\n[", start);
    end = end == std::string::npos ? log.size() : end;
    std::string line = log.substr(start, end - start);
    // Only the last entry can still end in CRLF, and it is trimmed here.
    if (line.ends_with("\r\n")) line.resize(line.size() - 2);
    messages.push_back(std::regex_replace(line, stamp, ""));
    // Skips the CRLF so the next entry starts at its '['; after the last entry start passes the
    // end and the loop stops.
    start = end + 2;
  }
  return messages;
}

// The application's two sides and session kind registry, and a command-line
// processor run on given parameters, as the application runs it.
class CmdLineFixture : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    RegisterMsSqlDBClasses();
    RegisterMysqlDBClasses();
    RegisterMsSqlConvertClasses();
    RegisterMysqlConvertClasses();
    // Date and time values are read as text in every test of the suite.
    TConvertGlobalStore::SetReadDateTimeAsText(true);
  }

  void SetUp() override {
    registry_.Initialize();
    source_ = std::make_unique<TDBObjectFactory>("MsSql");
    target_ = std::make_unique<TDBObjectFactory>("Mysql");
    // The convert factories use the connections owned by the factories just created, so this must
    // follow their creation.
    sourceConvert_.SetConnection(&source_->GetConnection());
    targetConvert_.SetConnection(&target_->GetConnection());
    TDBGlobalStore::Set(source_.get(), target_.get());
    TDBConvertGlobalStore::Set(&sourceConvert_, &targetConvert_);
    TConvertGlobalStore::SetSessionObjectFactory(&registry_);
  }

  void TearDown() override {
    TConvertGlobalStore::SetSessionObjectFactory(nullptr);
    TDBConvertGlobalStore::Set(nullptr, nullptr);
    TDBGlobalStore::Set(nullptr, nullptr);
    SetProcessArgs(std::vector<std::string>{});
  }

  // The processor's exit code for these parameters.
  int Run(std::vector<std::string> params) {
    // The program path is added as argv[0], ahead of the given parameters.
    params.insert(params.begin(), "/opt/larkspan/bin/larkspan");
    SetProcessArgs(params);
    TDBConvertCmdLineProcessor processor;
    // With withSides_ false the processor gets no database factories, only the convert and session
    // ones.
    if (withSides_) processor.SetObjectFactories(source_.get(), target_.get());
    processor.SetConvertObjectFactories(&sourceConvert_, &targetConvert_);
    processor.SetSessionObjectFactory(&registry_);
    processor.Execute();
    return processor.ExitCode();
  }

  std::string LogFile() const { return folder_.File("run.log"); }
  std::string LogParam() const { return "logfile=" + LogFile(); }
  std::string Log() const { return ReadBytes(LogFile()); }
  std::vector<std::string> Messages() const { return LogMessages(Log()); }

  // A session file (a table-to-table session that names no table yet),
  // with the logon sections asked for.
  std::string SessionFile(const std::string& name, const TMsSqlDBLogonOption* source,
                          const TMysqlDBLogonOption* target) const {
    const std::string file = folder_.File(name);
    // A CRLF ini file whose [Load] section sets ConvertType. Each logon is saved from a copy
    // because only a const pointer is held.
    WriteBytes(file, "[Load]\r\nConvertType=TableToTable\r\n");
    if (source) TMsSqlDBLogonOption(*source).SaveToIni(file, "SourceDB");
    if (target) TMysqlDBLogonOption(*target).SaveToIni(file, "TargetDB");
    return file;
  }
  std::string SessionWithLogons(const std::string& name = "run.uld") const {
    const TMsSqlDBLogonOption source = StandInLogon();
    const TMysqlDBLogonOption target = MariaDbLogon();
    return SessionFile(name, &source, &target);
  }
  std::string TextFile(const std::string& name, const std::string& text) const {
    WriteBytes(folder_.File(name), text);
    return folder_.File(name);
  }

  // Without the two sides the run needs no logon (and no server).
  bool withSides_ = true;
  IsolatedUserFolders userFolders_;
  TempFolder folder_;
  TVestmarSessionObjectFactory registry_;
  std::unique_ptr<TDBObjectFactory> source_;
  std::unique_ptr<TDBObjectFactory> target_;
  TDBConvertObjectFactory sourceConvert_;
  TDBConvertObjectFactory targetConvert_;
};

}  // namespace larkspan::test
