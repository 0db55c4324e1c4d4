#include <signal.h>

#include <chrono>
#include <string>
#include <thread>

#include "e2e/E2eFixture.h"

// A copy of a 200,000-row table with resume=1, stopped by SIGTERM and run
// again: the second run goes on after the last key the first one wrote,
// and the destination ends equal to the source (as verify=1 and the
// aggregates of both sides say).
namespace larkspan::e2e {
namespace {

using testsupport::TestMariaDb;

constexpr std::int64_t kRows = 200000;

// dbo.e2e_resume_src without a key, its ids 1..kRows stored out of order
// (id = (n - 1) * 7919 mod kRows + 1), so that only an ORDER BY reads them in
// key order.
void CreateScrambledSource(data::TConnection& source) {
  source.ExecSQL("IF OBJECT_ID('dbo.e2e_resume_digits') IS NOT NULL DROP TABLE dbo.e2e_resume_digits");
  source.ExecSQL("CREATE TABLE dbo.e2e_resume_digits (d int NOT NULL PRIMARY KEY)");
  source.ExecSQL("INSERT INTO dbo.e2e_resume_digits VALUES (0),(1),(2),(3),(4),(5),(6),(7),(8),(9)");
  source.ExecSQL("IF OBJECT_ID('dbo.e2e_resume_src') IS NOT NULL DROP TABLE dbo.e2e_resume_src");
  source.ExecSQL(
      "CREATE TABLE dbo.e2e_resume_src (id int NOT NULL, name varchar(20) NOT NULL, amount bigint NOT NULL)");
  source.ExecSQL(
      "INSERT INTO dbo.e2e_resume_src (id, name, amount) "
      "SELECT k, 'row ' + CAST(k AS varchar(10)), CAST(k AS bigint) * 3 FROM ("
      "SELECT (a.d + 10 * b.d + 100 * c.d + 1000 * e.d + 10000 * f.d + 100000 * g.d) * 7919 % 200000 + 1 AS k "
      "FROM dbo.e2e_resume_digits a CROSS JOIN dbo.e2e_resume_digits b CROSS JOIN dbo.e2e_resume_digits c "
      "CROSS JOIN dbo.e2e_resume_digits e CROSS JOIN dbo.e2e_resume_digits f "
      "CROSS JOIN dbo.e2e_resume_digits g WHERE g.d < 2) AS numbers");
}

void CreateDest(data::TConnection& target) {
  target.ExecSQL("DROP TABLE IF EXISTS e2e_resume");
  target.ExecSQL(
      "CREATE TABLE e2e_resume (id int NOT NULL PRIMARY KEY, name varchar(20) NOT NULL, amount bigint NOT NULL)");
}

// Waits until the run has sent rows to the destination (committed or not),
// or has ended; true in the first case.
bool WaitForRowsInFlight(const TestMariaDb& server, RunningProgram& program) {
  auto watcher = OpenMysqlOn(server);
  watcher->ExecSQL("SET SESSION TRANSACTION ISOLATION LEVEL READ UNCOMMITTED");
  for (;;) {
    if (QueryCount(*watcher, "SELECT COUNT(*) FROM e2e_resume") > 0) return true;
    if (program.Ended()) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

// The numbers of a one-row result.
std::vector<std::int64_t> Numbers(data::TConnection& connection, const std::string& sql) {
  const Rows rows = QueryRows(connection, sql);
  std::vector<std::int64_t> numbers;
  for (const auto& value : rows.at(0)) numbers.push_back(value ? std::stoll(*value) : -1);
  return numbers;
}

class ResumeTest : public E2eTest {
 protected:
  std::string Session() {
    const std::string file = SessionKeys::TableToTable("dbo", "e2e_resume_src", DestSchema(), "e2e_resume")
                                 .Set("LoadType", "0")
                                 .Write(File("resume.uld"));
    SourceLogonOption(Source(), SourceDatabase()).SaveToIni(file, "SourceDB");
    TargetLogonOption(Target()).SaveToIni(file, "TargetDB");
    return file;
  }

  // The destination holds the source's rows: as many, each key once, the
  // same keys and values (compared by aggregates on both sides), and the
  // values of each row as the source makes them.
  void ExpectDestinationEqualsSource() {
    const std::vector<std::int64_t> source =
        Numbers(SourceSql(),
                "SELECT COUNT(*), COUNT(DISTINCT id), MIN(id), MAX(id), SUM(CAST(id AS bigint)), SUM(amount), "
                "SUM(CAST(LEN(name) AS bigint)) FROM dbo.e2e_resume_src");
    const std::vector<std::int64_t> dest =
        Numbers(TargetSql(),
                "SELECT COUNT(*), COUNT(DISTINCT id), MIN(id), MAX(id), SUM(id), SUM(amount), "
                "SUM(CHAR_LENGTH(name)) FROM e2e_resume");
    EXPECT_EQ(dest, source);
    EXPECT_EQ(QueryCount(TargetSql(),
                         "SELECT COUNT(*) FROM e2e_resume WHERE name = CONCAT('row ', id) AND amount = id * 3"),
              kRows);
  }
};

TEST_F(ResumeTest, ARunStoppedBySigtermAndResumedLeavesTheDestinationEqualToTheSource) {
  CreateScrambledSource(SourceSql());
  CreateDest(TargetSql());
  const std::string session = Session();

  const std::string first = File("first.log");
  {
    RunningProgram program({"session=" + session, "logfile=" + first, "resume=1", "write_strategy=values_array"},
                           folder_.Path());
    ASSERT_TRUE(program.Started());
    ASSERT_TRUE(WaitForRowsInFlight(Target(), program)) << test::ReadBytes(first);
    program.Signal(SIGTERM);
    const ProgramEnding ending = program.Wait();
    EXPECT_EQ(ending.exitCode, 4) << test::ReadBytes(first);
  }
  EXPECT_TRUE(HasLinesInOrder(first, {"Start Convert", "Resumed: the destination is empty, copying from the first key",
                                      "Stopped", "End Convert", "Stopped by SIGTERM."}));
  // Written in key order: the keys 1..k, without a gap.
  const std::vector<std::int64_t> stopped =
      Numbers(TargetSql(), "SELECT COUNT(*), COALESCE(MIN(id), 0), COALESCE(MAX(id), 0) FROM e2e_resume");
  const std::int64_t written = stopped[0];
  ASSERT_GT(written, 0);
  ASSERT_LT(written, kRows);
  EXPECT_EQ(stopped[1], 1);
  EXPECT_EQ(stopped[2], written);
  EXPECT_EQ(RowsWrittenInLog(first), written);

  const std::string second = File("second.log");
  const ProgramEnding ending =
      RunProgram({"session=" + session, "logfile=" + second, "resume=1", "write_strategy=bulk", "verify=1"},
                 folder_.Path());
  EXPECT_EQ(ending.exitCode, 0) << test::ReadBytes(second);
  // Verify reads the whole source back, not only the rows of this run.
  EXPECT_TRUE(HasLinesInOrder(second, {"Start Convert", "Resumed after key " + std::to_string(stopped[2]),
                                       "Verified " + std::to_string(kRows) + " rows: 0 missing, 0 different",
                                       "Total Convert Records: " + std::to_string(kRows - written),
                                       "End Convert"}));
  EXPECT_EQ(RowsWrittenInLog(second), kRows - written);
  ExpectDestinationEqualsSource();
}

// Many tables into many: each item decides for itself. A table the run
// creates starts from the first key and is resumed by the next run; a
// table without a key fails its item and is left as it was.
TEST_F(ResumeTest, EachItemOfManyTablesResumesOrFailsOnItsOwn) {
  for (const char* table : {"e2e_resume_a", "e2e_resume_b"}) {
    SourceSql().ExecSQL(std::string("IF OBJECT_ID('dbo.") + table + "') IS NOT NULL DROP TABLE dbo." + table);
    SourceSql().ExecSQL(std::string("CREATE TABLE dbo.") + table +
                        " (id int NOT NULL PRIMARY KEY, name varchar(20) NOT NULL)");
    SourceSql().ExecSQL(std::string("INSERT INTO dbo.") + table +
                        " VALUES (3, 'c'), (1, 'a'), (2, 'b'), (5, 'e'), (4, 'd')");
  }
  TargetSql().ExecSQL("DROP TABLE IF EXISTS e2e_resume_a");
  TargetSql().ExecSQL("DROP TABLE IF EXISTS e2e_resume_b_nokey");
  TargetSql().ExecSQL("CREATE TABLE e2e_resume_b_nokey (id int, name varchar(20))");
  TargetSql().ExecSQL("INSERT INTO e2e_resume_b_nokey VALUES (1, 'kept')");
  const std::string session =
      SessionKeys::TableSetToTableSet("dbo", "e2e_resume_a,e2e_resume_b", DestSchema(), "Append",
                                      "-1;e2e_resume_a;To Be Created|-1;e2e_resume_b;e2e_resume_b_nokey")
          .Write(File("many.ula"));
  const std::string refusal =
      "Resume needs a one-column integer primary key in the destination table `e2e_resume_b_nokey`; it has no "
      "primary key.";

  EXPECT_EQ(Run({"session=" + session, "resume=1"}).exitCode, 4) << test::ReadBytes(LogFile());
  EXPECT_TRUE(HasLinesInOrder(LogFile(), {"Resumed: the destination is empty, copying from the first key",
                                          refusal, "End Convert"}));
  EXPECT_EQ(QueryRows(TargetSql(), "SELECT id FROM e2e_resume_a ORDER BY id"),
            (Rows{{"1"}, {"2"}, {"3"}, {"4"}, {"5"}}));
  EXPECT_EQ(QueryRows(TargetSql(), "SELECT id, name FROM e2e_resume_b_nokey"), (Rows{{"1", "kept"}}));

  SourceSql().ExecSQL("INSERT INTO dbo.e2e_resume_a VALUES (7, 'g'), (6, 'f')");
  EXPECT_EQ(Run({"session=" + session, "resume=1"}).exitCode, 4) << test::ReadBytes(LogFile());
  EXPECT_TRUE(HasLinesInOrder(LogFile(), {"Resumed after key 5", refusal, "End Convert"}));
  EXPECT_EQ(QueryRows(TargetSql(), "SELECT id, name FROM e2e_resume_a ORDER BY id"),
            (Rows{{"1", "a"}, {"2", "b"}, {"3", "c"}, {"4", "d"}, {"5", "e"}, {"6", "f"}, {"7", "g"}}));
}

}  // namespace
}  // namespace larkspan::e2e
