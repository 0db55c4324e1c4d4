#pragma once

#include <string>

namespace larkspan {

// The user's type for text columns of created tables: "DefaultFieldType" of
// section "DBImport" in config.ini, read once at start-up; empty when the
// file or the key is missing (the type maps then keep their own types).
class TFieldTypeSettings {
public:
  static constexpr const char* kSection = "DBImport";
  static constexpr const char* kDefaultFieldTypeKey = "DefaultFieldType";

  static void Load();
  static const std::string& DefaultFieldType();
};

}  // namespace larkspan
