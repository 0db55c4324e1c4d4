#pragma once

#include <string>
#include <vector>

#include "common/FileBytes.h"
#include "platform/IniFile.h"

// Session files whose options sit in section "Load", as the source options
// read and write them.
namespace larkspan::test {

// Writes "[Load]" and the body (CR LF lines) to path; returns path.
inline std::string WriteLoadSection(const std::string& path, const std::string& body) {
  WriteBytes(path, "[Load]\r\n" + body);
  return path;
}

inline std::vector<std::string> LoadKeys(const std::string& file) {
  return TMyIniFile(file).ReadSection("Load");
}

// The key's value, or "<none>" when the key is missing.
inline std::string LoadKey(const std::string& file, const std::string& key) {
  return TMyIniFile(file).ReadString("Load", key, "<none>");
}

}  // namespace larkspan::test
