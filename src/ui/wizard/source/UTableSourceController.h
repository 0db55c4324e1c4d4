#pragma once

#include "ui/framework/UControllerFamilies.h"
#include "ui/framework/UUIPackage.h"
#include "ui/wizard/source/USourceSchemaController.h"
#include "ui/wizard/source/USourceTableController.h"

namespace larkspan {

class TTableSourceOptions;

// The schema and the table of a table source. On a set's page the two only
// show the current item: they cannot be changed and Show Views is hidden.
class TTableSourceUIPackage : public TSourceUIPackage {
public:
  LARKSPAN_CLASS_NAME(TTableSourceUIPackage)
  void BindControls(QObject& owner) override;

  TSourceSchemaUIPackage SchemaPackage;
  TSourceTableUIPackage TablePackage;
};

// A table source: the schema page lists the tables of its schema; choosing
// a table makes it the source item.
class TTableSourceController : public TSourceController {
public:
  LARKSPAN_CLASS_NAME(TTableSourceController)
  TTableSourceController();
  ~TTableSourceController() override;

  void SetModel(TDataConvertModel* model) override;
  void InitUIForSubControllers() override;

  TTableSourceOptions& Options() const;
  TSourceSchemaController& SchemaController() { return schema_; }
  TSourceTableController& TableController() { return table_; }

private:
  void SchemaChanged();
  void TableChanged(TObject* sender);

  TSourceSchemaController schema_;
  TSourceTableController table_;
};

}  // namespace larkspan
