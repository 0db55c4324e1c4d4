#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <system_error>

#include "common/FileBytes.h"
#include "common/TempFolder.h"
#include "platform/FileUtil.h"
#include "platform/IniFile.h"
#include "platform/Registry.h"
#include "platform/ssh/KnownKeyStore.h"

namespace larkspan {
namespace {

// The three files that are changed by locked read-modify-write cycles, each
// with one write of its own kind.
struct LockedStore {
  const char* name;
  std::function<std::string()> fileName;
  std::function<void(int)> write;
};

std::vector<LockedStore> Stores(const test::TempFolder& folder) {
  return {
      {"INI file", [&] { return folder.File("session.uld"); },
       [&](int i) { TMyIniFile(folder.File("session.uld")).WriteInteger("Load", "K", i); }},
      {"settings store", [] { return TRegistry::StoreFileName(); },
       [](int i) {
         TRegistry registry;
         registry.OpenKey("Software\\Tavorin\\Larkspan", true);
         registry.WriteInteger("K", i);
       }},
      {"known keys", [&] { return folder.File("ssh_known_keys"); },
       [&](int i) {
         TKnownKeyStore(folder.File("ssh_known_keys"))
             .Store("host" + std::to_string(i), TSshHostKey{"ssh-ed25519", "AAAA"});
       }},
  };
}

class FileLockTest : public ::testing::Test {
protected:
  void SetUp() override {
    std::filesystem::create_directories(ExtractFileDir(TRegistry::StoreFileName()));
  }
  test::IsolatedUserFolders user_;
  test::TempFolder folder_;
};

std::vector<std::string> LockFilesBeside(const std::string& file) {
  std::vector<std::string> found;
  for (const auto& entry : std::filesystem::directory_iterator(ExtractFileDir(file))) {
    if (entry.path().extension() == ".lock") found.push_back(entry.path().string());
  }
  return found;
}

// The lock of a file lives beside it and goes again with the write, so
// repeated writes leave nothing behind.
TEST_F(FileLockTest, LockFilesDoNotPileUp) {
  for (const auto& store : Stores(folder_)) {
    SCOPED_TRACE(store.name);
    for (int i = 0; i < 3; ++i) store.write(i);
    EXPECT_TRUE(std::filesystem::exists(store.fileName()));
    EXPECT_EQ(LockFilesBeside(store.fileName()), std::vector<std::string>{});
  }
}

// Someone who can plant a symbolic link at the lock's name must not make a
// write create or open the file it points to.
TEST_F(FileLockTest, ALockNamePointingElsewhereIsRefused) {
  for (const auto& store : Stores(folder_)) {
    SCOPED_TRACE(store.name);
    const std::string target = folder_.File("target-of-link");
    const std::string lockName = TFileLock::LockFileName(store.fileName());
    std::filesystem::create_symlink(target, lockName);
    try {
      store.write(1);
      ADD_FAILURE() << "the write went through the link";
    } catch (const std::system_error& e) {
      EXPECT_NE(std::string(e.what()).find(lockName), std::string::npos) << e.what();
    }
    EXPECT_FALSE(std::filesystem::exists(target));
    std::filesystem::remove(lockName);
    store.write(2);  // works again once the link is gone
  }
}

// A lock file another user made (possible only where others may write,
// such as a shared folder) is never waited on.
TEST_F(FileLockTest, ALockFileOfAnotherUserIsRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to make a file of another user";
  const std::string file = folder_.File("shared.ini");
  const std::string lockName = TFileLock::LockFileName(file);
  test::WriteBytes(lockName, "");
  ASSERT_EQ(::chown(lockName.c_str(), 65534, 65534), 0);
  ASSERT_EQ(::chmod(lockName.c_str(), 0666), 0);
  try {
    TMyIniFile(file).WriteString("S", "K", "v");
    ADD_FAILURE() << "the write used the other user's lock";
  } catch (const std::system_error& e) {
    EXPECT_NE(std::string(e.what()).find("not a regular file of the current user"), std::string::npos)
        << e.what();
  }
  EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(FileLockTest, LockIsReleasedAndTakenAgain) {
  const std::string file = folder_.File("f");
  {
    TFileLock lock(file);
    EXPECT_TRUE(std::filesystem::exists(TFileLock::LockFileName(file)));
    struct stat st {};
    ASSERT_EQ(::lstat(TFileLock::LockFileName(file).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
  }
  EXPECT_FALSE(std::filesystem::exists(TFileLock::LockFileName(file)));
  TFileLock again(file);
}

}  // namespace
}  // namespace larkspan
