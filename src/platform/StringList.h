#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace larkspan {

// An ordered list of texts that doubles as a name=value list. Names compare
// without regard to ASCII letter case; the first entry of a name wins.
//
// Each entry remembers where its name ends, so that a name holding "="
// (a legal column name such as "a=b") keeps its value: SetValue("a=b", x)
// makes the text "a=b=x" whose name is "a=b". An entry added as text
// (Add, the initializer list) has its name end at its first "=".
class TStringList {
public:
  TStringList() = default;
  TStringList(std::initializer_list<std::string> lines);

  std::size_t Count() const { return lines_.size(); }
  bool Empty() const { return lines_.empty(); }
  const std::string& operator[](std::size_t index) const { return lines_[index]; }
  void Add(std::string line);
  void Clear();
  void Delete(std::size_t index);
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

  // Lists are equal when their texts are.
  bool operator==(const TStringList& other) const { return lines_ == other.lines_; }

private:
  std::vector<std::string> lines_;
  // Length of each entry's name; npos for an entry without "=".
  std::vector<std::size_t> nameLengths_;
};

}  // namespace larkspan
