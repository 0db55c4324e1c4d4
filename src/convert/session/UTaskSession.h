#pragma once

#include <memory>
#include <string>

#include "convert/session/USessionFileSetting.h"
#include "platform/MruList.h"
#include "platform/Object.h"

namespace larkspan {

// A session file with its recently-used list.
class TTaskSession : public TObject {
public:
  TMruList MruList;
  std::string Filter;
  std::string DefaultExt;
  std::string SectionName;
  std::string FileName;  // empty for a session never saved or loaded

  // The kind's file settings; the list lives under the program's key.
  void SetSessionFileSetting(const TSessionFileSetting& setting);
  // The section the keys go to ("Convert" when the kind names none).
  std::string Section() const { return SectionName.empty() ? "Convert" : SectionName; }

  virtual void SaveToFile(const std::string& fileName) = 0;
  virtual void LoadFromFile(const std::string& fileName) = 0;
  virtual bool SameAs(const TTaskSession& other) const = 0;
  virtual void SaveSessionOptions(const std::string& fileName) = 0;
  virtual bool IsEmpty() const = 0;
  virtual std::unique_ptr<TTaskSession> NewSameKind() const = 0;
  virtual void GetDescription(std::string& text) const = 0;
};

// True when the session has no file, or differs from what its file holds
// (a file that was deleted or lost the section holds nothing).
bool IsModified(const TTaskSession& session);
// The file name when set, else the description.
std::string GetDisplayName(const TTaskSession& session);

}  // namespace larkspan
