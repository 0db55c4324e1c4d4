#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace larkspan {

// An ordered list of texts that doubles as a name=value list. Names compare
// without regard to ASCII letter case; the first entry of a name wins.
class TStringList {
public:
  TStringList() = default;
  TStringList(std::initializer_list<std::string> lines) : lines_(lines) {}

  std::size_t Count() const { return lines_.size(); }
  bool Empty() const { return lines_.empty(); }
  const std::string& operator[](std::size_t index) const { return lines_[index]; }
  void Add(std::string line) { lines_.push_back(std::move(line)); }
  void Clear() { lines_.clear(); }
  void Delete(std::size_t index) { lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(index)); }
  // Index of the exact text (case-insensitive), or -1.
  int IndexOf(std::string_view text) const;
  const std::vector<std::string>& Lines() const { return lines_; }

  // Name=value access.
  int IndexOfName(std::string_view name) const;
  std::string Name(std::size_t index) const;
  std::string ValueFromIndex(std::size_t index) const;
  // Empty when the name has no entry.
  std::string Value(std::string_view name) const;
  // Replaces the name's entry (or appends one); an empty value removes it,
  // as a string list's Values property does.
  void SetValue(std::string_view name, std::string_view value);

  // Entries joined by `separator`.
  std::string Join(std::string_view separator) const;

  bool operator==(const TStringList&) const = default;

private:
  std::vector<std::string> lines_;
};

}  // namespace larkspan
