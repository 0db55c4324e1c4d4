#pragma once

#include <optional>
#include <string>

#include "platform/ssh/SshHostKey.h"

namespace larkspan {

// Server keys the user has accepted, one per key name (the host as typed),
// kept in a text file of lines "<name> <key type> <base64 key>" - the form
// `ssh-keyscan` prints, so a key can be added by hand. Lines starting with
// "#" and lines that do not parse are kept as they are.
//
// Changes are read-modify-write cycles under a lock file, written
// atomically, so the workbench and a scheduled run can add keys at once.
class TKnownKeyStore {
 public:
  explicit TKnownKeyStore(std::string fileName);

  const std::string& FileName() const { return fileName_; }

  // The key stored under the name (names are compared exactly).
  std::optional<TSshHostKey> Find(const std::string& name) const;

  // Stores the key under the name, replacing one stored under it before.
  // Fails with ESshError for a name no line could hold (empty, blanks).
  void Store(const std::string& name, const TSshHostKey& key);

 private:
  std::string fileName_;
};

}  // namespace larkspan
