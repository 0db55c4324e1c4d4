#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/UpdateScope.h"

namespace larkspan {

// The per-user settings store that stands in for the current user's
// registry. Keys are backslash paths such as "Software\Tavorin\Larkspan";
// key and value names are compared without regard to ASCII letter case.
// Everything lives in one file under $XDG_CONFIG_HOME (default ~/.config).
// Every operation reads the file afresh, and every change is one
// read-modify-write under an exclusive file lock finished by an atomic
// rename, so a scheduled run and the workbench can write at the same time
// without losing each other's values. Value writes between BeginUpdate and
// EndUpdate (see TRegistryUpdate) reach the file in one such cycle.
class TRegistry {
public:
  // "$XDG_CONFIG_HOME/larkspan/settings.reg" (or ~/.config/...).
  static std::string StoreFileName();

  // Opens Key as the current key; with canCreate a missing key (and its
  // parents) is created. Returns false when the key is missing and not made.
  bool OpenKey(const std::string& key, bool canCreate);
  void CloseKey() { current_.clear(); }
  const std::string& CurrentPath() const { return current_; }

  bool KeyExists(const std::string& key) const;
  // Deletes the key with all its subkeys and values.
  bool DeleteKey(const std::string& key);

  bool ValueExists(const std::string& name) const;
  bool DeleteValue(const std::string& name);

  // A missing value reads as an empty text.
  std::string ReadString(const std::string& name) const;
  void WriteString(const std::string& name, const std::string& value);
  // A missing value fails with "Failed to get data for '<name>'", a value of
  // another type with "Invalid data type for '<name>'".
  std::int32_t ReadInteger(const std::string& name) const;
  void WriteInteger(const std::string& name, std::int32_t value);
  bool ReadBool(const std::string& name) const { return ReadInteger(name) != 0; }
  void WriteBool(const std::string& name, bool value) { WriteInteger(name, value ? 1 : 0); }

  // Replaces the current key's string values by what `change` makes of
  // them, in one locked read-modify-write (a list kept in several values
  // changes as a whole).
  void UpdateStrings(
      const std::function<void(std::vector<std::pair<std::string, std::string>>&)>& change);

  // Value writes (WriteString, WriteInteger, WriteBool) and keys that
  // OpenKey creates, made until the matching EndUpdate, wait and are then
  // applied, in order, in one locked read-modify-write; reads meanwhile see
  // the store as it is on disk, and other changes take effect at once.
  // Updates nest.
  void BeginUpdate();
  void EndUpdate();
  // Drops every waiting write and ends the update.
  void CancelUpdate();

  // Names of the direct subkeys of the current key, in name order.
  std::vector<std::string> GetKeyNames() const;
  // Names of the current key's values, in the order they were first written.
  std::vector<std::string> GetValueNames() const;

private:
  // A value to write, or a key to create (keyOnly).
  struct TPendingValue {
    std::string path;
    std::string name;
    bool keyOnly = false;
    bool isDword = false;
    std::string data;
  };

  void RequireOpen() const;
  void SetValue(const std::string& name, bool isDword, std::string data);

  std::string current_;
  int updateDepth_ = 0;
  std::vector<TPendingValue> pending_;
};

// One atomic save of many values of the settings store.
using TRegistryUpdate = TUpdateScope<TRegistry>;

// Thrown by the settings store for read errors of the registry kind.
class ERegistryException : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

}  // namespace larkspan
