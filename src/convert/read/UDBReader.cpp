#include "convert/read/UDBReader.h"

#include <filesystem>

#include "core/UAppUtils.h"
#include "platform/Utf8.h"

namespace larkspan {

void TDBReader::GetDesc(std::string& text) const {
  if (SourceKind != "Table") {
    text = "From Query: " + SQL;
  } else if (Schema.empty()) {
    text = "From Table: " + Table;
  } else {
    text = "From Table: " + Schema + "." + Table;
  }
}

void TDBReader::GetBadFileName(std::string& text) const {
  const std::string folder = GetMyDocumentsFolder() + "Larkspan";
  std::error_code ignored;  // a folder that cannot be made fails when the file is written
  std::filesystem::create_directory(folder, ignored);
  // A table name may hold a slash; it must not lead into another folder.
  std::string name = AsciiLower(Table);
  for (char& c : name) {
    if (c == '/') c = '_';
  }
  text = folder + "/" + name + "_bad.csv";
}

}  // namespace larkspan
