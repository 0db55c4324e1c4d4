#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "common/FileBytes.h"
#include "common/TempFolder.h"
#include "common/TestConnections.h"
#include "platform/data/Connection.h"
#include "platform/data/Query.h"
#include "support/TestServers.h"

// The current process environment, passed unchanged to the spawned program.
extern char** environ;

// The larkspan program itself, as a scheduled job runs it: its exit code
// and what it writes to its standard output and error.
namespace larkspan {
namespace {

// exitCode stays -1 when the spawn fails or the child does not exit normally, so no expected code
// can match by accident.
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
    // Both files are truncated on each run, so out and err hold only this run's output.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // posix_spawn takes a char* const array, hence the const_cast; it does not write to the
    // strings. The array must end with a null pointer.
    std::vector<char*> argv{const_cast<char*>(LARKSPAN_EXECUTABLE)};
    for (const std::string& param : params) argv.push_back(const_cast<char*>(param.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, LARKSPAN_EXECUTABLE, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    Ending ending;
    // A failed spawn returns the default Ending: -1 and empty output.
    if (spawned != 0) return ending;
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (WIFEXITED(status)) ending.exitCode = WEXITSTATUS(status);
    ending.out = test::ReadBytes(out);
    ending.err = test::ReadBytes(err);
    return ending;
  }

  // Its Root() is where the verify test expects the program's report.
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
  // Help goes to stdout with exit 0 even beside a misspelled parameter, and a log file alone is a
  // run with nothing to do. A log path that cannot be opened is itself a parameter error. A
  // missing session gives 2 and a session without logon sections gives 3, both with nothing on
  // either console stream.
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
    // An empty expectation means the stream must be empty; otherwise the text need only appear
    // somewhere in it.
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

// Logon parameters for both test servers, the source on `mssqlDatabase`.
std::vector<std::string> LogonParams(const std::string& mssqlDatabase) {
  // Built from the running shared servers. The source database is an argument because one test
  // needs master and another the test database.
  auto& mssql = testsupport::TestMsSqlStandIn::Shared();
  auto& maria = testsupport::TestMariaDb::Shared();
  return {"mssql_server=" + mssql.Host(),     "mssql_port=" + std::to_string(mssql.Port()),
          "mssql_username=" + mssql.User(),   "mssql_password=" + mssql.Password(),
          "mssql_auth=server",                "mssql_database=" + mssqlDatabase,
          "mysql_server=" + maria.Host(),     "mysql_port=" + std::to_string(maria.Port()),
          "mysql_username=" + maria.User(),   "mysql_password=" + maria.Password(),
          "mysql_database=" + maria.Database()};
}

// With real servers: a statement that fails makes the run "not whole".
TEST_F(ProgramTest, AFailedStatementEndsWithTheNotWholeCode) {
  const std::string sql = folder_.File("fail.sql");
  test::WriteBytes(sql, "SELECT 1;\nINSERT INTO program_nowhere VALUES (1);\n");
  const std::string log = folder_.File("run.log");
  // The source logs on to master, while only the MariaDB side runs the script.
  const std::vector<std::string> logon = LogonParams("master");
  std::vector<std::string> params = logon;
  params.push_back("dest_sql=" + sql);
  params.push_back("logfile=" + log);
  // SELECT 1 succeeds and the insert into a missing table then fails, which gives the not-whole
  // code 4.
  EXPECT_EQ(Run(params).exitCode, 4);
  // The second run passes an empty logfile= and a good script. Its exit 0 shows an empty value
  // means no log, not an error, and the first run's log still holds its exception line.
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
  data::TConnection source("SQL Server");
  test::ConnectMsSql(source);
  source.ExecSQL("if object_id('program_verify') is not null drop table program_verify");
  source.ExecSQL("create table program_verify (id int primary key, v int)");
  source.ExecSQL("insert into program_verify values (1, 10), (2, 20), (3, 30)");
  auto target = test::OpenMysql();
  target->ExecSQL("drop table if exists program_verify_dest");
  target->ExecSQL("create table program_verify_dest (id int primary key, v int)");
  // On insert the trigger turns id 2's v from 20 into 21, so the destination differs from the
  // source in exactly one value.
  target->ExecSQL("create trigger program_verify_change before insert on program_verify_dest for each row "
                  "begin if new.id = 2 then set new.v = 21; end if; end");
  const std::string session = folder_.File("verify.uld");
  test::WriteBytes(session, "[Load]\r\nConvertType=TableToTable\r\nSourceSchema=dbo\r\nSourceTable=program_verify\r\n"
                            "DestSchema=" + server.Database() + "\r\nDestTable=program_verify_dest\r\nLoadType=1\r\n");
  const std::string log = folder_.File("verify.log");
  std::vector<std::string> params = LogonParams("master");
  params.push_back("session=" + session);
  params.push_back("logfile=" + log);
  // Where verify writes its report; the expected row names the key 2, the column v and the values
  // 20 and 21.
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


// parallel=3 on a many-to-many session: the tables get the rows they get
// with parallel=1, the run ends with the same code and summary, and the
// log keeps each table's lines together.
TEST_F(ProgramTest, ParallelTablesCopyWhatOneAtATimeCopiesAndKeepEachTablesLinesTogether) {
  const std::vector<std::string> tables = {"prog_par_a", "prog_par_b", "prog_par_c", "prog_par_d"};
  auto mssql = test::OpenMsSqlTestDatabase();
  auto maria = test::OpenMysql();
  std::string selected, maps;
  for (const std::string& table : tables) {
    mssql->ExecSQL("IF OBJECT_ID('" + table + "') IS NOT NULL DROP TABLE " + table);
    mssql->ExecSQL("CREATE TABLE " + table + " (id INT, v NVARCHAR(10))");
    // Three batches of 500 rows give ids 1 to 1500 in each table.
    for (int first = 1; first <= 1500; first += 500) {
      std::string sql = "INSERT INTO " + table + " VALUES ";
      for (int id = first; id < first + 500; ++id) {
        // One row of prog_par_b the destination refuses.
        const std::string v = table == "prog_par_b" && id == 700 ? "x" : std::to_string(id);
        sql += (id > first ? "," : "") + std::string("(") + std::to_string(id) + ", N'" + v + "')";
      }
      mssql->ExecSQL(sql);
    }
    selected += (selected.empty() ? "" : ",") + table;
    // Each map entry joins -1, the source table and the destination table with semicolons, and
    // entries are separated by |, so that table t goes to t_d.
    maps += (maps.empty() ? "" : "|") + std::string("-1;") + table + ";" + table + "_d";
  }
  const std::string session = folder_.File("tables.ula");
  test::WriteBytes(session, "[Load]\r\nConvertType=TableSetToTableSet\r\nSourceType=TableSet\r\nDestType=TableSet\r\n"
                            "SourceSchema=dbo\r\nSelectedItems=" + selected + "\r\nDestSchema=" +
                            testsupport::TestMariaDb::Shared().Database() + "\r\nLoadType=Append\r\nTableMaps=" + maps +
                            "\r\nErrorsToAllow=0\r\n");
  std::map<std::string, std::vector<std::string>> logs;
  std::map<std::string, std::vector<long long>> counts;
  for (const std::string parallel : {"1", "3"}) {
    SCOPED_TRACE(parallel);
    // The destination tables are recreated before each mode, so both modes start empty and their
    // counts compare.
    for (const std::string& table : tables) {
      maria->ExecSQL("DROP TABLE IF EXISTS " + table + "_d");
      maria->ExecSQL("CREATE TABLE " + table + "_d (id INT PRIMARY KEY, v INT)");
    }
    const std::string log = folder_.File("run" + parallel + ".log");
    std::vector<std::string> params = LogonParams(test::MsSqlTestDatabase());
    params.insert(params.end(), {"session=" + session, "parallel=" + parallel, "logfile=" + log});
    const Ending ending = Run(params);
    EXPECT_EQ(ending.exitCode, 4) << ending.err;
    for (const std::string& table : tables) {
      data::TQuery query(*maria);
      query.SetSQL("SELECT COUNT(*), SUM(id) FROM " + table + "_d");
      query.Open();
      // A count and a sum of ids are pushed per table in table order, so counts[mode][2] is
      // prog_par_b's row count: 1500 minus the refused row gives 1499.
      counts[parallel].push_back(query.Field(0).AsLargeInt());
      counts[parallel].push_back(query.Field(1).AsLargeInt());
    }
    // The text of each line, without its time.
    const std::string text = test::ReadBytes(log);
    static const std::regex stamp("^\\[[^\\]]*\\] ");
    static const std::regex elapsed("Elapsed: [0-9:]+");
    std::size_t start = 0;
    while (start < text.size()) {
      // Lines are split at a CRLF followed by "[", so a line whose own text holds a CRLF stays
      // whole. The bracketed stamp is cut off and elapsed times are blanked so the two modes'
      // texts can be compared.
      std::size_t end = text.find("\r\n[", start);
      if (end == std::string::npos) end = text.size();
      const std::string line = std::regex_replace(std::regex_replace(text.substr(start, end - start), stamp, ""),
                                                  elapsed, "Elapsed: -");
      logs[parallel].push_back(line);
      start = end + 2;
    }
  }
  EXPECT_EQ(counts["1"], counts["3"]);
  EXPECT_EQ(counts["3"][2], 1499);
  // Everything from the first summary line on. The assert makes sure a summary exists, since two
  // empty tails would compare equal.
  const auto tail = [](const std::vector<std::string>& lines) {
    const auto at = std::find_if(lines.begin(), lines.end(),
                                 [](const std::string& line) { return line.find("Total Convert Records") != std::string::npos; });
    return std::vector<std::string>(at, lines.end());
  };
  ASSERT_FALSE(tail(logs["3"]).empty()) << logs["3"].size();
  EXPECT_EQ(tail(logs["1"]), tail(logs["3"]));
  // No line naming one table between the first and the last line naming
  // another.
  const std::vector<std::string>& lines = logs["3"];
  // spans holds each table's first and last index among lines naming only that table, and owned
  // lists every such line. Lines naming no table or several tables are skipped, and the scan stops
  // at the summary.
  std::map<std::string, std::pair<std::size_t, std::size_t>> spans;
  std::vector<std::pair<std::size_t, std::string>> owned;
  for (std::size_t i = 0; i < lines.size() && lines[i].find("Total Convert Records") == std::string::npos; ++i) {
    std::vector<std::string> named;
    for (const std::string& table : tables) {
      if (lines[i].find(table) != std::string::npos) named.push_back(table);
    }
    if (named.size() != 1) continue;
    owned.emplace_back(i, named[0]);
    // try_emplace keeps the first index when the table comes up again, while the second of the
    // pair moves to the latest line.
    auto [span, added] = spans.try_emplace(named[0], i, i);
    span->second.second = i;
  }
  ASSERT_EQ(spans.size(), tables.size());
  // Each line owned by one table must fall outside the span of every other table.
  for (const auto& [index, owner] : owned) {
    for (const auto& [table, span] : spans) {
      EXPECT_TRUE(table == owner || index < span.first || index > span.second)
          << owner << " in the lines of " << table << ": " << lines[index];
    }
  }
}


}  // namespace
}  // namespace larkspan
