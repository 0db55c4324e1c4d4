/*
 * Keeps the whole settings store as a map from lower-cased key path to Key, parsed from and
 * formatted back to one text file. Every read loads and searches a fresh copy. Every change goes
 * through ModifyStore, which takes the file lock, reloads the file, applies a callback and
 * rewrites the file only when the callback reports a change. TRegistry holds the open key path
 * and, between BeginUpdate and EndUpdate, a queue of pending writes that EndUpdate replays in
 * order inside one ModifyStore call.
 */
#include "platform/Registry.h"

#include <cstdlib>
#include <functional>
#include <filesystem>
#include <map>
#include <string_view>

#include "platform/FileUtil.h"
#include "platform/Utf8.h"

namespace larkspan {
namespace {

// On disk: "[key path]" lines followed by "name<TAB>type<TAB>data" lines,
// type "sz" or "dword". Control characters and '%' in paths, names and data
// are written as %XX so every entry stays on one line.
struct Value {
  // Matched case-insensitively by FindValue; it keeps the spelling it was first written with,
  // because PutValue replaces only the type and data.
  std::string name;
  bool isDword = false;
  std::string data;  // the text, or the integer in decimal
};

struct Key {
  std::string path;  // as first written
  std::vector<Value> values;
};

using Store = std::map<std::string, Key>;  // by lower-cased path

// Writes each byte that could break the line format as %XX with upper-case hex, so a tab becomes
// "%09" and '%' itself "%25"; a literal '%' then can never be mistaken for an escape by Unescape.
std::string Escape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    // A leading '#' or '[' would read as a comment or a key line.
    const bool leadingMarker = i == 0 && (c == '#' || c == '[');
    if (c < 0x20 || c == '%' || c == 0x7F || leadingMarker) {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
    } else {
      out.push_back(static_cast<char>(c));
    }
  }
  return out;
}

// Reverses Escape and accepts either hex case; a '%' not followed by two hex digits, such as one
// at the very end, is copied as it is.
std::string Unescape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  const auto hex = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && hex(text[i + 1]) >= 0 &&
        hex(text[i + 2]) >= 0) {
      out.push_back(static_cast<char>(hex(text[i + 1]) * 16 + hex(text[i + 2])));
      i += 2;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

// Collapses doubled and surrounding backslashes: "\A\\B\" is "A\B".
std::string NormalizePath(std::string_view path) {
  std::string out;
  for (char c : path) {
    // Drops a backslash at the start or right after another one, so a path made only of
    // backslashes normalizes to the empty string.
    if (c == '\\' && (out.empty() || out.back() == '\\')) continue;
    out.push_back(c);
  }
  if (!out.empty() && out.back() == '\\') out.pop_back();
  return out;
}

// Skips blank and '#' lines, plus any value line that comes before the first key line or lacks two
// tabs. A repeated key line reuses the same Key: its values are appended and its path takes the
// later spelling. Any type other than "dword" reads as a string.
Store Parse(const std::string& text) {
  Store store;
  Key* current = nullptr;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string_view line(text.data() + start, end - start);
    start = end + 1;
    if (line.empty() || line.front() == '#') continue;
    if (line.front() == '[' && line.back() == ']') {
      const std::string path = Unescape(line.substr(1, line.size() - 2));
      Key& key = store[AsciiLower(path)];
      key.path = path;
      current = &key;
      continue;
    }
    const auto tab1 = line.find('\t');
    // tab2 stays npos when there is no first tab, so the single check below rejects both cases.
    const auto tab2 = tab1 == std::string_view::npos ? tab1 : line.find('\t', tab1 + 1);
    if (!current || tab2 == std::string_view::npos) continue;
    current->values.push_back(Value{Unescape(line.substr(0, tab1)),
                                    line.substr(tab1 + 1, tab2 - tab1 - 1) == "dword",
                                    Unescape(line.substr(tab2 + 1))});
  }
  return store;
}

// Keys come out in map order, that is by lower-cased path, so a parent always precedes its
// subkeys; the leading '#' line is skipped by Parse.
std::string Format(const Store& store) {
  std::string text = "# Larkspan per-user settings\n";
  for (const auto& [lower, key] : store) {
    text.append("[").append(Escape(key.path)).append("]\n");
    for (const auto& value : key.values) {
      text.append(Escape(value.name))
          .append(value.isDword ? "\tdword\t" : "\tsz\t")
          .append(Escape(value.data))
          .append("\n");
    }
  }
  return text;
}

Store LoadStore() {
  std::string bytes;
  ReadWholeFile(TRegistry::StoreFileName(), bytes);
  return Parse(bytes);
}

