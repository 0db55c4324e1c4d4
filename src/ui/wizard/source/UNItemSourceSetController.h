#pragma once

#include <memory>

#include "ui/framework/UControllerFamilies.h"
#include "ui/framework/UUIPackage.h"

namespace larkspan {

class TNItemSourceSetOptions;

// The source area of the set kinds: the set-choice page of SourceType.
class TNItemSourceSetUIPackage : public TSourceUIPackage {
public:
  LARKSPAN_CLASS_NAME(TNItemSourceSetUIPackage)
  ~TNItemSourceSetUIPackage() override;
  void BindControls(QObject& owner) override;

  // Fails before BindControls.
  TPartUIPackage& ChoicePackage() const;

private:
  std::unique_ptr<TPartUIPackage> choice_;
};

// The database sets have no page for their first item: the set-choice
// controller of ItemType is the only child.
class TNItemSourceSetController : public TSourceSetController {
public:
  LARKSPAN_CLASS_NAME(TNItemSourceSetController)
  TNItemSourceSetController();
  ~TNItemSourceSetController() override;

  void SetModel(TDataConvertModel* model) override;
  void InitUIForSubControllers() override;

  TNItemSourceSetOptions& Options() const;
  // Created by the registry for ItemType on first use.
  TDataConvertController& ChoiceController();
  // Puts the chosen items into the model, before the page is checked.
  void ApplyChoiceChanges() { ChoiceController().ApplyChanges(); }

private:
  std::unique_ptr<TDataConvertController> choice_;
};

}  // namespace larkspan
