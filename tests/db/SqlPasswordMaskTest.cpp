/*
 * Checks that MaskSqlPasswords replaces only the literal after each password clause of MySQL,
 * MariaDB and T-SQL, handling quote doubling, backslash escapes, line breaks and non-ASCII text.
 * It also checks that, while a script still runs, the SQL executor's log line shows the masked
 * form.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "common/TestConnections.h"
#include "db/USqlExecutor.h"
#include "db/USqlPasswordMask.h"
#include "log/ULog.h"
#include "log/UMemoryLogAppender.h"

namespace larkspan {
namespace {

TEST(MaskSqlPasswords, HidesTheLiteralOfEveryPasswordClause) {
  // Each pair gives the input and the expected output, and a null output means the input must come
  // back unchanged. In the escape case the whole quoted value up to its real closing quote is
  // masked, so only " x" follows.
  const std::pair<const char*, const char*> cases[] = {
      {"CREATE USER 'u'@'%' IDENTIFIED BY 'pw';", "CREATE USER 'u'@'%' IDENTIFIED BY '******';"},
      {"alter user u identified with mysql_native_password by \"pw\"",
       "alter user u identified with mysql_native_password by \"******\""},
      {"GRANT ALL ON *.* TO u IDENTIFIED BY PASSWORD '*94BDCEBE19083CE2A1F959FD02F964C7AF4CFC29'",
       "GRANT ALL ON *.* TO u IDENTIFIED BY PASSWORD '******'"},
      {"CREATE USER u IDENTIFIED VIA ed25519 USING PASSWORD('pw')",
       "CREATE USER u IDENTIFIED VIA ed25519 USING PASSWORD('******')"},
      {"SET PASSWORD FOR 'u'@'h' = PASSWORD('pw')", "SET PASSWORD FOR 'u'@'h' = PASSWORD('******')"},
      {"set password for u = 'pw'", "set password for u = '******'"},
      {"SET PASSWORD = 'pw'", "SET PASSWORD = '******'"},
      {"CREATE LOGIN l WITH PASSWORD = N'pw' MUST_CHANGE, CHECK_POLICY = ON",
       "CREATE LOGIN l WITH PASSWORD = N'******' MUST_CHANGE, CHECK_POLICY = ON"},
      {"ALTER LOGIN l WITH PASSWORD = 'new' OLD_PASSWORD = 'old'",
       "ALTER LOGIN l WITH PASSWORD = '******' OLD_PASSWORD = '******'"},
      {"UPDATE accounts SET password = 'pw' WHERE id = 1", "UPDATE accounts SET password = '******' WHERE id = 1"},
      // Quotes doubled, MySQL's backslash escape, a T-SQL backslash at the end.
      {"IDENTIFIED BY 'it''s \\' still' x", "IDENTIFIED BY '******' x"},
      {"WITH PASSWORD = 'ends\\'", "WITH PASSWORD = '******'"},
      {"CREATE USER a IDENTIFIED BY 'x';\nCREATE USER b IDENTIFIED BY\n  'y';",
       "CREATE USER a IDENTIFIED BY '******';\nCREATE USER b IDENTIFIED BY\n  '******';"},
      {"-- Grüße\nIDENTIFIED BY 'pässwörd'", "-- Grüße\nIDENTIFIED BY '******'"},
      // Nothing to hide.
      {"SELECT name, password_hash FROM sys.sql_logins WHERE password_hash = 0x01", nullptr},
      {"SELECT 'IDENTIFIED BY' AS label", nullptr},
      {"", nullptr},
  };
  // A null expectation compares the result with the input itself.
  for (const auto& [sql, masked] : cases) {
    EXPECT_EQ(MaskSqlPasswords(sql), masked ? masked : sql) << sql;
  }
}

TEST(SqlExecutorLog, DebugLinesOfAScriptHideItsPasswords) {
  auto connection = test::OpenMysql();
  TUniSqlExecutor executor;
  executor.SetConnection(connection.get());
  TMemoryLogAppender sink;
  TLogger& log = TLog::GetGlobalLogger();
  // The sink is attached only around the Execute call, so it collects just that run's lines, and
  // it is detached before its text is read.
  log.AddAppender(&sink);
  // The statement runs unchanged; only its log line is masked.
  const bool ran = executor.Execute("SELECT 1 AS x /* CREATE USER u IDENTIFIED BY 'Sekr3t-pw' */");
  log.RemoveAppender(&sink);

  EXPECT_TRUE(ran);
  const std::string text = sink.GetText();
  EXPECT_NE(text.find("IDENTIFIED BY '******'"), std::string::npos) << text;
  // The secret must be absent from every logged line, not just replaced where the clause was
  // found.
  EXPECT_EQ(text.find("Sekr3t-pw"), std::string::npos) << text;
}

}  // namespace
}  // namespace larkspan
