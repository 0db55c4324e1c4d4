/*
 * End-to-end runs that go partly wrong. The fixture builds a source table of short codes, marking
 * some too long for the destination's varchar(5). The tests start the program and check the exit
 * code, the log lines in order, the destination rows and the bad-records file. Refused rows and
 * the error limit end with code 4; failed logons end with code 3 before any copying starts.
 */
#include <sys/stat.h>

#include <string>
#include <vector>

#include "e2e/E2eFixture.h"

// Runs that do not go wholly well: rows the destination refuses, the error
// limit, and logons that fail. Each ends with its own exit code and says
// why in the log.
namespace larkspan::e2e {
namespace {

class RowErrorsTest : public E2eTest {
 protected:
  // dbo.<table>: `count` rows whose code is too long for the destination's
  // varchar(5) where isBad says so.
  template <class IsBad>
  void CreateCodes(const std::string& table, int count, IsBad isBad) {
    SourceSql().ExecSQL("IF OBJECT_ID('dbo." + table + "') IS NOT NULL DROP TABLE dbo." + table);
    SourceSql().ExecSQL("CREATE TABLE dbo." + table +
                        " (id int NOT NULL PRIMARY KEY, code nvarchar(20) NOT NULL)");
    std::string values;
    // Rows are sent in batches of 1000, because SQL Server takes at most 1000 rows in one INSERT
    // ... VALUES list. For example, 3000 rows go in three statements, and 30 rows go in one, sent
    // when id == count.
    for (int id = 1; id <= count; ++id) {
      if (!values.empty()) values += ",";
      // A bad code such as "TOO-LONG-5" has 10 characters and cannot fit in varchar(5). Good
      // codes, "c1" up to "c3000", have at most 5 characters.
      values += "(" + std::to_string(id) + ", N'" + (isBad(id) ? "TOO-LONG-" : "c") +
                std::to_string(id) + "')";
      if (id % 1000 == 0 || id == count) {
        SourceSql().ExecSQL("INSERT INTO dbo." + table + " VALUES " + values);
        values.clear();
      }
    }
    // The destination is recreated, so each test starts from an empty table.
    TargetSql().ExecSQL("DROP TABLE IF EXISTS `" + table + "`");
    TargetSql().ExecSQL("CREATE TABLE `" + table +
                        "` (id int NOT NULL PRIMARY KEY, code varchar(5) NOT NULL)");
  }
};

TEST_F(RowErrorsTest, BadRowsGoToTheBadRecordsFileAndTheGoodOnesLand) {
  // Every fifth id is bad, so 6 of the 30 rows are refused and 24 land, which matches the counts
  // the log must show.
  CreateCodes("e2e_codes", 30, [](int id) { return id % 5 == 0; });
  const ProgramEnding ending = RunSession(
      SessionKeys::TableToTable("dbo", "e2e_codes", DestSchema(), "e2e_codes").Set("LoadType", "0"),
      "codes.uld");
  // The run finishes, but refused rows still make the exit code 4 rather than 0.
  EXPECT_EQ(ending.exitCode, 4) << test::ReadBytes(LogFile());

  Rows good;
  for (int id = 1; id <= 30; ++id)
    if (id % 5 != 0) good.push_back({std::to_string(id), "c" + std::to_string(id)});
  EXPECT_EQ(QueryRows(TargetSql(), "SELECT id, code FROM e2e_codes ORDER BY id"), good);

  const std::string badFile = BadFile("dbo.e2e_codes_bad.csv");
  const std::string bad = test::ReadBytes(badFile);
  // rfind with position 0 succeeds only when the string starts with these bytes.
  EXPECT_EQ(bad.rfind("\xEF\xBB\xBF", 0), 0u) << "UTF-8 with a byte order mark";
  for (int id = 1; id <= 30; ++id) {
    const std::string code = (id % 5 == 0 ? "TOO-LONG-" : "c") + std::to_string(id);
    EXPECT_EQ(Contains(bad, code), id % 5 == 0) << code << " in\n" << bad;
  }
  struct stat info {};
  ASSERT_EQ(::stat(badFile.c_str(), &info), 0);
  // Only the owner may read or write the file.
  EXPECT_EQ(info.st_mode & 0777, 0600u) << "it holds row values";
  EXPECT_TRUE(HasLinesInOrder(
      LogFile(), {"Start Convert", "Write Data Error, at:  Row 5", "Write Data Error, at:  Row 30",
                  "Please see the Bad File: " + badFile + ".",
                  "] 24 records    Elapsed: 00:00:", "Total Convert Records: 24",
                  "Rows written: 24, rejected: 6, skipped: 0", "End Convert"}));
  // The record count and the note about rows that cannot convert must be found on the same line.
  bool summarised = false;
  for (const std::string& line : FileLines(LogFile()))
    summarised = summarised || (Contains(line, "] 24 records    Elapsed: ") &&
                                line.ends_with(".  6 rows can not convert."));
  EXPECT_TRUE(summarised) << test::ReadBytes(LogFile());
}

TEST_F(RowErrorsTest, TheErrorLimitStopsTheRun) {
  constexpr int kRows = 3000;
  // The bad ids are 4, 8, ..., 40, which makes ten bad rows near the start. With an error limit of
  // 3, the run should stop long before row 3000.
  CreateCodes("e2e_limit", kRows, [](int id) { return id <= 40 && id % 4 == 0; });
  const ProgramEnding ending =
      RunSession(SessionKeys::TableToTable("dbo", "e2e_limit", DestSchema(), "e2e_limit")
                     .Set("ErrorsToAllow", "3"),
                 "limit.uld");
  EXPECT_EQ(ending.exitCode, 4) << test::ReadBytes(LogFile());
  EXPECT_TRUE(HasLinesInOrder(
      LogFile(), {"Start Convert", "Maxinum error count (3) exceeded. ", "End Convert"}));
  const std::int64_t written = QueryCount(TargetSql(), "SELECT COUNT(*) FROM e2e_limit");
  EXPECT_EQ(RowsWrittenInLog(LogFile()), written);
  // Fewer than 2990 written rows shows that reading stopped after the limit was passed.
  EXPECT_LT(written, kRows - 10) << "the rows after the stop were not read";
  // Good codes start with "c", so 'T%' matches only the too-long codes, and none of those may have
  // landed.
  EXPECT_EQ(QueryCount(TargetSql(), "SELECT COUNT(*) FROM e2e_limit WHERE code LIKE 'T%'"), 0);
}

TEST_F(RowErrorsTest, AFailedLogonSaysWhyAndRunsNothing) {
  TargetSql().ExecSQL("DROP TABLE IF EXISTS e2e_never");
  const SessionKeys keys =
      SessionKeys::TableToTable("dbo", "e2e_never_source", DestSchema(), "e2e_never");
  // The plain session has no logon sections. sourceOnly gets just the SourceDB section, so only
  // the target logon is missing.
  const std::string plain = keys.Write(File("plain.uld"));
  const std::string sourceOnly = keys.Write(File("source-only.uld"));
  SourceLogonOption(Source(), SourceDatabase()).SaveToIni(sourceOnly, "SourceDB");

  // Each variant copies Logon() and changes one parameter. The value "not-it" is also what the
  // check below looks for, to confirm the log never echoes a password.
  std::vector<std::string> wrongTarget = Logon();
  for (std::string& param : wrongTarget)
    if (param.starts_with("mysql_password=")) param = "mysql_password=not-it";
  std::vector<std::string> wrongSource = Logon();
  for (std::string& param : wrongSource)
    if (param.starts_with("mssql_password=")) param = "mssql_password=not-it";
  std::vector<std::string> unknownDatabase = Logon();
  for (std::string& param : unknownDatabase)
    if (param.starts_with("mssql_database=")) param = "mssql_database=no_such_db";

  struct Case {
    const char* name;
    std::vector<std::string> params;
    std::string message;
  };
  const Case cases[] = {
      {"wrong MySQL password", Concat(wrongTarget, {"session=" + plain}),
       "[error]\tCan not via cmd login database " + Target().Database() + ". "},
      {"wrong SQL Server password", Concat(wrongSource, {"session=" + plain}),
       "[error]\tCan not via cmd login database " + SourceDatabase() + ". "},
      {"unknown SQL Server database", Concat(unknownDatabase, {"session=" + plain}),
       "[error]\tCan not via cmd login database no_such_db. "},
      {"no parameters, no sections",
       {"session=" + plain},
       "[error]\tCan not logon Source DB, no cmd params, no ini values."},
      {"a source section only",
       {"session=" + sourceOnly},
       "[error]\tCan not logon Target DB, no cmd params, no ini values."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string log = File(std::string(c.name) + ".log");
    const ProgramEnding ending = RunProgram(Concat(c.params, {"logfile=" + log}), folder_.Path());
    // A failed logon gives exit code 3, which is kept apart from the code 4 of a run that started.
    EXPECT_EQ(ending.exitCode, 3) << test::ReadBytes(log);
    EXPECT_TRUE(Contains(test::ReadBytes(log), c.message)) << test::ReadBytes(log);
    EXPECT_FALSE(Contains(test::ReadBytes(log), "Start Convert"));
    EXPECT_FALSE(Contains(test::ReadBytes(log), "not-it")) << "no password in the log";
  }
  // Even after five failed runs, the destination table was never created.
  EXPECT_EQ(
      QueryCount(TargetSql(),
                 "SELECT COUNT(*) FROM information_schema.tables WHERE table_schema = DATABASE() "
                 "AND table_name = 'e2e_never'"),
      0);
}

}  // namespace
}  // namespace larkspan::e2e
