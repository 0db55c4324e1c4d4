#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "cmdline/CmdLineFixture.h"
#include "platform/data/Query.h"

// The unattended runner against the test servers, up to the point where a
// session would be handed to the row loop: this binary registers no session
// executor, so every session run ends there with its message.
namespace larkspan {
namespace {

using test::CmdLineFixture;
using test::LogonParams;
using test::operator+;

// The log line that ends each session run here; such a run exits with 4, the same code as any
// other run that is not whole.
constexpr const char* kNoExecutor = "[error]\tno session executor is registered";

// Matches whole log lines only, so a line that merely starts with the text does not count.
bool Contains(const std::vector<std::string>& messages, const std::string& message) {
  return std::find(messages.begin(), messages.end(), message) != messages.end();
}

// Opens a fresh MariaDB connection on each call and returns the first column of the first row as a
// 64-bit value. The COUNT(*) checks against information_schema therefore see only what the runner
// committed on its own connection.
std::int64_t MysqlCount(const std::string& sql) {
  auto connection = test::OpenMysql();
  data::TQuery query(*connection);
  query.SetSQL(sql);
  query.Open();
  return query.Field(0).AsLargeInt();
}

class CmdLineRunnerTest : public CmdLineFixture {};

// A session parameter takes over the run: the runner logs on from the session file's sections and
// reaches the missing executor. The SQL files given beside it never run, which the marker table's
// absence proves.
TEST_F(CmdLineRunnerTest, LogsOnFromTheSessionFileSectionsAndRunsOnlyTheSession) {
  const std::string session = SessionWithLogons();
  const std::string sql = TextFile("marker.sql", "CREATE TABLE cmdline_marker (id INT)");
  // Dropped first so that a count of zero at the end can only mean the script was skipped.
  test::OpenMysql()->ExecSQL("DROP TABLE IF EXISTS cmdline_marker");

  // Exit 4 comes from the missing executor after both logons succeeded; it is not a logon failure.
  EXPECT_EQ(Run({"session=" + session, "dest_sql=" + sql, "source_sql=" + sql, LogParam()}), 4);
  EXPECT_TRUE(source_->GetDBLogon().IsConnected());
  EXPECT_TRUE(target_->GetDBLogon().IsConnected());
  EXPECT_EQ(Messages(), (std::vector<std::string>{"[info]\t" + session, kNoExecutor}));
  EXPECT_EQ(MysqlCount("SELECT COUNT(*) FROM information_schema.tables WHERE table_name = 'cmdline_marker'"), 0)
      << "source_sql and dest_sql do not run beside a session";
}

// Which logon settings each side uses, and the messages when there are none
// or they fail. The session file is the action in every case.
TEST_F(CmdLineRunnerTest, LogonFromParametersOrSections) {
  const TMsSqlDBLogonOption source = test::StandInLogon();
  const TMysqlDBLogonOption target = test::MariaDbLogon();
  TMysqlDBLogonOption wrongPassword = target;
  wrongPassword.Password = "not-the-Pa55word";
  // The dead copies point the port at 1, so a side can only connect in a case using them if the
  // runner took the parameters instead of the sections.
  TMsSqlDBLogonOption deadSource = source;
  deadSource.Port = "1";
  TMysqlDBLogonOption deadTarget = target;
  deadTarget.Port = "1";
  const std::string database = test::MsSqlTestDatabase();
  ASSERT_EQ(database, target.Database) << "one unprefixed database serves both sides";
  // Logon values for both servers without any database name. The last case appends database= so
  // that both sides take these values instead of the dead sections.
  const std::vector<std::string> byParams = {
      "mssql_server=" + source.Server, "mssql_port=" + source.Port,   "mssql_username=" + source.Username,
      "mssql_password=" + source.Password, "mssql_auth=server",     "mysql_server=" + target.Server,
      "mysql_port=" + target.Port,     "mysql_username=" + target.Username, "mysql_password=" + target.Password};
  // firstError is matched as a prefix of the second log line, because a server's own message may
  // follow the fixed text.
  struct Case {
    const char* what;
    const TMsSqlDBLogonOption* sourceSection;
    const TMysqlDBLogonOption* targetSection;
    std::vector<std::string> params;
    int exitCode;
    bool sourceConnected;
    bool targetConnected;
    std::string firstError;
  };
  // In the fourth case the single mysql_server parameter is enough to make the runner log on by
  // parameters instead of the valid sections. The database name in the message comes out empty,
  // and neither side ends connected.
  const Case cases[] = {
      {"no sections, no parameters", nullptr, nullptr, {}, 3, false, false,
       "[error]\tCan not logon Source DB, no cmd params, no ini values."},
      {"no target section", &source, nullptr, {}, 3, true, false,
       "[error]\tCan not logon Target DB, no cmd params, no ini values."},
      {"a wrong password in a section", &source, &wrongPassword, {}, 3, true, false,
       "[error]\tCan not via ini login database " + target.Database + ". "},
      {"mysql_server alone is a logon parameter", &source, &target, {"mysql_server=" + target.Server}, 3, false,
       false, "[error]\tCan not via cmd login database . "},
      {"database= makes both sides use the parameters", &deadSource, &deadTarget,
       byParams + std::vector<std::string>{"database=" + database}, 4, true, true, kNoExecutor},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts with both sides disconnected and no log file, so the connection flags and
    // Messages() reflect this run alone.
    source_->GetDBLogon().Disconnect();
    target_->GetDBLogon().Disconnect();
    std::filesystem::remove(LogFile());
    // Rewritten on each pass with only the sections the case supplies; a null pointer leaves that
    // side's section out of the file.
    const std::string session = SessionFile("logon.uld", c.sourceSection, c.targetSection);
    EXPECT_EQ(Run(c.params + std::vector<std::string>{"session=" + session, LogParam()}), c.exitCode);
    EXPECT_EQ(source_->GetDBLogon().IsConnected(), c.sourceConnected);
    EXPECT_EQ(target_->GetDBLogon().IsConnected(), c.targetConnected);
    const std::vector<std::string> messages = Messages();
    ASSERT_GE(messages.size(), 2u);
    EXPECT_EQ(messages[0], "[info]\t" + session);
    EXPECT_TRUE(messages[1].starts_with(c.firstError)) << messages[1];
    // Only a side that connected has a Database to check. In the database= case both must report
    // the parameter's name, not the dead sections' values.
    if (c.targetConnected) {
      EXPECT_EQ(target_->GetConnection().Database, database);
    }
    if (c.sourceConnected) {
      EXPECT_EQ(source_->GetConnection().Database, database);
    }
    // Checked in every case, failures included, because an error message is where a logon setting
    // would most easily reach the log.
    for (const std::string& password : {source.Password, target.Password, wrongPassword.Password}) {
      EXPECT_EQ(Log().find(password), std::string::npos) << "a password in the log";
    }
  }
}

// Each SQL file parameter runs its file on its side; only the first given
// of them runs.
TEST_F(CmdLineRunnerTest, SqlFilesRunOnTheirSide) {
  struct Case {
    std::vector<std::string> params;
    bool onSource;
  };
  const std::string create = "CREATE TABLE cmdline_sql (id INT);\nINSERT INTO cmdline_sql VALUES (7);\n";
  const std::string sql = TextFile("create.sql", create);
  const std::string other = TextFile("other.sql", "CREATE TABLE cmdline_other (id INT);\n");
  // In the first two cases a second SQL parameter follows the first, and only the first one given
  // runs. The third case shows that sql= runs on the source side.
  const Case cases[] = {
      {{"dest_sql=" + sql, "sql=" + other}, false},
      {{"source_sql=" + sql, "dest_sql=" + other}, true},
      {{"sql=" + sql}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.params[0]);
    auto mssql = test::OpenMsSqlTestDatabase();
    auto mysql = test::OpenMysql();
    // The table is dropped on both servers, so finding it afterwards on the chosen side proves
    // this run created it there.
    mssql->ExecSQL("IF OBJECT_ID('cmdline_sql') IS NOT NULL DROP TABLE cmdline_sql");
    mysql->ExecSQL("DROP TABLE IF EXISTS cmdline_sql");
    std::filesystem::remove(LogFile());

    EXPECT_EQ(Run(LogonParams() + c.params + std::vector<std::string>{LogParam()}), 0);
    // The whole script is logged as one info line between the start and end markers, not statement
    // by statement.
    EXPECT_EQ(Messages(), (std::vector<std::string>{"[info]\tstart execute sql.", "[info]\t" + create,
                                                    "[info]\tend execute sql."}));
    // onSource picks the MS SQL connection; the 7 inserted by the script must be readable there.
    data::TConnection& side = c.onSource ? *mssql : *mysql;
    data::TQuery query(side);
    query.SetSQL("SELECT id FROM cmdline_sql");
    query.Open();
    EXPECT_EQ(query.Field(0).AsInteger(), 7);
    EXPECT_EQ(MysqlCount("SELECT COUNT(*) FROM information_schema.tables WHERE table_name = 'cmdline_other'"), 0);
  }
}

// The second statement of the script fails. The run exits 4, logs the exception naming the missing
// table, and still logs its end marker. The first statement's table stays on MariaDB, because
// earlier statements are not undone.
TEST_F(CmdLineRunnerTest, AFailingStatementIsLoggedAndTheRunIsNotWhole) {
  test::OpenMysql()->ExecSQL("DROP TABLE IF EXISTS cmdline_before");
  const std::string sql = TextFile("fail.sql", "CREATE TABLE cmdline_before (id INT);\nINSERT INTO cmdline_nowhere VALUES (1);\n");
  EXPECT_EQ(Run(LogonParams() + std::vector<std::string>{"dest_sql=" + sql, LogParam()}), 4);
  const std::vector<std::string> messages = Messages();
  // Exactly four lines: the start marker, one line before the error, the error and the end marker.
  ASSERT_EQ(messages.size(), 4u) << Log();
  EXPECT_EQ(messages[0], "[info]\tstart execute sql.");
  EXPECT_TRUE(messages[2].starts_with("[error]\texception: ")) << messages[2];
  EXPECT_NE(messages[2].find("cmdline_nowhere"), std::string::npos) << messages[2];
  EXPECT_EQ(messages[3], "[info]\tend execute sql.");
  EXPECT_EQ(MysqlCount("SELECT COUNT(*) FROM information_schema.tables WHERE table_name = 'cmdline_before'"), 1)
      << "statements before the failing one stay done";
}

// The password literal contains a doubled quote. The mask must cover the whole literal up to its
// real closing quote, so no part of it stays in the log, and the logged statement shows a fixed
// '******' in its place.
TEST_F(CmdLineRunnerTest, PasswordsOfALoggedScriptAreMasked) {
  const std::string sql = TextFile(
      "user.sql", "ALTER USER 'cmdline_nobody'@'nowhere' IDENTIFIED BY 'Sup3r-Secret''ive';\n");
  EXPECT_EQ(Run(LogonParams() + std::vector<std::string>{"dest_sql=" + sql, LogParam()}), 4);
  EXPECT_EQ(Log().find("Sup3r"), std::string::npos) << Log();
  EXPECT_TRUE(Contains(Messages(), "[info]\tALTER USER 'cmdline_nobody'@'nowhere' IDENTIFIED BY '******';\n"))
      << Log();
}

// Workspace lines split on CR, LF or CRLF. The leading blank line becomes a session with an empty
// path, which is logged as missing. Each bad line adds an error without stopping the lines after
// it, and the trailing LF adds no extra line. The foreign file exists but is rejected as a session
// file. The run ends with 2.
TEST_F(CmdLineRunnerTest, AWorkspaceLogsEachBadLineAndGoesOn) {
  const std::string missing = folder_.File("missing.uld");
  const std::string foreign = TextFile("notes.txt", "[Load]\r\nConvertType=TableToTable\r\n");
  const std::string workspace = TextFile("list.txt", "\r\n" + missing + "\r\n" + foreign + "\n");
  EXPECT_EQ(Run(LogonParams() + std::vector<std::string>{"workspace=" + workspace, LogParam()}), 2);
  EXPECT_EQ(Messages(), (std::vector<std::string>{
                            "[info]\t" + workspace,
                            "[error]\tsession file:  not exists.",
                            "[error]\tsession file: " + missing + " not exists.",
                            "[info]\t" + foreign,
                            "[error]\tinvalid session file: " + foreign,
                        }));
}

// Parameter names ignore letter case, the first of a name counts, values
// are trimmed; a wrong parameter stops the run before any logon.
TEST_F(CmdLineRunnerTest, ParameterNamesAndValues) {
  const std::string a = folder_.File("a.uld");
  const std::string b = folder_.File("b.uld");
  const std::string sql = TextFile("marker.sql", "CREATE TABLE cmdline_marker2 (id INT);\n");
  test::OpenMysql()->ExecSQL("DROP TABLE IF EXISTS cmdline_marker2");
  struct Case {
    std::vector<std::string> params;
    std::vector<std::string> messages;
  };
  // The first three cases all end on a's path, showing that names ignore case, values are trimmed
  // and the first of a repeated name wins. The folder itself passes the existence check but is not
  // a valid session. In the last case both bad parameters are reported before the run stops, and
  // mysql_auth is not accepted.
  const Case cases[] = {
      {{"SESSION=" + a}, {"[error]\tsession file: " + a + " not exists."}},
      {{"session= \t" + a + "  "}, {"[error]\tsession file: " + a + " not exists."}},
      {{"session=" + a, "Session=" + b}, {"[error]\tsession file: " + a + " not exists."}},
      {{"workspace=" + folder_.File("list.txt")},
       {"[error]\tworkspace file: " + folder_.File("list.txt") + " not exists."}},
      {{"dest_sql=" + folder_.File("none.sql")}, {"[error]\tsql file: " + folder_.File("none.sql") + " not exists."}},
      {{"session=" + folder_.Path()}, {"[info]\t" + folder_.Path(), "[error]\tinvalid session file: " + folder_.Path()}},
      {{"sesion=" + a, "dest_sql=" + sql}, {"[error]\tUnknown parameter \"sesion\"."}},
      {{"foo", "mysql_auth=x", "dest_sql=" + sql},
       {"[error]\tParameter \"foo\" is not of the form name=value.", "[error]\tUnknown parameter \"mysql_auth\"."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.params[0]);
    std::filesystem::remove(LogFile());
    // The log parameter is given as LogFile with a space before its value, so it goes through the
    // same case folding and trimming as the others.
    EXPECT_EQ(Run(LogonParams() + c.params + std::vector<std::string>{"LogFile= " + LogFile()}), 2);
    EXPECT_EQ(Messages(), c.messages);
    // Together with the marker count after the loop, this shows that no case logged on and that
    // dest_sql never ran.
    EXPECT_FALSE(target_->GetDBLogon().IsConnected()) << "no logon with wrong parameters";
  }
  EXPECT_EQ(MysqlCount("SELECT COUNT(*) FROM information_schema.tables WHERE table_name = 'cmdline_marker2'"), 0);
}

// Without a log parameter the run must create no file, so afterwards the folder holds only the
// script. dest_sql is given as a bare name, which is resolved against the working directory.
TEST_F(CmdLineRunnerTest, WithoutLogfileNothingIsWritten) {
  const std::string sql = TextFile("ok.sql", "SELECT 1;\n");
  const std::string workingFolder = std::filesystem::current_path();
  // Switched so that the bare name resolves inside the test folder, and restored right after Run
  // so a failing check cannot leave the process there.
  std::filesystem::current_path(folder_.Path());
  const int code = Run(LogonParams() + std::vector<std::string>{"dest_sql=ok.sql"});
  std::filesystem::current_path(workingFolder);
  EXPECT_EQ(code, 0);
  std::vector<std::string> files;
  // The order of directory_iterator is unspecified, which does not matter here because exactly one
  // entry is expected.
  for (const auto& entry : std::filesystem::directory_iterator(folder_.Path())) files.push_back(entry.path());
  EXPECT_EQ(files, std::vector<std::string>{sql});
}

// With a umask of 022 a plain create would give mode 0644, yet the log must be 0600. The second
// run appends rather than truncating, hence two identical lines. With no action parameter each run
// logs that there is nothing to do and exits 0.
TEST_F(CmdLineRunnerTest, TheLogFileIsPrivateAndAppendedTo) {
  ::umask(022);
  EXPECT_EQ(Run({LogParam()}), 0);
  EXPECT_EQ(Run({LogParam()}), 0);
  struct stat info {};
  ASSERT_EQ(::stat(LogFile().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  const std::string nothing = "[info]\tNothing to do: no workspace, session, source_sql, dest_sql or sql parameter.";
  EXPECT_EQ(Messages(), (std::vector<std::string>{nothing, nothing}));
}

}  // namespace
}  // namespace larkspan
