/*
 * Tests TRegistry, a settings store kept in one file under the XDG config folder that
 * test::IsolatedUserFolders points at. Keys are backslash paths opened with OpenKey, created only
 * when asked, and names of keys and values match without letter case. Values written by one object
 * must read back through a new one, names and odd characters included, and writes from two
 * processes at once must all survive.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include "common/TempFolder.h"
#include "platform/Registry.h"

namespace larkspan {
namespace {

// Each test gets its own user folders, so StoreFileName lies under folders_.Root() and tests share
// no settings.
class RegistryTest : public ::testing::Test {
protected:
  test::IsolatedUserFolders folders_;
};

TEST_F(RegistryTest, StoreLivesUnderTheXdgConfigFolder) {
  EXPECT_EQ(TRegistry::StoreFileName(), folders_.Root() + "/config/larkspan/settings.reg");
}

TEST_F(RegistryTest, StringsAndIntegersRoundTripAcrossObjects) {
  {
    TRegistry registry;
    // With true, OpenKey creates every missing key on the path.
    ASSERT_TRUE(registry.OpenKey("Software\\Tavorin\\MysqlList\\root@db:3306:shop", true));
    registry.WriteString("Server", "db");
    registry.WriteInteger("Port", 3306);
    registry.WriteBool("UseSSH", true);
    // A tab, a newline, a percent sign and UTF-8 bytes must all survive the store's file format.
    registry.WriteString("Odd", "tab\there\nnewline 100% \xC3\xA9");
  }
  TRegistry registry;
  // The path and the names below differ only in letter case, yet they reach the same key and
  // values.
  ASSERT_TRUE(registry.OpenKey("software\\tavorin\\mysqllist\\ROOT@DB:3306:SHOP", false));
  EXPECT_EQ(registry.ReadString("server"), "db");
  EXPECT_EQ(registry.ReadInteger("PORT"), 3306);
  EXPECT_TRUE(registry.ReadBool("UseSSH"));
  EXPECT_EQ(registry.ReadString("Odd"), "tab\there\nnewline 100% \xC3\xA9");
  // Value names keep the order of writing and the spelling they were first written with.
  EXPECT_EQ(registry.GetValueNames(), (std::vector<std::string>{"Server", "Port", "UseSSH", "Odd"}));
}

// Names starting with '#' or '[' must not be read back as comments or section headers.
TEST_F(RegistryTest, NamesThatLookLikeFileSyntaxRoundTrip) {
  {
    TRegistry registry;
    registry.OpenKey("Software\\[odd]\\#key", true);
    registry.WriteString("#comment-like", "1");
    registry.WriteString("[section-like", "value]");
  }
  TRegistry registry;
  ASSERT_TRUE(registry.OpenKey("Software\\[odd]\\#key", false));
  EXPECT_EQ(registry.ReadString("#comment-like"), "1");
  EXPECT_EQ(registry.ReadString("[section-like"), "value]");
  EXPECT_EQ(registry.GetValueNames().size(), 2u);
}

TEST_F(RegistryTest, MissingValuesAndWrongTypes) {
  TRegistry registry;
  registry.OpenKey("Software\\Tavorin\\Larkspan", true);
  registry.WriteString("Text", "x");
  // A missing string reads as "", but a missing integer throws, and so does an integer read of a
  // text value.
  EXPECT_EQ(registry.ReadString("Missing"), "");
  EXPECT_FALSE(registry.ValueExists("Missing"));
  try {
    registry.ReadInteger("Missing");
    FAIL() << "no error for a missing integer";
  } catch (const ERegistryException& e) {
    EXPECT_STREQ(e.what(), "Failed to get data for 'Missing'");
  }
  EXPECT_THROW(registry.ReadInteger("Text"), ERegistryException);
}

TEST_F(RegistryTest, KeysAreListedDeletedAndNotCreatedUnlessAsked) {
  TRegistry registry;
  // With false, OpenKey returns false and creates nothing.
  EXPECT_FALSE(registry.OpenKey("Software\\Tavorin\\SqlServerList", false));
  ASSERT_TRUE(registry.OpenKey("Software\\Tavorin\\SqlServerList\\sa@host//inst:1433:db", true));
  registry.OpenKey("Software\\Tavorin\\SqlServerList\\LastTime", true);
  registry.OpenKey("Software\\Tavorin\\SqlServerList\\a@b", true);
  registry.OpenKey("Software\\Tavorin\\SqlServerList\\a@b\\deeper", true);
  registry.OpenKey("Software\\Tavorin\\SqlServerList", false);
  // Only direct subkeys are listed, so "deeper" is missing, and the sort ignores letter case: a
  // byte sort would put "LastTime" before "a@b", since 'L' sorts before 'a'.
  EXPECT_EQ(registry.GetKeyNames(),
            (std::vector<std::string>{"a@b", "LastTime", "sa@host//inst:1433:db"}));
  // Deleting a key removes its subkeys too; a missing key gives false.
  EXPECT_TRUE(registry.DeleteKey("Software\\Tavorin\\SqlServerList\\a@b"));
  EXPECT_FALSE(registry.KeyExists("Software\\Tavorin\\SqlServerList\\a@b\\deeper"));
  EXPECT_EQ(registry.GetKeyNames().size(), 2u);
  EXPECT_FALSE(registry.DeleteKey("Software\\Nothing"));
}

// Two forked children each write 150 values into the same key at once; the parent expects all 300.
TEST_F(RegistryTest, TwoProcessesWritingAtOnceLoseNothing) {
  constexpr int kValuesPerProcess = 150;
  pid_t children[2];
  for (int child = 0; child < 2; ++child) {
    children[child] = fork();
    ASSERT_GE(children[child], 0);
    if (children[child] == 0) {
      int status = 0;
      try {
        TRegistry registry;
        registry.OpenKey("Software\\Tavorin\\Larkspan\\Race", true);
        for (int i = 0; i < kValuesPerProcess; ++i) {
          registry.WriteString("p" + std::to_string(child) + "_" + std::to_string(i),
                               std::to_string(i));
        }
      } catch (...) {
        // Any exception becomes exit status 1, and _exit ends the child without running gtest's
        // exit handlers.
        status = 1;
      }
      _exit(status);
    }
  }
  for (pid_t pid : children) {
    int status = 0;
    waitpid(pid, &status, 0);
    // Both children must have exited normally with status 0.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  TRegistry registry;
  registry.OpenKey("Software\\Tavorin\\Larkspan\\Race", false);
  EXPECT_EQ(registry.GetValueNames().size(), 2u * kValuesPerProcess);
  for (int child = 0; child < 2; ++child) {
    for (int i = 0; i < kValuesPerProcess; ++i) {
      EXPECT_EQ(registry.ReadString("p" + std::to_string(child) + "_" + std::to_string(i)),
                std::to_string(i));
    }
  }
}

}  // namespace
}  // namespace larkspan
