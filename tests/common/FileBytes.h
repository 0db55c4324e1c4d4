/*
 * Whole-file read and write in binary mode, so CR LF bytes pass unchanged; a file that cannot be
 * opened reads as empty text.
 */
#pragma once

#include <fstream>
#include <sstream>
#include <string>

namespace larkspan::test {

inline std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  return buffer.str();
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace larkspan::test
