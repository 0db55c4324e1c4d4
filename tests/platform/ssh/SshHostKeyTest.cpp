/*
 * Checks that the key length and MD5 fingerprint computed here for fresh ssh-keygen keys of each
 * type match what ssh-keygen itself prints. Malformed or unknown keys must have length 0, while
 * fingerprinting an unreadable key must throw ESshError.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "common/TempFolder.h"
#include "platform/ssh/SshError.h"
#include "platform/ssh/SshHostKey.h"

namespace larkspan {
namespace {

// Collects the command's whole standard output. A non-zero exit fails the current test but still
// returns the output, and a pipe that cannot be opened gives an empty result.
std::string CommandOutput(const std::string& command) {
  std::string output;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return output;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
  const int status = ::pclose(pipe);
  EXPECT_EQ(status, 0) << command << "\n" << output;
  return output;
}

TSshHostKey ReadPublicKey(const std::string& path) {
  std::ifstream in(path);
  TSshHostKey key;
  in >> key.Type >> key.Base64;
  return key;
}

// ssh-keygen's own view of a public key file: "<bits> MD5:<hex pairs> ...".
struct TKeygenView {
  int bits = 0;
  std::string md5;
};

TKeygenView KeygenView(const std::string& path) {
  std::istringstream fields(CommandOutput("ssh-keygen -l -E md5 -f '" + path + "'"));
  TKeygenView view;
  std::string md5;
  fields >> view.bits >> md5;
  // If the second field lacks the "MD5:" prefix, md5 stays empty and the comparison below fails.
  if (md5.starts_with("MD5:")) view.md5 = md5.substr(4);
  return view;
}

// Keys of every type a server may present, made by ssh-keygen; our
// fingerprint and length must agree with what ssh-keygen reports.
TEST(SshHostKeyTest, FingerprintAndLengthAgreeWithSshKeygen) {
  const struct {
    const char* keygenArgs;
    const char* type;
    int bits;
  } cases[] = {
      {"-t ed25519", "ssh-ed25519", 256},
      {"-t ecdsa -b 256", "ecdsa-sha2-nistp256", 256},
      {"-t ecdsa -b 384", "ecdsa-sha2-nistp384", 384},
      {"-t ecdsa -b 521", "ecdsa-sha2-nistp521", 521},
      {"-t rsa -b 1024", "ssh-rsa", 1024},
      {"-t rsa -b 3072", "ssh-rsa", 3072},
      {"-t dsa", "ssh-dss", 1024},
  };
  test::TempFolder folder;
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keygenArgs);
    const std::string file = folder.File("key" + std::to_string(n++));
    // -q keeps ssh-keygen quiet, so only errors reach the output; the public half is written next
    // to the file with a .pub suffix.
    CommandOutput(std::string("ssh-keygen -q ") + c.keygenArgs + " -N '' -C test -f '" + file +
                  "'");
    const TSshHostKey key = ReadPublicKey(file + ".pub");
    const TKeygenView keygen = KeygenView(file + ".pub");
    ASSERT_EQ(key.Type, c.type);
    EXPECT_EQ(keygen.bits, c.bits);
    EXPECT_EQ(SshKeyBitLength(key), c.bits);
    EXPECT_EQ(SshMd5Fingerprint(key), keygen.md5);
    // 16 bytes as two hex digits each, with 15 colons between them, gives 16 * 3 - 1 = 47
    // characters.
    EXPECT_EQ(SshMd5Fingerprint(key).size(), 16u * 3 - 1);
  }
}

TEST(SshHostKeyTest, LengthOfKeysWithoutUsableData) {
  const struct {
    const char* name;
    TSshHostKey key;
  } cases[] = {
      {"empty key", {"", ""}},
      {"empty RSA blob", {"ssh-rsa", ""}},
      {"not base64", {"ssh-rsa", "!!!!"}},
      {"blob of another type", {"ssh-rsa", "AAAAB3NzaC1kc3MAAACBALTD"}},
      {"truncated RSA blob", {"ssh-rsa", "AAAAB3NzaC1yc2EAAAADAQAB"}},
      {"unknown type", {"ssh-unknown", "AAAA"}},
  };
  for (const auto& c : cases) {
    // Each of these yields 0 rather than throwing, whether the blob is empty, not base64, of
    // another type or cut short.
    EXPECT_EQ(SshKeyBitLength(c.key), 0) << c.name;
  }
}

TEST(SshHostKeyTest, FingerprintOfAnUnreadableKeyFails) {
  // Unlike the length, the fingerprint throws on a blob it cannot decode.
  EXPECT_THROW(SshMd5Fingerprint({"ssh-ed25519", "not a key"}), ESshError);
}

}  // namespace
}  // namespace larkspan
