/*
 * Item destination names replace every slash and backslash, so "a/b\c" becomes "a_b_c".
 */
#include "convert/options/UDestSetContainOptions.h"

namespace larkspan {

std::string TDestSetContainOptions::GetItemDestName(std::string_view destName) {
  std::string name(destName);
  for (char& c : name) {
    if (c == '\\' || c == '/') c = '_';
  }
  return name;
}

}  // namespace larkspan
