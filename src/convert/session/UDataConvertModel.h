#pragma once

#include <string>
#include <string_view>

#include "platform/Object.h"

namespace larkspan {

class TMyIniFile;

// The base of every option model of a session: each writes its keys into
// the session file's one section and reads them back.
class TDataConvertModel : public TObject {
public:
  // Writes the model's keys in one atomic replacement of the file.
  virtual void SaveSessionOptions(const std::string& fileName, const std::string& section);
  // Writes the model's keys through `ini`; a session passes every model the
  // same INI object inside one update, so that a save is one write.
  virtual void WriteSessionOptions(TMyIniFile& ini, const std::string& section) = 0;
  // Reads the file once and hands it to ReadSessionOptions.
  virtual void LoadSessionOptions(const std::string& fileName, const std::string& section);
  // Reads the model's keys from `ini`; models made of models pass their
  // parts the same INI object.
  virtual void ReadSessionOptions(const TMyIniFile& ini, const std::string& section) = 0;
  // Other is a model of the same class.
  virtual bool SameAs(const TDataConvertModel& other) const = 0;
  // Brings derived state up to date; called right after loading.
  virtual void Refresh() {}
  virtual void GetDescription(std::string& text) const;
};

// "Load", "Unload", "Import", "Export" or "Convert": the first of "[load]",
// "[unload]", "[import]", "[export]", "[convert]" found anywhere in the
// lower-cased file; empty when none is.
std::string DetectSessionSection(const std::string& fileName);

// "TableSet" is a set type; its item type is "Table".
bool IsSetType(std::string_view typeName);
std::string GetSetItemType(std::string_view typeName);
// "tables", "collections" or "files", for window texts.
std::string GetSetItemsWord(std::string_view typeName);

}  // namespace larkspan
