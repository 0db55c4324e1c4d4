#pragma once

#include <string>

namespace larkspan {

// A server's public host key as SSH writes it on a known-hosts line: the key
// type ("ssh-ed25519", "ssh-rsa", "ecdsa-sha2-nistp256", ...) and the base64
// of its public key blob. Two keys are the same key when both parts match.
struct TSshHostKey {
  std::string Type;
  std::string Base64;

  bool operator==(const TSshHostKey&) const = default;
};

// The MD5 digest of the public key blob as 16 lowercase hex pairs joined by
// ":" (what `ssh-keygen -l -E md5` shows after "MD5:"). Throws ESshError for
// a key libssh cannot read.
std::string SshMd5Fingerprint(const TSshHostKey& key);

// The key length in bits: for RSA the bytes of the modulus times 8, for DSA
// those of the prime p; for the elliptic-curve types the size their curve
// implies (ed25519 256, nistp256/384/521 256/384/521). 0 for an empty key, an
// unknown type or a blob that cannot be read.
int SshKeyBitLength(const TSshHostKey& key);

}  // namespace larkspan
