/*
 * Gives option models their base save and load paths through one INI object. Also provides helpers
 * that find a session file's section and take apart set type names.
 */
#include "convert/session/UDataConvertModel.h"

#include "platform/FileUtil.h"
#include "platform/IniFile.h"
#include "platform/TextEncoding.h"
#include "platform/Utf8.h"

namespace larkspan {

void TDataConvertModel::SaveSessionOptions(const std::string& fileName, const std::string& section) {
  TMyIniFile ini(fileName);
  // Writes gather in the update and reach the file only at Commit, which is skipped if
  // WriteSessionOptions throws.
  TIniFileUpdate update(ini);
  WriteSessionOptions(ini, section);
  update.Commit();
}

void TDataConvertModel::LoadSessionOptions(const std::string& fileName,
                                           const std::string& section) {
  // The file is read once and every key read comes from this object.
  const TMyIniFile ini(ExpandFileName(fileName));
  ReadSessionOptions(ini, section);
}

void TDataConvertModel::GetDescription(std::string& text) const {
  text = "DataConvertModel class " + std::string(ClassName());
}

std::string DetectSessionSection(const std::string& fileName) {
  std::string bytes;
  if (!ReadWholeFile(fileName, bytes)) return {};
  // The text is decoded from its detected encoding and lower-cased, so section markers match in
  // any case.
  const std::string text = AsciiLower(DecodeText(bytes, DetectTextEncoding(bytes)));
  static constexpr std::pair<std::string_view, std::string_view> kSections[] = {
      {"[load]", "Load"}, {"[unload]", "Unload"}, {"[import]", "Import"},
      {"[export]", "Export"}, {"[convert]", "Convert"}};
  // Table order decides: a file holding both "[load]" and "[export]" gives "Load", and a marker
  // found inside a value also counts.
  for (const auto& [marker, section] : kSections) {
    if (text.find(marker) != std::string::npos) return std::string(section);
  }
  return {};
}

// This is a substring test, so any name containing "Set" counts as a set type.
bool IsSetType(std::string_view typeName) { return typeName.find("Set") != std::string_view::npos; }

std::string GetSetItemType(std::string_view typeName) {
  // "TableSet" gives "Table"; a name without "Set" comes back whole, because substr with npos
  // takes everything.
  return std::string(typeName.substr(0, typeName.find("Set")));
}

std::string GetSetItemsWord(std::string_view typeName) {
  if (typeName == "TableSet") return "tables";
  if (typeName == "MongoCollectionSet") return "collections";
  return "files";
}

}  // namespace larkspan
