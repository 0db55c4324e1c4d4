#pragma once

#include <memory>

#include "ui/framework/UControllerFamilies.h"
#include "ui/framework/UUIPackage.h"
#include "ui/wizard/dest/UDestSchemaView.h"
#include "ui/wizard/dest/UDestTableView.h"

namespace larkspan {

class TTableDestOptions;

// The target table page's destination: schema and table.
class TTableDestUIPackage : public TDestUIPackage {
public:
  LARKSPAN_CLASS_NAME(TTableDestUIPackage)
  void BindControls(QObject& owner) override;

  TDestSchemaUIPackage Schema;
  TDestTableUIPackage Table;
};

// Schema and table of a TTableDestOptions. A schema change lists that
// schema's tables; a change of either reaches the areas that follow the
// destination.
class TTableDestController : public TDestController {
public:
  LARKSPAN_CLASS_NAME(TTableDestController)
  TTableDestController();

  void SetModel(TDataConvertModel* model) override;
  void SetSourceOptions(TSourceOptions* options) override;
  void InitUIForSubControllers() override;
  // Keeps the table options' copy of the schema.
  void DoSaveSessionOptions() override;
  void SourceChanged() override;
  // The table's rows in a SQL window of the target, over the wizard.
  void ViewResult() override;

  TTableDestOptions& Options() const;
  TDestSchemaController& SchemaController() { return schema_; }
  TDestTableController& TableController() { return table_; }

private:
  TDestSchemaController schema_;
  TDestTableController table_;
};

// The destination area of the one-table kinds: the registry's page for the
// destination type, bound to the whole area package.
class T1ItemDestSetController : public TDestSetController {
public:
  LARKSPAN_CLASS_NAME(T1ItemDestSetController)

  void SetModel(TDataConvertModel* model) override;
  void SetSourceSetOptions(TSourceSetOptions* options) override;
  void InitUIForSubControllers() override;
  void SourceChanged() override;
  void ViewResult() override;

  TDestController& ItemController() const { return *item_; }

private:
  std::unique_ptr<TDestController> item_;
};

// The registry's page class of a destination type ("DestController").
std::unique_ptr<TDestController> NewRegisteredDestController(const std::string& destType);

}  // namespace larkspan
