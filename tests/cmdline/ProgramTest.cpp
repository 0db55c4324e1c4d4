#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "common/FileBytes.h"
#include "common/TempFolder.h"
#include "common/TestConnections.h"
#include "platform/data/Connection.h"
#include "support/TestServers.h"

extern char** environ;

// The larkspan program itself, as a scheduled job runs it: its exit code
// and what it writes to its standard output and error.
namespace larkspan {
namespace {

struct Ending {
  int exitCode = -1;
  std::string out;
  std::string err;
};

class ProgramTest : public ::testing::Test {
protected:
  Ending Run(const std::vector<std::string>& params) {
    const std::string out = folder_.File("stdout");
    const std::string err = folder_.File("stderr");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<char*> argv{const_cast<char*>(LARKSPAN_EXECUTABLE)};
    for (const std::string& param : params) argv.push_back(const_cast<char*>(param.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, LARKSPAN_EXECUTABLE, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    Ending ending;
    if (spawned != 0) return ending;
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (WIFEXITED(status)) ending.exitCode = WEXITSTATUS(status);
    ending.out = test::ReadBytes(out);
    ending.err = test::ReadBytes(err);
    return ending;
  }

  test::IsolatedUserFolders userFolders_;
  test::TempFolder folder_;
};

TEST_F(ProgramTest, ExitCodesAndMessages) {
  const std::string log = folder_.File("run.log");
  const std::string noSections = folder_.File("plain.uld");
  test::WriteBytes(noSections, "[Load]\r\nConvertType=TableToTable\r\n");
  struct Case {
    std::vector<std::string> params;
    int exitCode;
    std::string out;
    std::string err;
  };
  const Case cases[] = {
      {{"--help"}, 0, "Exit codes:\n", ""},
      {{"-h", "sesion=x"}, 0, "\nExample:\n  larkspan session=", ""},
      {{"logfile=" + log}, 0, "", ""},
      {{"foo"}, 2, "", "Parameter \"foo\" is not of the form name=value.\nRun \"larkspan --help\" for the parameters.\n"},
      {{"sesion=a.uld", "logfile=" + log}, 2, "", "Unknown parameter \"sesion\".\n"},
      {{"logfile=" + folder_.File("no/such/folder/run.log")}, 2, "", "Cannot open log file \""},
      {{"session=" + folder_.File("missing.uld")}, 2, "", ""},
      {{"session=" + noSections}, 3, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.params[0]);
    const Ending ending = Run(c.params);
    EXPECT_EQ(ending.exitCode, c.exitCode);
    if (c.out.empty()) {
      EXPECT_EQ(ending.out, "");
    } else {
      EXPECT_NE(ending.out.find(c.out), std::string::npos) << ending.out;
    }
    if (c.err.empty()) {
      EXPECT_EQ(ending.err, "");
    } else {
      EXPECT_NE(ending.err.find(c.err), std::string::npos) << ending.err;
    }
  }
}

// With real servers: a statement that fails makes the run "not whole".
TEST_F(ProgramTest, AFailedStatementEndsWithTheNotWholeCode) {
  auto& server = testsupport::TestMariaDb::Shared();
  const std::string sql = folder_.File("fail.sql");
  test::WriteBytes(sql, "SELECT 1;\nINSERT INTO program_nowhere VALUES (1);\n");
  const std::string log = folder_.File("run.log");
  const std::vector<std::string> logon = {
      "mssql_server=" + testsupport::TestMsSqlStandIn::Shared().Host(),
      "mssql_port=" + std::to_string(testsupport::TestMsSqlStandIn::Shared().Port()),
      "mssql_username=" + testsupport::TestMsSqlStandIn::Shared().User(),
      "mssql_password=" + testsupport::TestMsSqlStandIn::Shared().Password(),
      "mssql_auth=server",
      "mssql_database=master",
      "mysql_server=" + server.Host(),
      "mysql_port=" + std::to_string(server.Port()),
      "mysql_username=" + server.User(),
      "mysql_password=" + server.Password(),
      "mysql_database=" + server.Database(),
  };
  std::vector<std::string> params = logon;
  params.push_back("dest_sql=" + sql);
  params.push_back("logfile=" + log);
  EXPECT_EQ(Run(params).exitCode, 4);
  params.back() = "logfile=";
  params[params.size() - 2] = "dest_sql=" + folder_.File("ok.sql");
  test::WriteBytes(folder_.File("ok.sql"), "SELECT 1;\n");
  EXPECT_EQ(Run(params).exitCode, 0);
  EXPECT_NE(test::ReadBytes(log).find("[error]\texception: "), std::string::npos);
}

// verify=1: a value the server changes on the way (here a trigger) is
// found, and the run ends with the "not whole" code; without verify the
// same run succeeds.
TEST_F(ProgramTest, VerifyFindsADifferenceAndEndsWithTheNotWholeCode) {
  auto& server = testsupport::TestMariaDb::Shared();
  auto& standIn = testsupport::TestMsSqlStandIn::Shared();
  data::TConnection source("SQL Server");
  test::ConnectMsSql(source);
  source.ExecSQL("if object_id('program_verify') is not null drop table program_verify");
  source.ExecSQL("create table program_verify (id int primary key, v int)");
  source.ExecSQL("insert into program_verify values (1, 10), (2, 20), (3, 30)");
  auto target = test::OpenMysql();
  target->ExecSQL("drop table if exists program_verify_dest");
  target->ExecSQL("create table program_verify_dest (id int primary key, v int)");
  target->ExecSQL("create trigger program_verify_change before insert on program_verify_dest for each row "
                  "begin if new.id = 2 then set new.v = 21; end if; end");
  const std::string session = folder_.File("verify.uld");
  test::WriteBytes(session, "[Load]\r\nConvertType=TableToTable\r\nSourceSchema=dbo\r\nSourceTable=program_verify\r\n"
                            "DestSchema=" + server.Database() + "\r\nDestTable=program_verify_dest\r\nLoadType=1\r\n");
  const std::string log = folder_.File("verify.log");
  const std::vector<std::string> params = {
      "mssql_server=" + standIn.Host(),
      "mssql_port=" + std::to_string(standIn.Port()),
      "mssql_username=" + standIn.User(),
      "mssql_password=" + standIn.Password(),
      "mssql_auth=server",
      "mssql_database=master",
      "mysql_server=" + server.Host(),
      "mysql_port=" + std::to_string(server.Port()),
      "mysql_username=" + server.User(),
      "mysql_password=" + server.Password(),
      "mysql_database=" + server.Database(),
      "session=" + session,
      "logfile=" + log,
  };
  const std::string verifyFile = userFolders_.Root() + "/Documents/Larkspan/dbo.program_verify_verify.csv";
  const struct {
    std::vector<std::string> extra;
    int exitCode;
    bool fileMade;
  } cases[] = {{{}, 0, false}, {{"verify=1"}, 4, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.exitCode);
    std::vector<std::string> run = params;
    run.insert(run.end(), c.extra.begin(), c.extra.end());
    const Ending ending = Run(run);
    EXPECT_EQ(ending.exitCode, c.exitCode) << ending.out << ending.err << test::ReadBytes(log);
    EXPECT_EQ(test::ReadBytes(verifyFile).find("different,2,v,20,21") != std::string::npos, c.fileMade);
  }
}

}  // namespace
}  // namespace larkspan
