/*
 * Keeps two parallel vectors, the entry texts and the length of each entry's name, and every
 * method that adds, replaces or deletes an entry updates both at the same index. Name lookups
 * compare only the recorded name part, so the split point set when an entry was made decides how
 * it is read later.
 */
#include "platform/StringList.h"

#include "platform/Utf8.h"

namespace larkspan {

TStringList::TStringList(std::initializer_list<std::string> lines) {
  for (const auto& line : lines) Add(line);
}

void TStringList::Add(std::string line) {
  // The name ends at the first "=", so after Add("a=b=x") the name is "a" and IndexOfName("a=b")
  // will not find that entry; npos marks an entry with no name.
  nameLengths_.push_back(line.find('='));
  lines_.push_back(std::move(line));
}

void TStringList::Clear() {
  lines_.clear();
  nameLengths_.clear();
}

void TStringList::Delete(std::size_t index) {
  lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(index));
  nameLengths_.erase(nameLengths_.begin() + static_cast<std::ptrdiff_t>(index));
}

int TStringList::IndexOf(std::string_view text) const {
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    if (SameTextAscii(lines_[i], text)) return static_cast<int>(i);
  }
  return -1;
}

int TStringList::IndexOfName(std::string_view name) const {
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    const std::size_t length = nameLengths_[i];
    // Entries without "=" are never matched by name, not even by an empty name.
    if (length != std::string::npos && SameTextAscii(std::string_view(lines_[i]).substr(0, length), name)) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

std::string TStringList::Name(std::size_t index) const {
  // at() throws std::out_of_range for a bad index, whereas operator[] does no check.
  const std::size_t length = nameLengths_.at(index);
  return length == std::string::npos ? std::string() : lines_[index].substr(0, length);
}

std::string TStringList::ValueFromIndex(std::size_t index) const {
  const std::size_t length = nameLengths_.at(index);
  // Skips the "=" itself; an entry without one has an empty value.
  return length == std::string::npos ? std::string() : lines_[index].substr(length + 1);
}

std::string TStringList::Value(std::string_view name) const {
  const int index = IndexOfName(name);
  return index < 0 ? std::string() : ValueFromIndex(static_cast<std::size_t>(index));
}

void TStringList::SetValue(std::string_view name, std::string_view value) {
  const int index = IndexOfName(name);
  // An empty value only removes the first entry with this name; later duplicates stay.
  if (value.empty()) {
    if (index >= 0) Delete(static_cast<std::size_t>(index));
    return;
  }
  std::string line(name);
  line.append("=").append(value);
  if (index >= 0) {
    // Replacing keeps the entry's position in the list; the stored name takes the spelling passed
    // here.
    lines_[static_cast<std::size_t>(index)] = std::move(line);
    nameLengths_[static_cast<std::size_t>(index)] = name.size();
  } else {
    lines_.push_back(std::move(line));
    nameLengths_.push_back(name.size());
  }
}

std::string TStringList::Join(std::string_view separator) const {
  std::string out;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    if (i) out.append(separator);
    out.append(lines_[i]);
  }
  return out;
}

}  // namespace larkspan
