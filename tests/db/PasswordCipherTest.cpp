/*
 * Tests the password cipher: fixed vectors under the default pass phrase, round trips with their
 * stored lengths, a marked form for text beyond Latin-1, the error messages for bad input, and a
 * pass phrase read from the config file. The fixture resets the cached pass phrase before and
 * after each test, so a phrase loaded by one test never reaches the next. MaskPassword is tested
 * on its own, without the fixture.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/UAppUtils.h"
#include "common/TempFolder.h"
#include "db/UPasswordCipher.h"

namespace larkspan {
namespace {

class PasswordCipherTest : public ::testing::Test {
protected:
  // Resetting on both sides keeps each test independent of the order the tests run in.
  void SetUp() override { ResetPasswordPassPhrase(); }
  void TearDown() override { ResetPasswordPassPhrase(); }
  test::IsolatedUserFolders folders_;
};

// Vectors made with openssl's DES-ECB and the key the default phrase derives.
TEST_F(PasswordCipherTest, MatchesAnIndependentDesImplementation) {
  EXPECT_EQ(PasswordPassPhrase(), "20417");
  EXPECT_EQ(EncryptPassword("secret12"), "3ed9396cd5661a04");
  EXPECT_EQ(EncryptPassword("pass"), "0bb2d6950efdd368");
  // Upper-case hex decodes the same as the lower-case form the encryptor writes.
  EXPECT_EQ(DecryptPassword("0BDDB1CBF1292846"), "pass");
}

TEST_F(PasswordCipherTest, RoundTripsAndLengths) {
  // The stored length is 16 hex digits per started 8-byte block. "12345678" fills one block and
  // gives 16, and "123456789" needs two and gives 32. "Grüße ÿ" is 7 characters of one Latin-1
  // byte each, so it takes one block and gives 16, although its UTF-8 form is 10 bytes.
  const std::pair<const char*, std::size_t> cases[] = {
      {"a", 16}, {"12345678", 16}, {"123456789", 32}, {"Grüße ÿ", 16}, {"p@ss w'o\"rd;", 32},
  };
  for (const auto& [plain, length] : cases) {
    const std::string stored = EncryptPassword(plain);
    EXPECT_EQ(stored.size(), length) << plain;
    EXPECT_EQ(DecryptPassword(stored), plain) << plain;
  }
}

TEST_F(PasswordCipherTest, CharactersAboveLatin1AreKeptThroughTheUtf8Form) {
  const std::string plain = "пароль€";
  const std::string stored = EncryptPassword(plain);
  // Text that cannot be held one byte per character is stored in its UTF-8 form behind this
  // prefix.
  EXPECT_TRUE(stored.starts_with("u8:")) << stored;
  EXPECT_EQ(DecryptPassword(stored), plain);
}

TEST_F(PasswordCipherTest, Errors) {
  try {
    DecryptPassword("12zz");
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Error: not a Hex String");
  }
  try {
    // The fourth byte is an explicit NUL, built with a length so it is not cut off at the
    // terminator.
    EncryptPassword(std::string("abc\0", 4));
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Error: the last char is NULL char.");
  }
  // An odd last digit is ignored; an incomplete block gives nothing.
  EXPECT_EQ(DecryptPassword("0bce0f7a7dc590184"), "pass");
  // Four hex digits are two bytes, short of one 8-byte block, so nothing decrypts.
  EXPECT_EQ(DecryptPassword("0bad"), "");
}

TEST_F(PasswordCipherTest, PassPhraseComesFromConfigIni) {
  // The reset drops the phrase SetUp already cached, so the next read takes it from this file.
  std::ofstream(GetConfigIniFileName()) << "[Logon]\r\nPassPhrase=55555\r\n";
  ResetPasswordPassPhrase();
  EXPECT_EQ(PasswordPassPhrase(), "55555");
  EXPECT_NE(EncryptPassword("secret12"), "3ed9396cd5661a04");
  // The round trip still holds under the new phrase.
  EXPECT_EQ(DecryptPassword(EncryptPassword("secret12")), "secret12");
}

TEST(MaskPassword, ReplacesEveryOccurrence) {
  // The secret holds a quote itself, and each occurrence becomes six asterisks whatever its
  // length. An empty secret leaves the text as it is.
  EXPECT_EQ(MaskPassword("pwd=\"s3\"cr\" again s3\"cr", "s3\"cr"), "pwd=\"******\" again ******");
  EXPECT_EQ(MaskPassword("nothing", ""), "nothing");
}

}  // namespace
}  // namespace larkspan
