#include "platform/StringList.h"

#include "platform/Utf8.h"

namespace larkspan {

int TStringList::IndexOf(std::string_view text) const {
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    if (SameTextAscii(lines_[i], text)) return static_cast<int>(i);
  }
  return -1;
}

int TStringList::IndexOfName(std::string_view name) const {
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    const auto eq = lines_[i].find('=');
    if (eq != std::string::npos && SameTextAscii(std::string_view(lines_[i]).substr(0, eq), name)) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

std::string TStringList::Name(std::size_t index) const {
  const auto eq = lines_[index].find('=');
  return eq == std::string::npos ? std::string() : lines_[index].substr(0, eq);
}

std::string TStringList::ValueFromIndex(std::size_t index) const {
  const auto eq = lines_[index].find('=');
  return eq == std::string::npos ? std::string() : lines_[index].substr(eq + 1);
}

std::string TStringList::Value(std::string_view name) const {
  const int index = IndexOfName(name);
  return index < 0 ? std::string() : ValueFromIndex(static_cast<std::size_t>(index));
}

void TStringList::SetValue(std::string_view name, std::string_view value) {
  const int index = IndexOfName(name);
  if (value.empty()) {
    if (index >= 0) Delete(static_cast<std::size_t>(index));
    return;
  }
  std::string line(name);
  line.append("=").append(value);
  if (index >= 0) {
    lines_[static_cast<std::size_t>(index)] = std::move(line);
  } else {
    lines_.push_back(std::move(line));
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
