/*
 * Tests a file-backed store that maps host names to SSH host keys. Lookups match the whole name
 * exactly, and storing a name again replaces its line in the file. Another store object reading
 * the same file sees the same keys, and lines written by hand survive a rewrite. Names that cannot
 * fit on one line are refused, and parallel processes storing keys in one file lose none of them.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "common/TempFolder.h"
#include "platform/FileUtil.h"
#include "platform/ssh/KnownKeyStore.h"
#include "platform/ssh/SshError.h"

namespace larkspan {
namespace {

const TSshHostKey kKeyA{"ssh-ed25519",
                        "AAAAC3NzaC1lZDI1NTE5AAAAIGxh8dq9Qd3Hhb1n1Gl5t0vtGO4pQnQ8iS1o0x0b7W0a"};
const TSshHostKey kKeyB{"ecdsa-sha2-nistp256", "AAAAE2VjZHNhLXNoYTItbmlzdHAyNTYAAAAIbmlzdHAyNTY="};

std::string ReadText(const std::string& file) {
  std::string bytes;
  ReadWholeFile(file, bytes);
  return bytes;
}

TEST(KnownKeyStoreTest, MissingFileKnowsNothing) {
  test::TempFolder folder;
  // A file that does not exist is no error; the store simply knows no key.
  const TKnownKeyStore store(folder.File("ssh_known_keys"));
  EXPECT_FALSE(store.Find("127.0.0.1"));
}

TEST(KnownKeyStoreTest, KeysAreKeptPerNameAsTyped) {
  test::TempFolder folder;
  TKnownKeyStore store(folder.File("ssh_known_keys"));
  store.Store("db.example.com", kKeyA);
  store.Store("192.0.2.7", kKeyB);

  // A second object reads the same file, as a later run would.
  const TKnownKeyStore reread(store.FileName());
  EXPECT_EQ(reread.Find("db.example.com"), kKeyA);
  EXPECT_EQ(reread.Find("192.0.2.7"), kKeyB);
  // Matching is case-sensitive and never by prefix.
  EXPECT_FALSE(reread.Find("DB.example.com"));
  EXPECT_FALSE(reread.Find("db"));
}

TEST(KnownKeyStoreTest, StoringAgainReplacesTheNamesKey) {
  test::TempFolder folder;
  TKnownKeyStore store(folder.File("ssh_known_keys"));
  store.Store("host", kKeyA);
  store.Store("other", kKeyA);
  store.Store("host", kKeyB);
  EXPECT_EQ(store.Find("host"), kKeyB);
  EXPECT_EQ(store.Find("other"), kKeyA);
  const std::string text = ReadText(store.FileName());
  // The old key's line is removed from the file, not just shadowed by a later one.
  EXPECT_EQ(text.find("host " + kKeyA.Type), std::string::npos) << text;
}

// A file edited by hand: comments, CRLF endings, a trailing comment on a
// key line (as in known_hosts) and a damaged line, all kept on rewrite.
TEST(KnownKeyStoreTest, HandWrittenLinesAreReadAndKept) {
  test::TempFolder folder;
  const std::string file = folder.File("ssh_known_keys");
  const std::string handWritten =
      "# added by the administrator\r\n"
      "gateway " +
      kKeyA.Type + " " + kKeyA.Base64 +
      " admin@box\r\n"
      "damaged-line\r\n";
  WriteFileAtomically(file, handWritten);
  TKnownKeyStore store(file);
  EXPECT_EQ(store.Find("gateway"), kKeyA);
  // A line without a key, like the comment line, yields nothing for its first word.
  EXPECT_FALSE(store.Find("damaged-line"));
  EXPECT_FALSE(store.Find("#"));

  store.Store("new-host", kKeyB);
  const std::string text = ReadText(file);
  // The text searched for ends in LF alone, so the kept lines lose their CR on rewrite.
  EXPECT_NE(text.find("# added by the administrator\n"), std::string::npos) << text;
  EXPECT_NE(text.find("damaged-line\n"), std::string::npos) << text;
  EXPECT_EQ(store.Find("gateway"), kKeyA);
  EXPECT_EQ(store.Find("new-host"), kKeyB);
}

TEST(KnownKeyStoreTest, NamesNoLineCanHoldAreRefused) {
  test::TempFolder folder;
  TKnownKeyStore store(folder.File("ssh_known_keys"));
  // Each of these names would break the one-line format or be read as a comment. A refused name
  // stores nothing, so no entry "two" appears either.
  for (const std::string name : {"", "two words", "tab\there", "line\nbreak", "#comment"}) {
    EXPECT_THROW(store.Store(name, kKeyA), ESshError) << name;
  }
  EXPECT_FALSE(store.Find("two"));
}

// Two processes adding keys at the same time lose none of them: each change
// is a locked read-modify-write.
TEST(KnownKeyStoreTest, ConcurrentProcessesLoseNoKey) {
  test::TempFolder folder;
  const std::string file = folder.File("ssh_known_keys");
  constexpr int kProcesses = 3;
  constexpr int kKeysEach = 30;
  std::vector<pid_t> children;
  for (int p = 0; p < kProcesses; ++p) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    // Each child stores 30 names of its own and reports any exception as exit status 1. _exit
    // skips the test framework's exit handlers in the child.
    if (pid == 0) {
      int status = 0;
      try {
        TKnownKeyStore store(file);
        for (int k = 0; k < kKeysEach; ++k) {
          store.Store("host-" + std::to_string(p) + "-" + std::to_string(k), kKeyA);
        }
      } catch (...) {
        status = 1;
      }
      ::_exit(status);
    }
    children.push_back(pid);
  }
  for (const pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  const TKnownKeyStore store(file);
  int found = 0;
  for (int p = 0; p < kProcesses; ++p) {
    for (int k = 0; k < kKeysEach; ++k) {
      found += store.Find("host-" + std::to_string(p) + "-" + std::to_string(k)) ? 1 : 0;
    }
  }
  // 3 processes times 30 keys gives 90, and any overwritten read-modify-write would lower this
  // count.
  EXPECT_EQ(found, kProcesses * kKeysEach);
}

}  // namespace
}  // namespace larkspan
