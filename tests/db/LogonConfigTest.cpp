/*
 * Checks that the logon read timeout comes from the [Logon] section of config.ini. It falls back
 * to 3600 seconds when the file, the key or a usable value is missing. It also reaches the
 * connections the factory builds for both database kinds.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "core/UAppUtils.h"
#include "common/TempFolder.h"
#include "db/UDBObjectFactory.h"
#include "db/ULogonConfig.h"
#include "db/mssql/UMsSqlDBClassInit.h"
#include "db/mysql/UMysqlDBClassInit.h"

namespace larkspan {
namespace {

class LogonConfigTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    RegisterMsSqlDBClasses();
    RegisterMysqlDBClasses();
  }
  void WriteConfig(const std::string& text) {
    // Binary mode keeps the CRLF line ends exactly as written.
    std::ofstream(GetConfigIniFileName(), std::ios::binary) << text;
  }
  test::IsolatedUserFolders folders_;
};

TEST_F(LogonConfigTest, ReadTimeoutComesFromConfigIniWithADefaultOfAnHour) {
  EXPECT_EQ(LogonReadTimeout(), 3600) << "without config.ini";
  // Zero is kept. Non-numeric or negative values, other keys and other sections all give the
  // default.
  const std::pair<const char*, int> cases[] = {
      {"[Logon]\r\nReadTimeout=7\r\n", 7},       {"[Logon]\r\nReadTimeout=0\r\n", 0},
      {"[Logon]\r\nReadTimeout=soon\r\n", 3600}, {"[Logon]\r\nReadTimeout=-5\r\n", 3600},
      {"[Logon]\r\nPassPhrase=55555\r\n", 3600}, {"[Other]\r\nReadTimeout=7\r\n", 3600},
  };
  for (const auto& [text, seconds] : cases) {
    WriteConfig(text);
    EXPECT_EQ(LogonReadTimeout(), seconds) << text;
  }
}

TEST_F(LogonConfigTest, TheConnectionsOfBothDatabasesGetTheReadTimeout) {
  WriteConfig("[Logon]\r\nReadTimeout=42\r\n");
  for (const char* kind : {"MsSql", "Mysql"}) {
    TDBObjectFactory factory(kind);
    EXPECT_EQ(factory.GetConnection().ReadTimeout, 42) << kind;
  }
}

}  // namespace
}  // namespace larkspan
