/*
 * Derives display facts from a TSshHostKey. SshMd5Fingerprint lets libssh parse the key and hash
 * its blob. SshKeyBitLength works without libssh: for elliptic-curve types it takes the size from
 * a curve table, and otherwise it decodes the base64 itself and walks the wire blob's
 * length-prefixed strings to the mpint that sizes an RSA or DSA key. Every failure on the
 * bit-length path returns 0 rather than throwing.
 */
#include "platform/ssh/SshHostKey.h"

#include <libssh/libssh.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/ssh/SshError.h"

namespace larkspan {
namespace {

// Decodes standard base64 (padding optional); nullopt on a foreign character.
std::optional<std::string> DecodeBase64(std::string_view text) {
  static constexpr std::string_view kAlphabet =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string bytes;
  std::uint32_t bits = 0;
  int bitCount = 0;
  for (const char c : text) {
    // Everything from the first '=' on is ignored, and any character outside the alphabet,
    // whitespace and newlines included, fails the whole decode.
    if (c == '=') break;
    const std::size_t value = kAlphabet.find(c);
    if (value == std::string_view::npos) return std::nullopt;
    bits = (bits << 6) | static_cast<std::uint32_t>(value);
    bitCount += 6;
    // A byte is emitted whenever 8 bits are pending, so 4 characters give 3 bytes. High bits that
    // shift out of bits are never read because of the mask, and leftover bits short of a byte,
    // such as the 4 beyond the single byte of "AB", are dropped.
    if (bitCount >= 8) {
      bitCount -= 8;
      bytes.push_back(static_cast<char>((bits >> bitCount) & 0xFF));
    }
  }
  return bytes;
}

// Reads the length-prefixed strings of an SSH wire blob in turn.
class TBlobReader {
 public:
  explicit TBlobReader(std::string_view blob) : rest_(blob) {}

  std::optional<std::string_view> Next() {
    // Each item is a 4-byte big-endian length followed by that many bytes. A short header or body
    // yields nullopt and consumes nothing, and testing size() - 4 rather than 4 + length keeps a
    // huge length from wrapping.
    if (rest_.size() < 4) return std::nullopt;
    const auto byte = [&](std::size_t i) {
      return static_cast<std::uint32_t>(static_cast<unsigned char>(rest_[i]));
    };
    const std::uint32_t length = byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3);
    if (rest_.size() - 4 < length) return std::nullopt;
    const std::string_view item = rest_.substr(4, length);
    rest_.remove_prefix(4 + length);
    return item;
  }

 private:
  std::string_view rest_;
};

// Bytes of a positive mpint times 8; its leading zero bytes (the sign pad)
// do not count.
int MpintBits(std::string_view mpint) {
  while (!mpint.empty() && mpint.front() == '\0') mpint.remove_prefix(1);
  // A 2048-bit RSA modulus is sent as 257 bytes whose first is zero, so it counts as 256 * 8 =
  // 2048.
  return static_cast<int>(mpint.size()) * 8;
}

// The index of the mpint whose size is the key length: RSA is (e, n), DSA is
// (p, q, g, y).
std::optional<int> SizingMpintIndex(std::string_view type) {
  if (type == "ssh-rsa") return 1;
  if (type == "ssh-dss") return 0;
  return std::nullopt;
}

int CurveBits(std::string_view type) {
  struct TCurve {
    std::string_view type;
    int bits;
  };
  static constexpr std::array<TCurve, 6> kCurves{{
      {"ssh-ed25519", 256},
      {"sk-ssh-ed25519@openssh.com", 256},
      {"ecdsa-sha2-nistp256", 256},
      {"sk-ecdsa-sha2-nistp256@openssh.com", 256},
      {"ecdsa-sha2-nistp384", 384},
      {"ecdsa-sha2-nistp521", 521},
  }};
  for (const TCurve& curve : kCurves) {
    if (curve.type == type) return curve.bits;
  }
  return 0;
}

struct TKeyFree {
  void operator()(ssh_key key) const { ssh_key_free(key); }
};

}  // namespace

std::string SshMd5Fingerprint(const TSshHostKey& key) {
  ssh_key raw = nullptr;
  if (ssh_pki_import_pubkey_base64(key.Base64.c_str(), ssh_key_type_from_name(key.Type.c_str()),
                                   &raw) != SSH_OK) {
    throw ESshError("Cannot read the SSH " + key.Type + " key");
  }
  // owned frees the key on every later path, the throw below included.
  const std::unique_ptr<ssh_key_struct, TKeyFree> owned(raw);
  unsigned char* hash = nullptr;
  size_t length = 0;
  if (ssh_get_publickey_hash(owned.get(), SSH_PUBLICKEY_HASH_MD5, &hash, &length) != SSH_OK) {
    throw ESshError("Cannot compute the MD5 fingerprint of the SSH " + key.Type + " key");
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text;
  for (size_t i = 0; i < length; ++i) {
    if (i > 0) text += ':';
    text += kHex[hash[i] >> 4];
    text += kHex[hash[i] & 0x0F];
  }
  ssh_clean_pubkey_hash(&hash);
  return text;
}

int SshKeyBitLength(const TSshHostKey& key) {
  // Curve types come first because their blobs carry no mpint that gives the size; a CurveBits
  // result of 0 means the type is not in the curve table.
  if (const int bits = CurveBits(key.Type); bits > 0) return bits;
  const std::optional<int> index = SizingMpintIndex(key.Type);
  if (!index) return 0;
  const std::optional<std::string> blob = DecodeBase64(key.Base64);
  if (!blob) return 0;
  TBlobReader reader(*blob);
  if (reader.Next() != key.Type) return 0;  // the blob names its own type first
  // Skips the mpints before the sizing one: none for DSA, and e for RSA.
  for (int i = 0; i < *index; ++i) {
    if (!reader.Next()) return 0;
  }
  const std::optional<std::string_view> mpint = reader.Next();
  return mpint ? MpintBits(*mpint) : 0;
}

}  // namespace larkspan
