#pragma once

#include "ui/framework/UDataConvertController.h"
#include "ui/framework/UUIPackage.h"
#include "ui/wizard/source/USourceItemsController.h"
#include "ui/wizard/source/USourceSchemaController.h"

namespace larkspan {

class TSchemaChoiceOptions;

class TSchemaChoiceUIPackage : public TPartUIPackage {
public:
  LARKSPAN_CLASS_NAME(TSchemaChoiceUIPackage)
  void BindControls(QObject& owner) override;

  TSourceSchemaUIPackage SchemaPackage;
  TSourceItemsUIPackage ItemsPackage;
};

// A set of tables of one schema: the list offers every object of the
// schema (its views too when they are shown), all checked after the schema
// changes.
class TSchemaChoiceController : public TDataConvertController {
public:
  LARKSPAN_CLASS_NAME(TSchemaChoiceController)
  TSchemaChoiceController();
  ~TSchemaChoiceController() override;

  void SetModel(TDataConvertModel* model) override;
  void InitUIForSubControllers() override;
  // The list of the loaded schema, before the items child checks its rows.
  void DoLoadSessionOptions() override;

  TSchemaChoiceOptions& Options() const;
  TSourceSchemaController& SchemaController() { return schema_; }
  TSourceItemsController& ItemsController() { return items_; }

private:
  void SchemaChanged();
  void FillItems();

  TSourceSchemaController schema_;
  TSourceItemsController items_;
};

}  // namespace larkspan
