#include <signal.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "e2e/E2eFixture.h"

// A copy of a 200,000-row table cut short: by SIGTERM, or by either server
// dying under it. The run ends with the "not wholly" exit code, its log
// says what happened, and the rows it counts as written are the rows the
// destination holds.
namespace larkspan::e2e {
namespace {

using testsupport::TestMariaDb;
using testsupport::TestMsSqlStandIn;

constexpr std::int64_t kBigRows = 200000;

// dbo.e2e_big with kBigRows narrow rows, made by the server itself.
void CreateBigTable(data::TConnection& source) {
  source.ExecSQL("IF OBJECT_ID('dbo.e2e_digits') IS NOT NULL DROP TABLE dbo.e2e_digits");
  source.ExecSQL("CREATE TABLE dbo.e2e_digits (d int NOT NULL PRIMARY KEY)");
  source.ExecSQL("INSERT INTO dbo.e2e_digits VALUES (0),(1),(2),(3),(4),(5),(6),(7),(8),(9)");
  source.ExecSQL("IF OBJECT_ID('dbo.e2e_big') IS NOT NULL DROP TABLE dbo.e2e_big");
  source.ExecSQL(
      "CREATE TABLE dbo.e2e_big (id int NOT NULL PRIMARY KEY, name varchar(20) NOT NULL)");
  source.ExecSQL(
      "INSERT INTO dbo.e2e_big (id, name) "
      "SELECT n, 'row ' + CAST(n AS varchar(10)) FROM (SELECT 1 + a.d + 10 * b.d + 100 * c.d + "
      "1000 * e.d + "
      "10000 * f.d + 100000 * g.d AS n FROM dbo.e2e_digits a CROSS JOIN dbo.e2e_digits b CROSS "
      "JOIN dbo.e2e_digits c "
      "CROSS JOIN dbo.e2e_digits e CROSS JOIN dbo.e2e_digits f CROSS JOIN dbo.e2e_digits g WHERE "
      "g.d < 2) AS numbers");
}

void CreateBigDest(data::TConnection& target) {
  target.ExecSQL("DROP TABLE IF EXISTS e2e_big");
  target.ExecSQL("CREATE TABLE e2e_big (id int NOT NULL PRIMARY KEY, name varchar(20) NOT NULL)");
}

// Waits until the run has sent rows to the destination (committed or not),
// or has ended; true in the first case.
bool WaitForRowsInFlight(const TestMariaDb& server, RunningProgram& program) {
  auto watcher = OpenMysqlOn(server);
  watcher->ExecSQL("SET SESSION TRANSACTION ISOLATION LEVEL READ UNCOMMITTED");
  for (;;) {
    if (QueryCount(*watcher, "SELECT COUNT(*) FROM e2e_big") > 0) return true;
    if (program.Ended()) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

class InterruptionTest : public E2eTest {
 protected:
  std::string Session(const TestMsSqlStandIn& source, const std::string& database,
                      const TestMariaDb& target) {
    const std::string file =
        SessionKeys::TableToTable("dbo", "e2e_big", target.Database(), "e2e_big")
            .Set("LoadType", "0")
            .Write(File("big.uld"));
    SourceLogonOption(source, database).SaveToIni(file, "SourceDB");
    TargetLogonOption(target).SaveToIni(file, "TargetDB");
    return file;
  }
};

TEST_F(InterruptionTest, SigtermStopsTheRunWithACountedConsistentResult) {
  CreateBigTable(SourceSql());
  CreateBigDest(TargetSql());
  RunningProgram program(
      {"session=" + Session(Source(), SourceDatabase(), Target()), "logfile=" + LogFile()},
      folder_.Path());
  ASSERT_TRUE(program.Started());
  ASSERT_TRUE(WaitForRowsInFlight(Target(), program)) << test::ReadBytes(LogFile());
  program.Signal(SIGTERM);
  const ProgramEnding ending = program.Wait();
  EXPECT_EQ(ending.exitCode, 4) << test::ReadBytes(LogFile());
  EXPECT_TRUE(HasLinesInOrder(LogFile(), {"Start Convert", "Stopped",
                                          "Rows written: ", "End Convert", "Stopped by SIGTERM."}));
  const std::int64_t written = QueryCount(TargetSql(), "SELECT COUNT(*) FROM e2e_big");
  EXPECT_EQ(RowsWrittenInLog(LogFile()), written);
  EXPECT_GT(written, 0);
  EXPECT_LT(written, kBigRows);
  // The rows written are the first ones read, whole.
  EXPECT_EQ(QueryCount(TargetSql(),
                       "SELECT COUNT(*) FROM e2e_big WHERE name = CONCAT('row ', id) AND id <= " +
                           std::to_string(written)),
            written);
}

TEST_F(InterruptionTest, TheSourceServerKilledFailsTheItemAndKeepsWhatWasWritten) {
  TestMsSqlStandIn source;
  {
    auto master = test::OpenMsSql("master", source);
    master->ExecSQL("CREATE DATABASE e2e_kill");
  }
  auto sourceSql = test::OpenMsSql("e2e_kill", source);
  CreateBigTable(*sourceSql);
  sourceSql.reset();
  CreateBigDest(TargetSql());

  RunningProgram program(
      {"session=" + Session(source, "e2e_kill", Target()), "logfile=" + LogFile()}, folder_.Path());
  ASSERT_TRUE(WaitForRowsInFlight(Target(), program)) << test::ReadBytes(LogFile());
  ::kill(source.Pid(), SIGKILL);
  const ProgramEnding ending = program.Wait();
  EXPECT_EQ(ending.exitCode, 4) << test::ReadBytes(LogFile());
  EXPECT_TRUE(HasLinesInOrder(
      LogFile(), {"Start Convert", "Convert Failed",
                  "ConvertSessionExecutor.Convert GridDataConverter.Execute Exception",
                  "The connection to the source database " + source.User() + "@" + source.Host() +
                      ":" + std::to_string(source.Port()) + ":e2e_kill",
                  "Rows written: ", "End Convert"}));
  const std::int64_t written = QueryCount(TargetSql(), "SELECT COUNT(*) FROM e2e_big");
  EXPECT_EQ(RowsWrittenInLog(LogFile()), written) << test::ReadBytes(LogFile());
  EXPECT_LT(written, kBigRows);
}

// Without an error limit, so that only the lost connection can end the
// item. (Each write strategy meets a cut connection in the test below.)
TEST_F(InterruptionTest, TheTargetServerKilledFailsTheItem) {
  CreateBigTable(SourceSql());
  TestMariaDb target;
  CreateBigDest(*OpenMysqlOn(target));
  const std::string session = Session(Source(), SourceDatabase(), target);
  test::WriteBytes(session,
                   ReplaceFirst(test::ReadBytes(session), "ErrorsToAllow=50", "ErrorsToAllow=0"));

  RunningProgram program({"session=" + session, "logfile=" + LogFile()}, folder_.Path());
  ASSERT_TRUE(WaitForRowsInFlight(target, program)) << test::ReadBytes(LogFile());
  ::kill(target.Pid(), SIGKILL);
  const ProgramEnding ending = program.Wait();
  EXPECT_EQ(ending.exitCode, 4) << test::ReadBytes(LogFile());
  EXPECT_TRUE(HasLinesInOrder(
      LogFile(), {"Start Convert", "Convert Failed",
                  "ConvertSessionExecutor.Convert GridDataConverter.Execute Exception",
                  "The connection to the target database " + target.User() + "@" + target.Host() +
                      ":" + std::to_string(target.Port()) + ":" + target.Database(),
                  "End Convert"}))
      << "the run reads no further once the target is gone";
  // The rows of the statement that found the server gone are rejected and
  // kept; no row after them was read.
  const TRowCounts counts = RowCountsInLog(LogFile());
  EXPECT_GE(counts.written, 0);
  EXPECT_GT(counts.rejected, 0);
  EXPECT_LT(counts.written + counts.rejected, kBigRows / 2);
  const std::string bad = test::ReadBytes(BadFile("dbo.e2e_big_bad.csv"));
  EXPECT_EQ(static_cast<std::int64_t>(std::count(bad.begin(), bad.end(), '\n')), counts.rejected)
      << "one line per rejected row";
}

// The writer's connection cut by the server, which lives on: the table can
// then be counted, and holds exactly the rows the log counts as written.
TEST_F(InterruptionTest, ACutTargetConnectionCountsWhatTheTableHolds) {
  CreateBigTable(SourceSql());
  const auto& target = Target();
  auto root = std::make_unique<data::TConnection>("MySQL");
  root->Server = target.Host();
  root->Port = target.Port();
  root->Username = target.RootUser();
  root->Password = target.RootPassword();
  root->Open();
  for (const char* strategy : {"values_array", "one_by_one", "bulk"}) {
    SCOPED_TRACE(strategy);
    CreateBigDest(TargetSql());
    const std::string mine = *QueryRows(TargetSql(), "SELECT CONNECTION_ID()")[0][0];
    const std::string session = Session(Source(), SourceDatabase(), target);
    test::WriteBytes(session,
                     ReplaceFirst(test::ReadBytes(session), "ErrorsToAllow=50", "ErrorsToAllow=0"));
    const std::string log = File(std::string(strategy) + ".log");
    const std::string badFile = BadFile("dbo.e2e_big_bad.csv");
    std::filesystem::remove(badFile);

    RunningProgram program(
        {"session=" + session, "logfile=" + log, std::string("write_strategy=") + strategy},
        folder_.Path());
    ASSERT_TRUE(WaitForRowsInFlight(target, program)) << test::ReadBytes(log);
    for (const Row& id :
         QueryRows(*root, "SELECT id FROM information_schema.processlist WHERE user = '" +
                              target.User() + "' AND id <> " + mine)) {
      try {
        root->ExecSQL("KILL CONNECTION " + *id[0]);
      } catch (const data::EDatabaseError&) {
        // It ended on its own meanwhile.
      }
    }
    const ProgramEnding ending = program.Wait();
    EXPECT_EQ(ending.exitCode, 4) << test::ReadBytes(log);
    EXPECT_TRUE(HasLinesInOrder(log, {"Start Convert", "Convert Failed", "End Convert"}))
        << test::ReadBytes(log);
    const TRowCounts counts = RowCountsInLog(log);
    // A statement or commit the server finished just before the cut, whose
    // reply was lost, may have landed although the program could not know:
    // those rows are counted as rejected (and kept in the bad file), never as
    // written. Otherwise the table holds exactly the rows counted as written.
    const std::int64_t inTable = QueryCount(TargetSql(), "SELECT COUNT(*) FROM e2e_big");
    EXPECT_GE(inTable, counts.written);
    EXPECT_LE(inTable, counts.written + counts.rejected);
    EXPECT_LT(counts.written + counts.rejected, kBigRows / 2);
    const std::string bad = test::ReadBytes(badFile);
    EXPECT_EQ(static_cast<std::int64_t>(std::count(bad.begin(), bad.end(), '\n')), counts.rejected)
        << "one line per rejected row";
  }
}

}  // namespace
}  // namespace larkspan::e2e
