#pragma once

#include <memory>
#include <string>

#include "platform/StringList.h"

namespace larkspan {

class TDestOptions;
class TFieldMapUIPackage;
class TMapFieldsDlg;
class TSourceOptions;
class TTableFieldMapController;

// Edits the field map of one item in the "Map Fields" dialog, starting from
// the item's stored map text or from an automatic map.
class TFieldsMapper {
public:
  // Creates the dialog and the package bound to it.
  TFieldsMapper();
  ~TFieldsMapper();
  TFieldsMapper(const TFieldsMapper&) = delete;
  TFieldsMapper& operator=(const TFieldsMapper&) = delete;

  // None is owned.
  void SetOptions(TSourceOptions* source, TDestOptions* dest);
  void SetMaps(TStringList* maps) { maps_ = maps; }
  // Binds the controller (not owned) to the dialog.
  void SetController(TTableFieldMapController* controller);

  // Loads the item's stored map, else an automatic one, and shows the
  // dialog modally; true when closed with OK.
  bool Execute(const std::string& itemName);
  // The grid's map text after editing.
  std::string GetMapText() const;
  // A fresh automatic map of the current options.
  std::string AutoMapText();

  TMapFieldsDlg& Dialog() const { return *dialog_; }
  const std::string& ItemName() const { return itemName_; }

private:
  void GiveOptions();

  TSourceOptions* source_ = nullptr;
  TDestOptions* dest_ = nullptr;
  TStringList* maps_ = nullptr;
  std::string itemName_;
  std::unique_ptr<TMapFieldsDlg> dialog_;
  std::unique_ptr<TFieldMapUIPackage> package_;
  TTableFieldMapController* controller_ = nullptr;
};

}  // namespace larkspan
