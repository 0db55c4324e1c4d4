/*
 * Keeps accepted SSH server keys in a text file, one "<name> <type> <base64>" line each. Find
 * reads the whole file and returns the key of the first parsed line whose name matches exactly.
 * Store takes the lock file and reads the current contents. It keeps every line as it was, except
 * that the first line for the name gets the new key and later lines for that name are dropped. It
 * appends the key when no line matched and replaces the file atomically. Find reports no key when
 * the file cannot be read, and Store adds the header when it starts a new file.
 */
#include "platform/ssh/KnownKeyStore.h"

#include <algorithm>
#include <cctype>
#include <sstream>
#include <utility>
#include <vector>

#include "platform/FileUtil.h"
#include "platform/ssh/SshError.h"

namespace larkspan {
namespace {

constexpr const char* kHeader =
    "# Known SSH server keys: <host as typed> <key type> <base64 key>\n";

struct TEntry {
  std::string name;
  TSshHostKey key;
};

// A key line, or nullopt for a comment, a blank or a damaged line.
std::optional<TEntry> ParseLine(const std::string& line) {
  std::istringstream fields(line);
  TEntry entry;
  // A line with fewer than three whitespace-separated fields fails here, so blank and short lines
  // are skipped, and fields after the third are ignored.
  if (!(fields >> entry.name >> entry.key.Type >> entry.key.Base64)) return std::nullopt;
  if (entry.name.starts_with('#')) return std::nullopt;
  return entry;
}

std::vector<std::string> SplitLines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::istringstream in(bytes);
  for (std::string line; std::getline(in, line);) {
    // Strips the CR of CRLF files so that the key does not carry it; rewritten lines end with LF
    // only.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
  }
  return lines;
}

// Whitespace would split the name into extra fields and a leading '#' would read as a comment, so
// Find could never return such an entry.
bool IsStorableName(const std::string& name) {
  return !name.empty() && !name.starts_with('#') &&
         std::none_of(name.begin(), name.end(),
                      [](unsigned char c) { return std::isspace(c) || std::iscntrl(c); });
}

}  // namespace

TKnownKeyStore::TKnownKeyStore(std::string fileName) : fileName_(std::move(fileName)) {}

std::optional<TSshHostKey> TKnownKeyStore::Find(const std::string& name) const {
  // Writers replace the file by rename, so a plain read sees a whole version.
  std::string bytes;
  if (!ReadWholeFile(fileName_, bytes)) return std::nullopt;
  for (const std::string& line : SplitLines(bytes)) {
    const std::optional<TEntry> entry = ParseLine(line);
    if (entry && entry->name == name) return entry->key;
  }
  return std::nullopt;
}

void TKnownKeyStore::Store(const std::string& name, const TSshHostKey& key) {
  if (!IsStorableName(name)) {
    throw ESshError("The SSH server key of host '" + name +
                    "' cannot be stored: the name is empty or holds blanks");
  }
  const std::string newLine = name + " " + key.Type + " " + key.Base64;

  // Held through the read and the rename, so concurrent Store calls do not lose each other's keys.
  const TFileLock lock(fileName_);
  std::string bytes;
  const bool exists = ReadWholeFile(fileName_, bytes);
  std::string out = exists ? "" : kHeader;
  bool stored = false;
  for (const std::string& line : SplitLines(bytes)) {
    const std::optional<TEntry> entry = ParseLine(line);
    if (entry && entry->name == name) {
      if (stored) continue;  // one entry per name
      out += newLine + "\n";
      stored = true;
    } else {
      out += line + "\n";
    }
  }
  if (!stored) out += newLine + "\n";
  WriteFileAtomically(fileName_, out);
}

}  // namespace larkspan
