/*
 * Runs saved sessions of each kind against the source server and MariaDB, then checks the
 * destinations row for row. The kinds covered are table, query, table set to table, and table set
 * to table set. SetUp builds two source tables with 40 and 25 rows, ids from 1 and from 101. Each
 * test writes session keys, runs the program through the fixture, and compares the destination
 * with the source. The helpers here read both sides in one column order sorted by id, so the two
 * row lists can be compared directly. Log files are checked for lines in order.
 */
#include <cstdlib>
#include <string>
#include <vector>

#include "e2e/E2eFixture.h"
#include "e2e/SampleTables.h"

// Saved sessions of every kind run by the larkspan program against the
// stand-in and MariaDB, their destinations checked row for row.
namespace larkspan::e2e {
namespace {

class SessionKindsTest : public E2eTest {
 protected:
  void SetUp() override {
    // Both tables are recreated for every test, so a test's writes to the source side never reach
    // the next test.
    CreatePeople(SourceSql(), "e2e_people", 1, 40);
    CreatePeople(SourceSql(), "e2e_more_people", 101, 25);
  }

  // Rows come back sorted by id, in the same column order DestRows uses, so equal lists mean equal
  // tables.
  Rows SourceRows(const std::string& table) {
    return QueryRows(SourceSql(), std::string("SELECT ") + kPeopleColumns + " FROM dbo." + table +
                                      " ORDER BY id");
  }
  Rows DestRows(const std::string& table) {
    return QueryRows(TargetSql(),
                     std::string("SELECT ") + kPeopleColumns + " FROM `" + table + "` ORDER BY id");
  }
  // Looks the table up in the connection's current database only; a table of the same name in
  // another schema does not count.
  bool DestExists(const std::string& table) {
    return QueryCount(
               TargetSql(),
               "SELECT COUNT(*) FROM information_schema.tables WHERE table_schema = DATABASE()"
               " AND table_name = '" +
                   table + "'") == 1;
  }
  void DropDest(const std::string& table) {
    TargetSql().ExecSQL("DROP TABLE IF EXISTS `" + table + "`");
  }
};

// Takes a by value and appends b, so the caller's list is left as it was. For example, 40 rows of
// e2e_people followed by 25 of e2e_more_people gives 65 rows, ids 1–40 then 101–125.
Rows Joined(Rows a, const Rows& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST_F(SessionKindsTest, OneSessionOfEachKindCopiesEveryRow) {
  struct Case {
    const char* file;
    SessionKeys keys;
    const char* destTable;
    bool destExists;
    Rows expected;
  };
  // One comma-separated item list, used for both set sessions; the first item becomes SourceTable.
  const std::string both = "e2e_people,e2e_more_people";
  // Five cases are listed. The query case expects 30 rows, those with id 11 to 40. It compares
  // them sorted by id because DestRows sorts, whatever ORDER BY the session's query had.
  const Case cases[] = {
      {"people.uld", SessionKeys::TableToTable("dbo", "e2e_people", DestSchema(), "e2e_t2t"),
       "e2e_t2t", true, SourceRows("e2e_people")},
      // A missing destination of a one-table session is created from the source.
      {"people_new.uld",
       SessionKeys::TableToTable("dbo", "e2e_people", DestSchema(), "e2e_t2t_new"), "e2e_t2t_new",
       false, SourceRows("e2e_people")},
      // ORDER BY in a query whose count is wrapped in a derived table.
      {"people.ulq",
       SessionKeys::QueryToTable(std::string("SELECT ") + kPeopleColumns +
                                     "\nFROM dbo.e2e_people\nWHERE id > 10\n"
                                     "ORDER BY born DESC, id;",
                                 DestSchema(), "e2e_q2t"),
       "e2e_q2t", false,
       QueryRows(SourceSql(), std::string("SELECT ") + kPeopleColumns +
                                  " FROM dbo.e2e_people WHERE id > 10 ORDER BY id")},
      {"people.uls", SessionKeys::TableSetToTable("dbo", both, DestSchema(), "e2e_s2t"), "e2e_s2t",
       true, Joined(SourceRows("e2e_people"), SourceRows("e2e_more_people"))},
      {"people.ula",
       SessionKeys::TableSetToTableSet("dbo", both, DestSchema(), "Replace",
                                       "-1;e2e_people;e2e_s2s|-1;e2e_more_people;e2e_s2s_more"),
       "e2e_s2s", true, SourceRows("e2e_people")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // An existing destination gets an extra row 9999 that no expected list holds, so the check
    // below passes only if the run replaced the old contents.
    if (c.destExists) {
      CreatePeopleDest(TargetSql(), c.destTable);
      TargetSql().ExecSQL(std::string("INSERT INTO `") + c.destTable +
                          "` (id, name) VALUES (9999, 'replaced')");
    } else {
      DropDest(c.destTable);
    }
    // Recreated empty before every case, so only the .ula case, which is last, fills it; the check
    // after the loop sees that case's result.
    CreatePeopleDest(TargetSql(), "e2e_s2s_more");
    const ProgramEnding ending = RunSession(c.keys, c.file);
    EXPECT_EQ(ending.exitCode, 0) << test::ReadBytes(LogFile());
    EXPECT_EQ(DestRows(c.destTable), c.expected);
    // The .ula session also copies e2e_more_people into e2e_s2s_more, so its log should count 40 +
    // 25 = 65 rows written, while e2e_s2s holds only 40.
    EXPECT_EQ(RowsWrittenInLog(LogFile()),
              static_cast<std::int64_t>(c.expected.size() +
                                        (std::string(c.file) == "people.ula" ? 25 : 0)));
  }
  EXPECT_EQ(DestRows("e2e_s2s_more"), SourceRows("e2e_more_people"));
}

TEST_F(SessionKindsTest, TablesToBeCreatedAreCreatedDuringTheRun) {
  // Dropped so that "To Be Created" has to make them, under the source names.
  for (const char* table : {"e2e_people", "e2e_more_people"}) DropDest(table);
  // This table is the target of the pair marked 0, which the run must skip, so the table stays
  // empty.
  CreatePeopleDest(TargetSql(), "e2e_existing");
  const SessionKeys keys = SessionKeys::TableSetToTableSet(
      "dbo", "e2e_people,e2e_more_people", DestSchema(), "Append",
      "-1;e2e_people;To Be Created|-1;e2e_more_people;To Be Created|0;e2e_people;e2e_existing");
  const ProgramEnding ending = RunSession(keys, "create.ula");
  EXPECT_EQ(ending.exitCode, 0) << test::ReadBytes(LogFile());
  for (const char* table : {"e2e_people", "e2e_more_people"}) {
    SCOPED_TRACE(table);
    EXPECT_EQ(DestRows(table), SourceRows(table));
    // The source's primary key came along.
    EXPECT_EQ(
        QueryRows(TargetSql(),
                  std::string("SELECT column_name FROM information_schema.key_column_usage WHERE "
                              "table_schema = DATABASE() AND constraint_name = 'PRIMARY' AND "
                              "table_name = '") +
                      table + "'"),
        (Rows{{"id"}}));
  }
  EXPECT_EQ(QueryCount(TargetSql(), "SELECT COUNT(*) FROM e2e_existing"), 0)
      << "an unchecked pair is left alone";
  EXPECT_TRUE(HasLinesInOrder(
      LogFile(), {"Start Convert", "Total Convert Records: 65", "End Convert", "Total 2 tables",
                  "Converted 2 tables", "Succeeded 2 tables", "Failed (partly) 0 tables"}));
}

TEST_F(SessionKindsTest, StructOnlyCreatesTheTableAndWritesNoRow) {
  struct Case {
    const char* file;
    SessionKeys keys;
    const char* table;
  };
  // AddTableDest writes LoadType 1, and Set changes it to 4 for the one-table session; the set
  // session gives the same choice as the text "Struct Only".
  const Case cases[] = {
      {"struct.uld",
       SessionKeys::TableToTable("dbo", "e2e_people", DestSchema(), "e2e_struct")
           .Set("LoadType", "4"),
       "e2e_struct"},
      {"struct.ula",
       SessionKeys::TableSetToTableSet("dbo", "e2e_more_people", DestSchema(), "Struct Only",
                                       "-1;e2e_more_people;To Be Created"),
       "e2e_more_people"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // Dropped first, so the table's existence after the run shows that the run created it.
    DropDest(c.table);
    const ProgramEnding ending = RunSession(c.keys, c.file);
    EXPECT_EQ(ending.exitCode, 0) << test::ReadBytes(LogFile());
    EXPECT_TRUE(DestExists(c.table));
    EXPECT_EQ(DestRows(c.table), Rows{});
  }
}

TEST_F(SessionKindsTest, AnSqlScriptGivesTheSameTableAsADirectRun) {
  CreatePeopleDest(TargetSql(), "e2e_script");
  // The first run writes the table directly; its rows become the reference for the script run.
  ASSERT_EQ(RunSession(SessionKeys::TableToTable("dbo", "e2e_people", DestSchema(), "e2e_script"),
                       "direct.uld")
                .exitCode,
            0)
      << test::ReadBytes(LogFile());
  const Rows direct = DestRows("e2e_script");
  ASSERT_EQ(direct, SourceRows("e2e_people"));

  const std::string script = File("people.sql");
  const ProgramEnding ending =
      RunSession(SessionKeys::TableToTable("dbo", "e2e_people", DestSchema(), "e2e_script")
                     .Set("SaveToSqlFile", script),
                 "script.uld");
  EXPECT_EQ(ending.exitCode, 0) << test::ReadBytes(LogFile());
  // With SaveToSqlFile set, the run writes the script, and the table keeps the rows of the direct
  // run.
  EXPECT_EQ(DestRows("e2e_script"), direct) << "the run wrote the script, not the table";
  // The extra row makes the last check fail unless running the script clears the table before
  // inserting, as a replace load does.
  TargetSql().ExecSQL("INSERT INTO e2e_script (id, name) VALUES (9999, 'emptied by the script')");

  const auto& server = Target();
  // The password goes in through MYSQL_PWD. --no-defaults ignores client option files, so only the
  // flags given here apply, with the test user rather than root; stderr is kept for the failure
  // message.
  const std::string command =
      "MYSQL_PWD='" + server.Password() + "' mariadb --no-defaults --protocol=TCP -h " +
      server.Host() + " -P " + std::to_string(server.Port()) + " -u " + server.User() + " -D " +
      server.Database() + " < '" + script + "' 2> '" + File("client.err") + "'";
  ASSERT_EQ(std::system(command.c_str()), 0) << test::ReadBytes(File("client.err"));
  EXPECT_EQ(DestRows("e2e_script"), direct);
}

TEST_F(SessionKindsTest, AWorkspaceRunsEachOfItsSessions) {
  for (const char* table : {"e2e_w1", "e2e_w2"}) CreatePeopleDest(TargetSql(), table);
  // e2e_w3 is dropped so the query session has to create it.
  DropDest("e2e_w3");
  const std::string workspace = File("nightly.txt");
  test::WriteBytes(
      workspace,
      SessionKeys::TableToTable("dbo", "e2e_people", DestSchema(), "e2e_w1").Write(File("w1.uld")) +
          "\n" +
          SessionKeys::TableToTable("dbo", "e2e_more_people", DestSchema(), "e2e_w2")
              .Write(File("w2.uld")) +
          "\n" +
          SessionKeys::QueryToTable(
              std::string("SELECT ") + kPeopleColumns + " FROM dbo.e2e_more_people", DestSchema(),
              "e2e_w3")
              .Write(File("w3.ulq")) +
          "\n");
  const ProgramEnding ending = Run({"workspace=" + workspace});
  EXPECT_EQ(ending.exitCode, 0) << test::ReadBytes(LogFile());
  EXPECT_EQ(DestRows("e2e_w1"), SourceRows("e2e_people"));
  EXPECT_EQ(DestRows("e2e_w2"), SourceRows("e2e_more_people"));
  EXPECT_EQ(DestRows("e2e_w3"), SourceRows("e2e_more_people"));
  // Expects the workspace path first, then each session's path followed by its own count: 40, 25
  // and 25, in the order of the workspace.
  EXPECT_TRUE(HasLinesInOrder(
      LogFile(), {workspace, File("w1.uld"), "Total Convert Records: 40", File("w2.uld"),
                  "Total Convert Records: 25", File("w3.ulq"), "Total Convert Records: 25"}));
}

TEST_F(SessionKindsTest, SqlFilesRunOnTheirSide) {
  TargetSql().ExecSQL("DROP TABLE IF EXISTS e2e_from_file");
  SourceSql().ExecSQL("IF OBJECT_ID('dbo.e2e_from_file') IS NOT NULL DROP TABLE dbo.e2e_from_file");
  struct Case {
    const char* parameter;
    const char* sql;
    bool onSource;
  };
  // Each case is run on its own, in order: source_sql creates the source table with row 1, sql
  // adds row 2 on the source, and dest_sql creates and fills the MariaDB table.
  const Case cases[] = {
      {"source_sql",
       "CREATE TABLE dbo.e2e_from_file (id int);\nINSERT INTO dbo.e2e_from_file VALUES (1);\n",
       true},
      {"sql", "INSERT INTO dbo.e2e_from_file VALUES (2);\n", true},
      {"dest_sql",
       "CREATE TABLE e2e_from_file (id int);\nINSERT INTO e2e_from_file VALUES (3), (4);\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.parameter);
    const std::string file = File(std::string(c.parameter) + ".sql");
    test::WriteBytes(file, c.sql);
    const ProgramEnding ending = Run({std::string(c.parameter) + "=" + file});
    EXPECT_EQ(ending.exitCode, 0) << test::ReadBytes(LogFile());
    EXPECT_TRUE(HasLinesInOrder(LogFile(), {"start execute sql.", "end execute sql."}));
  }
  // Source and target end with separate tables of the same name, each holding only the rows of the
  // files run on its side.
  EXPECT_EQ(QueryRows(SourceSql(), "SELECT id FROM dbo.e2e_from_file ORDER BY id"),
            (Rows{{"1"}, {"2"}}));
  EXPECT_EQ(QueryRows(TargetSql(), "SELECT id FROM e2e_from_file ORDER BY id"),
            (Rows{{"3"}, {"4"}}));
}

// The run's report as the log file keeps it: the runner's log lines and the
// run's output lines, in time order.
TEST_F(SessionKindsTest, TheLogHoldsTheRunsLinesInOrder) {
  CreatePeopleDest(TargetSql(), "e2e_logged");
  // Only used to build the expected first log line, which relies on RunSession writing logged.uld
  // at this path.
  const std::string session = File("logged.uld");
  const ProgramEnding ending = RunSession(
      SessionKeys::TableToTable("dbo", "e2e_people", DestSchema(), "e2e_logged"), "logged.uld");
  EXPECT_EQ(ending.exitCode, 0);
  EXPECT_TRUE(HasLinesInOrder(LogFile(), {
                                             "] [info]\t" + session,
                                             "] Start Convert",
                                             "] [info]\tSourceOptions.PrepareConvert",
                                             "] [info]\tDestOptions.PrepareConvert",
                                             "] From Table: dbo.e2e_people",
                                             "] To Table: `" + DestSchema() + "`.`e2e_logged`",
                                             "] 40 records    Elapsed: 00:00:",
                                             "] Total Convert Records: 40",
                                             "] Rows written: 40, rejected: 0, skipped: 0",
                                             "] End Convert",
                                         }));
  const std::vector<std::string> lines = FileLines(LogFile());
  ASSERT_FALSE(lines.empty());
  // rfind with start position 0 tests whether the text begins there, so the first line must open
  // with a bracketed time starting "[20".
  EXPECT_EQ(lines.front().rfind("[20", 0), 0u) << lines.front();
  // No line of the log may hold the source password.
  for (const std::string& line : lines) EXPECT_FALSE(Contains(line, Source().Password())) << line;
}

}  // namespace
}  // namespace larkspan::e2e
