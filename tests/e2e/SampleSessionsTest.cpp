/*
 * Runs the three shipped sample sessions as one workspace and checks that every copied table in
 * MariaDB matches its source. SetUp loads the sales sample into the source server with a Python
 * loader, then drops and recreates an empty MariaDB database of the same name. The test then runs
 * the program with explicit connection parameters and the target's root credentials. It compares
 * per-table row counts, and the full contents of two tables, on both sides. All MariaDB access
 * goes through a root connection that is opened lazily and kept for the fixture's life.
 */
#include <cstdlib>
#include <string>
#include <vector>

#include "e2e/E2eFixture.h"

// The session files shipped in samples/sessions, which scripts/run.sh runs,
// against the sample database: every row arrives.
namespace larkspan::e2e {
namespace {

constexpr const char* kSampleDatabase = "larkspan_sample";

class SampleSessionsTest : public E2eTest {
 protected:
  // A set LARKSPAN_SOURCE_DIR environment value wins over the build-time macro of the same name,
  // and an empty value set in the environment is still taken as given.
  static std::string SourceDir() {
    const char* dir = std::getenv("LARKSPAN_SOURCE_DIR");
    return dir ? dir : LARKSPAN_SOURCE_DIR;
  }

  // The sample in the stand-in, and an empty database of its name in
  // MariaDB, as scripts/sample-servers.sh makes them.
  void SetUp() override {
    const std::string root = SourceDir();
    // The loader's stdout and stderr both go to load.log, which the assertion below prints only
    // when the command exits non-zero.
    const std::string load =
        "python3 '" + root + "/tools/mssql-standin/load_rows.py' --data-dir '" +
        Source().DataDir().string() + "' --database " + kSampleDatabase + " --replace --script '" +
        root + "/samples/sales/schema.sql' --rows '" + root + "/samples/sales/rows.py' > '" +
        File("load.log") + "' 2>&1";
    // ASSERT in SetUp stops the test here, so the program never runs against a half-loaded source.
    ASSERT_EQ(std::system(load.c_str()), 0) << test::ReadBytes(File("load.log"));
    // Dropping and then creating the database leaves it empty, so every row counted later was
    // written by this test's run.
    Root().ExecSQL(std::string("DROP DATABASE IF EXISTS ") + kSampleDatabase);
    Root().ExecSQL(std::string("CREATE DATABASE ") + kSampleDatabase);
  }

  // The test user may only use databases named after its own.
  data::TConnection& Root() {
    // The connection is opened on the first call only; later calls in the same test reuse it.
    if (!root_) {
      root_ = std::make_unique<data::TConnection>("MySQL");
      root_->Server = Target().Host();
      root_->Port = Target().Port();
      root_->Username = Target().RootUser();
      root_->Password = Target().RootPassword();
      // Set before Open, so the option is in effect for the whole connection.
      root_->SpecificOptions["UseUnicode"] = "True";
      root_->Open();
    }
    return *root_;
  }

  // Stays null until Root() is first called, and is closed with the fixture.
  std::unique_ptr<data::TConnection> root_;
};

TEST_F(SampleSessionsTest, EveryShippedSessionCopiesEveryRow) {
  const std::string sessions = SourceDir() + "/samples/sessions/";
  // The workspace lists one session file path per line, here three: a .uld, a .ulq and a .ula.
  const std::string workspace = File("samples.txt");
  test::WriteBytes(workspace, sessions + "employees.uld\n" + sessions + "order_summary.ulq\n" +
                                  sessions + "sales_tables.ula\n");
  const auto& source = Source();
  const auto& target = Target();
  const ProgramEnding ending =
      RunProgram({"workspace=" + workspace, "logfile=" + LogFile(), "mssql_server=" + source.Host(),
                  "mssql_port=" + std::to_string(source.Port()), "mssql_auth=server",
                  "mssql_username=" + source.User(), "mssql_password=" + source.Password(),
                  std::string("mssql_database=") + kSampleDatabase, "mysql_server=" + target.Host(),
                  "mysql_port=" + std::to_string(target.Port()), "mysql_unicode=true",
                  "mysql_username=" + target.RootUser(), "mysql_password=" + target.RootPassword(),
                  std::string("mysql_database=") + kSampleDatabase},
                 folder_.Path());
  // On a non-zero exit, the failure message carries the program's log.
  EXPECT_EQ(ending.exitCode, 0) << test::ReadBytes(LogFile());

  auto sample = test::OpenMsSql(kSampleDatabase, Source());
  // Pairs of source table and MariaDB table; the target names drop the source schema because all
  // of them land in kSampleDatabase.
  const std::pair<const char*, const char*> copies[] = {
      {"hr.employees", "employees"},      {"dbo.customers", "customers"},
      {"dbo.products", "products"},       {"dbo.orders", "orders"},
      {"dbo.order_lines", "order_lines"}, {"dbo.order_summary", "order_summary"},
  };
  for (const auto& [from, to] : copies) {
    SCOPED_TRACE(to);
    const std::int64_t rows = QueryCount(*sample, std::string("SELECT COUNT(*) FROM ") + from);
    // A non-zero source count keeps the equality below from passing trivially as 0 == 0.
    EXPECT_GT(rows, 0);
    EXPECT_EQ(QueryCount(Root(), std::string("SELECT COUNT(*) FROM ") + kSampleDatabase + "." + to),
              rows);
  }
  const std::string lines =
      "SELECT order_id, line_no, product_id, quantity, unit_price, discount, line_note FROM ";
  // Both sides are ordered by the same key, so the rows compare position by position, value by
  // value.
  EXPECT_EQ(QueryRows(Root(), lines + kSampleDatabase + ".order_lines ORDER BY order_id, line_no"),
            QueryRows(*sample, lines + "dbo.order_lines ORDER BY order_id, line_no"));
  const std::string customers =
      "SELECT customer_id, customer_code, display_name, email, notes, legacy_notes FROM ";
  EXPECT_EQ(QueryRows(Root(), customers + kSampleDatabase + ".customers ORDER BY customer_id"),
            QueryRows(*sample, customers + "dbo.customers ORDER BY customer_id"));
}

}  // namespace
}  // namespace larkspan::e2e