// Runs `change` on the freshly read store under the store's lock and saves
// it when `change` returns true.
template <typename Change>
bool ModifyStore(Change&& change) {
  const std::string fileName = TRegistry::StoreFileName();
  // Makes the file's directory before anything else touches the path, so the first save on a fresh
  // account finds it.
  std::filesystem::create_directories(ExtractFileDir(fileName));
  TFileLock lock(fileName);
  // Loading only after the lock is held means values saved by another process in the meantime are
  // kept, not overwritten by a stale copy.
  Store store = LoadStore();
  const bool changed = change(store);
  // An unchanged store is not rewritten, so deleting a value that is not there leaves the file
  // untouched.
  if (changed) WriteFileAtomically(fileName, Format(store));
  return changed;
}

// Creates every prefix of the path as its own key: "A\B\C" ensures "A", then "A\B", then "A\B\C",
// each found by the next backslash after the previous one.
void EnsureKey(Store& store, const std::string& path) {
  std::size_t pos = 0;
  for (;;) {
    pos = path.find('\\', pos);
    const std::string prefix = path.substr(0, pos);
    Key& key = store[AsciiLower(prefix)];
    // Only a new entry takes this spelling; an existing key keeps the case it was first written
    // with.
    if (key.path.empty()) key.path = prefix;
    if (pos == std::string::npos) break;
    ++pos;
  }
}

Value* FindValue(Key& key, const std::string& name) {
  for (auto& value : key.values) {
    if (SameTextAscii(value.name, name)) return &value;
  }
  return nullptr;
}

const Value* FindValue(const Store& store, const std::string& path, const std::string& name) {
  const auto it = store.find(AsciiLower(path));
  if (it == store.end()) return nullptr;
  for (const auto& value : it->second.values) {
    if (SameTextAscii(value.name, name)) return &value;
  }
  return nullptr;
}

// Makes the key and all its parents first. It then overwrites the first value whose name matches
// case-insensitively, keeping that value's place and spelling, or appends a new value.
void PutValue(Store& store, const std::string& path, const std::string& name, bool isDword,
              std::string data) {
  EnsureKey(store, path);
  Key& key = store[AsciiLower(path)];
  if (Value* value = FindValue(key, name)) {
    value->isDword = isDword;
    value->data = std::move(data);
  } else {
    key.values.push_back(Value{name, isDword, std::move(data)});
  }
}

}  // namespace

// XDG_CONFIG_HOME is used only when it is an absolute path; a relative or empty one falls back to
// HOME, and with HOME unset too the base becomes "/.config".
std::string TRegistry::StoreFileName() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  std::string base;
  if (config && *config == '/') {
    base = config;
  } else {
    const char* home = std::getenv("HOME");
    base = std::string(home ? home : "") + "/.config";
  }
  return base + "/larkspan/settings.reg";
}

// The key is normalized first. Inside an update a missing key is only queued, yet current_ is set
// at once, so reads on it find nothing until the outermost EndUpdate writes the key.
bool TRegistry::OpenKey(const std::string& key, bool canCreate) {
  const std::string path = NormalizePath(key);
  if (!KeyExists(path)) {
    if (!canCreate) return false;
    if (updateDepth_ > 0) {
      pending_.push_back(TPendingValue{path, {}, true, false, {}});
    } else {
      ModifyStore([&](Store& store) {
        EnsureKey(store, path);
        return true;
      });
    }
  }
  current_ = path;
  return true;
}

bool TRegistry::KeyExists(const std::string& key) const {
  const Store store = LoadStore();
  return store.contains(AsciiLower(NormalizePath(key)));
}

bool TRegistry::DeleteKey(const std::string& key) {
  const std::string lower = AsciiLower(NormalizePath(key));
  if (lower.empty()) return false;
  return ModifyStore([&](Store& store) {
    bool found = false;
    for (auto it = store.begin(); it != store.end();) {
      // Matching on the path plus a backslash removes "a\b" and "a\b\c" but leaves a sibling such
      // as "a\bc"; an empty path was refused above.
      if (it->first == lower || it->first.starts_with(lower + "\\")) {
        it = store.erase(it);
        found = true;
      } else {
        ++it;
      }
    }
    return found;
  });
}

// Every value operation calls this first, so after CloseKey, or before any OpenKey, they throw
// ERegistryException.
void TRegistry::RequireOpen() const {
  if (current_.empty()) throw ERegistryException("No registry key is open");
}

bool TRegistry::ValueExists(const std::string& name) const {
  RequireOpen();
  return FindValue(LoadStore(), current_, name) != nullptr;
}

bool TRegistry::DeleteValue(const std::string& name) {
  RequireOpen();
  return ModifyStore([&](Store& store) {
    const auto it = store.find(AsciiLower(current_));
    if (it == store.end()) return false;
    // True only when at least one value was removed, which also decides whether the file is
    // rewritten.
    return std::erase_if(it->second.values,
                         [&](const Value& v) { return SameTextAscii(v.name, name); }) > 0;
  });
}

