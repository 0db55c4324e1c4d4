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

void TMruList::Store(const std::vector<std::string>& items) {
  TRegistry registry;
  registry.OpenKey(key_, true);
  for (std::size_t i = 0; i < MaxItems; ++i) {
    if (i < items.size()) {
      registry.WriteString(std::to_string(i), items[i]);
    } else {
      registry.DeleteValue(std::to_string(i));
    }
  }
}

void TMruList::Add(const std::string& name) {
  if (key_.empty() || name.empty()) return;
  std::vector<std::string> items = Items();
  std::erase(items, name);
  items.insert(items.begin(), name);
  if (items.size() > MaxItems) items.resize(MaxItems);
  Store(items);
}

void TMruList::Remove(const std::string& name) {
  if (key_.empty()) return;
  std::vector<std::string> items = Items();
  std::erase(items, name);
  Store(items);
}

}  // namespace larkspan
