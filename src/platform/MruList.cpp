/*
 * Keeps the list as string values named "0", "1", ... under the key set by SetSubKey. Items reads
 * them one at a time from "0" and stops at the first missing name. Add and Remove both go through
 * Change, which passes the current list to a callback inside the store's single locked
 * UpdateStrings step. It then writes back whatever the callback leaves, numbered afresh from "0".
 */
#include "platform/MruList.h"

#include <algorithm>

#include "platform/Registry.h"

namespace larkspan {

std::vector<std::string> TMruList::Items() const {
  std::vector<std::string> items;
  if (key_.empty()) return items;
  TRegistry registry;
  if (!registry.OpenKey(key_, false)) return items;
  for (std::size_t i = 0; i < MaxItems; ++i) {
    const std::string name = std::to_string(i);
    if (!registry.ValueExists(name)) break;
    items.push_back(registry.ReadString(name));
  }
  return items;
}

void TMruList::Change(const std::function<void(std::vector<std::string>&)>& change) {
  if (key_.empty()) return;
  TRegistry registry;
  registry.OpenKey(key_, true);
  registry.UpdateStrings([&](std::vector<std::pair<std::string, std::string>>& values) {
    std::vector<std::string> items;
    for (std::size_t i = 0; i < MaxItems; ++i) {
      const std::string name = std::to_string(i);
      const auto it = std::find_if(values.begin(), values.end(),
                                   [&](const auto& value) { return value.first == name; });
      // A gap ends the list, so any numbered values after it are not read here and are removed
      // below.
      if (it == values.end()) break;
      items.push_back(it->second);
    }
    change(items);
    if (items.size() > MaxItems) items.resize(MaxItems);
    // Removes every all-digit name, including ones past a gap or beyond MaxItems such as "12", so
    // no stale entry survives the renumbering; values with other names stay.
    std::erase_if(values, [](const auto& value) {
      return !value.first.empty() && value.first.find_first_not_of("0123456789") == std::string::npos;
    });
    for (std::size_t i = 0; i < items.size(); ++i) values.emplace_back(std::to_string(i), items[i]);
  });
}

void TMruList::Add(const std::string& name) {
  if (name.empty()) return;
  Change([&](std::vector<std::string>& items) {
    // std::erase matches exact case, so with [a, b, c] Add("b") gives [b, a, c]; an eleventh name
    // pushes the oldest one out at the resize in Change.
    std::erase(items, name);
    items.insert(items.begin(), name);
  });
}

void TMruList::Remove(const std::string& name) {
  Change([&](std::vector<std::string>& items) { std::erase(items, name); });
}

}  // namespace larkspan
