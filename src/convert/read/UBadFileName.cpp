/*
 * Builds bad-records file names and their folder. MakeBadFileName joins the trimmed schema and the
 * table, lower-cases the result and replaces unsafe bytes with "_". It also replaces leading dots
 * and hyphens, shortens an overlong name with a hash of the whole stem, and appends the suffix.
 * GetBadFileFolder ensures the folder exists on each call.
 */
#include "convert/read/UBadFileName.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>

#include "core/UAppUtils.h"
#include "platform/Utf8.h"

namespace larkspan {

namespace {

constexpr std::string_view kSuffix = "_bad.csv";
// File systems allow 255 bytes; room is left for ".bak" and for the
// temporary names made beside the file.
constexpr std::size_t kMaxNameBytes = 240;

// Bytes at 0x80 and above pass, so multi-byte UTF-8 characters are kept in the name.
bool IsUnsafeChar(unsigned char c) {
  if (c < 0x20 || c == 0x7F) return true;
  for (char unsafe : std::string_view("/\\<>:\"|?*"))
    if (c == static_cast<unsigned char>(unsafe)) return true;
  return false;
}

// 32-bit FNV-1a, with the standard offset basis and prime.
std::uint32_t Fnv1a(std::string_view text) {
  std::uint32_t hash = 2166136261u;
  for (unsigned char c : text) {
    hash ^= c;
    hash *= 16777619u;
  }
  return hash;
}

// The longest start of `text` within `bytes` that ends on a character boundary.
std::string_view Utf8Prefix(std::string_view text, std::size_t bytes) {
  if (text.size() <= bytes) return text;
  while (bytes > 0 && IsUtf8Continuation(static_cast<unsigned char>(text[bytes]))) --bytes;
  return text.substr(0, bytes);
}

}  // namespace

std::string GetBadFileFolder() {
  const std::string folder = GetMyDocumentsFolder() + "Larkspan";
  std::error_code ignored;
  // The error is ignored here; an existing folder is not an error either.
  std::filesystem::create_directory(folder, ignored);
  return folder + "/";
}

std::string MakeBadFileName(std::string_view schema, std::string_view table) {
  const std::string_view trimmedSchema = TrimBlanks(schema);
  std::string stem;
  if (!trimmedSchema.empty()) stem.append(trimmedSchema).push_back('.');
  stem.append(table);
  stem = AsciiLower(stem);

  std::string name;
  name.reserve(stem.size() + kSuffix.size());
  bool leading = true;
  for (char c : stem) {
    const bool unsafe = IsUnsafeChar(static_cast<unsigned char>(c));
    // leading stays true only while every character so far is unsafe, a dot or a hyphen. For
    // example, "..a.b" becomes "__a.b".
    leading = leading && (unsafe || c == '.' || c == '-');
    name.push_back(leading || unsafe ? '_' : c);
  }
  // A name of 233 bytes or more exceeds the limit once the 8-byte suffix is added. keep is then
  // 240 - 8 - 9 = 223, because the hash text is "~" plus 8 hex digits, so the result is exactly
  // 240 bytes.
  if (name.size() + kSuffix.size() > kMaxNameBytes) {
    char hash[16];
    // The hash is taken over the stem before replacement, so names that differ only in replaced
    // characters still get different hashes.
    std::snprintf(hash, sizeof hash, "~%08x", static_cast<unsigned>(Fnv1a(stem)));
    const std::size_t keep = kMaxNameBytes - kSuffix.size() - std::string_view(hash).size();
    name = std::string(Utf8Prefix(name, keep)) + hash;
  }
  return name.append(kSuffix);
}

}  // namespace larkspan
