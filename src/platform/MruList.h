#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace larkspan {

// A most-recently-used list of file names kept under a key of the settings
// store: newest first, at most MaxItems entries, stored as the values "0",
// "1", ... of the key.
class TMruList {
public:
  static constexpr std::size_t MaxItems = 10;

  void SetSubKey(std::string key) { key_ = std::move(key); }
  const std::string& SubKey() const { return key_; }

  // Puts the name at the top (moving it when already listed). Does nothing
  // without a key.
  void Add(const std::string& name);
  void Remove(const std::string& name);
  std::vector<std::string> Items() const;

private:
  // Reads, changes and writes the list in one locked step, so two processes
  // adding at once lose nothing.
  void Change(const std::function<void(std::vector<std::string>&)>& change);
  std::string key_;
};

}  // namespace larkspan