std::string TRegistry::ReadString(const std::string& name) const {
  RequireOpen();
  const Store store = LoadStore();
  const Value* value = FindValue(store, current_, name);
  if (!value) return {};
  // A missing value yields empty text, but a dword value with this name throws.
  if (value->isDword) throw ERegistryException("Invalid data type for '" + name + "'");
  return value->data;
}

void TRegistry::SetValue(const std::string& name, bool isDword, std::string data) {
  RequireOpen();
  // The key path is captured now, so an OpenKey of another key before EndUpdate does not move this
  // write.
  if (updateDepth_ > 0) {
    pending_.push_back(TPendingValue{current_, name, false, isDword, std::move(data)});
    return;
  }
  ModifyStore([&](Store& store) {
    PutValue(store, current_, name, isDword, std::move(data));
    return true;
  });
}

void TRegistry::BeginUpdate() { ++updateDepth_; }

void TRegistry::EndUpdate() {
  if (updateDepth_ == 0) throw std::logic_error("TRegistry::EndUpdate without BeginUpdate");
  // Only the outermost EndUpdate writes; inner ones just step the depth down.
  if (--updateDepth_ > 0) return;
  std::vector<TPendingValue> values;
  // The queue is taken out before writing, so pending_ is already empty whatever ModifyStore does.
  values.swap(pending_);
  if (values.empty()) return;
  ModifyStore([&](Store& store) {
    // Applied in call order, so a later write to the same name wins, and a queued key exists
    // before the writes that follow it.
    for (auto& value : values) {
      if (value.keyOnly) {
        EnsureKey(store, value.path);
      } else {
        PutValue(store, value.path, value.name, value.isDword, std::move(value.data));
      }
    }
    return true;
  });
}

void TRegistry::CancelUpdate() {
  // Resets the depth to zero, not by one level, so it also drops the writes of every enclosing
  // update; TUpdateScope calls it from its destructor when Commit was not reached.
  updateDepth_ = 0;
  pending_.clear();
}

void TRegistry::WriteString(const std::string& name, const std::string& value) {
  SetValue(name, false, value);
}

void TRegistry::UpdateStrings(
    const std::function<void(std::vector<std::pair<std::string, std::string>>&)>& change) {
  RequireOpen();
  ModifyStore([&](Store& store) {
    // The callback sees only the string values, as (name, data) pairs. All string values are then
    // replaced by its result, after the dword values in order. The file is rewritten even when
    // nothing changed.
    EnsureKey(store, current_);
    Key& key = store[AsciiLower(current_)];
    std::vector<std::pair<std::string, std::string>> strings;
    for (const auto& value : key.values) {
      if (!value.isDword) strings.emplace_back(value.name, value.data);
    }
    change(strings);
    std::erase_if(key.values, [](const Value& v) { return !v.isDword; });
    for (auto& [name, data] : strings) key.values.push_back(Value{name, false, std::move(data)});
    return true;
  });
}

std::int32_t TRegistry::ReadInteger(const std::string& name) const {
  RequireOpen();
  const Store store = LoadStore();
  const Value* value = FindValue(store, current_, name);
  if (!value) throw ERegistryException("Failed to get data for '" + name + "'");
  if (!value->isDword) throw ERegistryException("Invalid data type for '" + name + "'");
  return static_cast<std::int32_t>(std::strtol(value->data.c_str(), nullptr, 10));
}

void TRegistry::WriteInteger(const std::string& name, std::int32_t value) {
  SetValue(name, true, std::to_string(value));
}

std::vector<std::string> TRegistry::GetKeyNames() const {
  RequireOpen();
  const std::string prefix = AsciiLower(current_) + "\\";
  std::vector<std::string> names;
  for (const auto& [lower, key] : LoadStore()) {
    // A direct child has no further backslash after the prefix: with current "Software",
    // "software\tavorin" yields its stored spelling "Tavorin", while "software\tavorin\larkspan"
    // is left out.
    if (lower.starts_with(prefix) && lower.find('\\', prefix.size()) == std::string::npos) {
      names.push_back(key.path.substr(prefix.size()));
    }
  }
  return names;
}

std::vector<std::string> TRegistry::GetValueNames() const {
  RequireOpen();
  const Store store = LoadStore();
  std::vector<std::string> names;
  const auto it = store.find(AsciiLower(current_));
  if (it != store.end()) {
    // Values come out in stored order, and after UpdateStrings the string values follow the dword
    // ones.
    for (const auto& value : it->second.values) names.push_back(value.name);
  }
  return names;
}

}  // namespace larkspan
