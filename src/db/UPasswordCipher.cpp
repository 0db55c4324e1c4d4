/*
 * Converts passwords to and from their stored hex form using Nettle's DES and MD5. The pass phrase
 * is read from config.ini once and cached under a mutex until it is reset. Every encrypt or
 * decrypt call derives the DES key from the cached phrase anew. EncryptPassword uses one byte per
 * character when the text fits in Latin-1; otherwise it adds the 'u8:' marker and enciphers the
 * raw UTF-8. DecryptPassword follows the marker back.
 */
#include "db/UPasswordCipher.h"

#include <nettle/des.h>
#include <nettle/md5.h>

#include <array>
#include <mutex>
#include <optional>
#include <stdexcept>

#include "core/UAppUtils.h"
#include "platform/IniFile.h"
#include "platform/TextEncoding.h"
#include "platform/Utf8.h"

namespace larkspan {
namespace {

constexpr const char* kDefaultPassPhrase = "20417";
constexpr std::string_view kUtf8Marker = "u8:";

std::mutex gPhraseLock;
std::optional<std::string> gPhrase;

std::array<std::uint8_t, 8> DesKey(const std::string& phrase) {
  // MD5 over the first N bytes of the phrase's UTF-16LE form, N being its
  // length in characters (so for digits: '1', 0, '2', 0, '3').
  std::string utf16;
  for (unsigned char c : phrase) {
    utf16.push_back(static_cast<char>(c));
    utf16.push_back('\0');
  }
  const std::size_t length = Utf8Length(phrase);
  md5_ctx md5;
  md5_init(&md5);
  md5_update(&md5, length, reinterpret_cast<const std::uint8_t*>(utf16.data()));
  std::uint8_t digest[MD5_DIGEST_SIZE];
  md5_digest(&md5, sizeof digest, digest);
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::array<std::uint8_t, 8> key{};
  // The key is the first eight characters of the upper-case hex digest.
  for (std::size_t i = 0; i < 4; ++i) {
    key[2 * i] = static_cast<std::uint8_t>(kHex[digest[i] >> 4]);
    key[2 * i + 1] = static_cast<std::uint8_t>(kHex[digest[i] & 15]);
  }
  return key;
}

// A fresh context is built for each call, so a pass phrase reset between calls takes effect at the
// next one.
des_ctx Cipher() {
  const auto key = DesKey(PasswordPassPhrase());
  des_ctx ctx;
  des_set_key(&ctx, key.data());  // a weak key is still a key; parity is ignored
  return ctx;
}

// One byte per character when every character fits; nullopt otherwise.
std::optional<std::string> Latin1Bytes(const std::string& utf8) {
  std::string bytes;
  std::size_t i = 0;
  while (i < utf8.size()) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x80) {
      bytes.push_back(static_cast<char>(c));
      ++i;
    } else if ((c & 0xE0) == 0xC0 && i + 1 < utf8.size()) {
      const char32_t cp = ((c & 0x1F) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3F);
      if (cp > 0xFF) return std::nullopt;
      bytes.push_back(static_cast<char>(cp));
      i += 2;
    } else {
      return std::nullopt;
    }
  }
  return bytes;
}

std::string EncryptBytes(std::string bytes) {
  // Zero-pads up to whole 8-byte blocks: 10 bytes become 16, which gives 32 hex characters. An
  // empty input stays empty and encrypts to an empty text.
  bytes.resize((bytes.size() + 7) / 8 * 8, '\0');
  const des_ctx ctx = Cipher();
  std::string out;
  out.reserve(bytes.size() * 2);
  static constexpr char kHex[] = "0123456789abcdef";
  for (std::size_t block = 0; block < bytes.size(); block += 8) {
    std::uint8_t cipher[8];
    des_encrypt(&ctx, 8, cipher, reinterpret_cast<const std::uint8_t*>(bytes.data() + block));
    for (std::uint8_t b : cipher) {
      out.push_back(kHex[b >> 4]);
      out.push_back(kHex[b & 15]);
    }
  }
  return out;
}

std::string DecryptBytes(std::string_view hex) {
  const auto nibble = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  std::string bytes;
  // Reads pairs of digits while two remain; an odd final digit is only checked, never used.
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    const int high = nibble(hex[i]), low = nibble(hex[i + 1]);
    if (high < 0 || low < 0) throw std::runtime_error("Error: not a Hex String");
    bytes.push_back(static_cast<char>(high * 16 + low));
  }
  if (hex.size() % 2 && nibble(hex.back()) < 0) throw std::runtime_error("Error: not a Hex String");
  const des_ctx ctx = Cipher();
  std::string plain;
  // A trailing partial block of fewer than 8 bytes is ignored. The zero bytes that follow the last
  // character are then stripped as padding.
  for (std::size_t block = 0; block + 8 <= bytes.size(); block += 8) {
    std::uint8_t out[8];
    des_decrypt(&ctx, 8, out, reinterpret_cast<const std::uint8_t*>(bytes.data() + block));
    plain.append(reinterpret_cast<const char*>(out), 8);
  }
  while (!plain.empty() && plain.back() == '\0') plain.pop_back();
  return plain;
}

}  // namespace

std::string PasswordPassPhrase() {
  std::lock_guard lock(gPhraseLock);
  if (!gPhrase) {
    std::string phrase = kDefaultPassPhrase;
    ReadConfigIni([&phrase](const TMyIniFile& config) {
      phrase = config.ReadString("Logon", "PassPhrase", kDefaultPassPhrase);
    });
    // An empty PassPhrase setting is also replaced by the default.
    gPhrase = phrase.empty() ? std::string(kDefaultPassPhrase) : phrase;
  }
  return *gPhrase;
}

void ResetPasswordPassPhrase() {
  std::lock_guard lock(gPhraseLock);
  gPhrase.reset();
}

std::string EncryptPassword(const std::string& plain) {
  // Decryption strips trailing zero bytes as padding, so a final NUL could not survive the round
  // trip.
  if (!plain.empty() && plain.back() == '\0') {
    throw std::runtime_error("Error: the last char is NULL char.");
  }
  if (auto bytes = Latin1Bytes(plain)) return EncryptBytes(std::move(*bytes));
  return std::string(kUtf8Marker) + EncryptBytes(plain);
}

std::string DecryptPassword(const std::string& stored) {
  // Skips the three-character marker; the decrypted bytes are already UTF-8 and are returned as
  // they are.
  if (stored.starts_with(kUtf8Marker)) return DecryptBytes(std::string_view(stored).substr(3));
  // Each byte is one character (Latin-1).
  std::string text;
  // Each decrypted byte is taken as a code point and re-encoded, so byte E9 becomes 'é' (C3 A9).
  for (unsigned char c : DecryptBytes(stored)) AppendUtf8(text, c);
  return text;
}

std::string MaskPassword(const std::string& text, const std::string& password) {
  return Replaced(text, password, "******");
}

}  // namespace larkspan
