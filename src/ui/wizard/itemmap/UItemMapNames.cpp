/*
 * Name helpers for matching source items to destination tables: the lookup name a source item goes
 * by, and a search that prefers an exact match over a case-only one.
 */
#include "ui/wizard/itemmap/UItemMapNames.h"

#include <algorithm>
#include <cctype>

namespace larkspan {
namespace {

bool SameIgnoringCase(const std::string& a, const std::string& b) {
  // Sizes are compared first; tolower on unsigned char folds only single-byte letters.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

std::string ItemLookupName(const std::string& sourceName, bool isFileSource) {
  if (!isFileSource) return sourceName;
  std::string name = sourceName;
  // Both '/' and '\\' count as folder separators.
  const std::size_t folder = name.find_last_of("/\\");
  if (folder != std::string::npos) name.erase(0, folder + 1);
  const std::size_t dot = name.rfind('.');
  // With dot > 0, a leading dot is kept: ".env" stays ".env", and "a/b.tar.gz" becomes "b.tar".
  if (dot != std::string::npos && dot > 0) name.erase(dot);
  return name;
}

std::string FindItemName(const TStringList& names, const std::string& name) {
  for (std::size_t i = 0; i < names.Count(); ++i) {
    if (names[i] == name) return names[i];
  }
  // The exact pass runs first, so {"ORDERS","orders"} searched for "orders" returns "orders".
  for (std::size_t i = 0; i < names.Count(); ++i) {
    if (SameIgnoringCase(names[i], name)) return names[i];
  }
  return {};
}

}  // namespace larkspan
