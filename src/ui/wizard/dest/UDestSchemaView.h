#pragma once

#include <string>

#include "ui/framework/UDataConvertController.h"
#include "ui/framework/UUIPackage.h"

class QComboBox;
class QLabel;

namespace larkspan {

class TDBDictionary;
class TDestSchemaOptions;

namespace ui {
class TNamedColumnGrid;
}

// The destination schema; on the many-tables page also the grid of the
// schema's tables.
class TDestSchemaUIPackage : public TPartUIPackage {
public:
  LARKSPAN_CLASS_NAME(TDestSchemaUIPackage)
  void BindControls(QObject& owner) override;

  QLabel* lblDestSchema = nullptr;
  QComboBox* cbbDestSchema = nullptr;
  ui::TNamedColumnGrid* grdTableList = nullptr;  // optional
};

// The target's schemas, the default one chosen; hidden for a target
// without schemas.
class TDestSchemaView : public TDataConvertView {
public:
  LARKSPAN_CLASS_NAME(TDestSchemaView)
  explicit TDestSchemaView(TDestSchemaUIPackage& package);

  // Chooses the schema. A schema the target does not have (a loaded
  // session's) is reported and left unchosen, so that Next stops here.
  void SelectSchema(const std::string& name);
  std::string SchemaName() const;
  // With schemas shown and offered, one must be chosen.
  bool IsInputValid() override;

private:
  // The schema's tables into the grid, when the page has one.
  void FillTableGrid();

  TDestSchemaUIPackage& package_;
  TDBDictionary& dictionary_;
};

class TDestSchemaController : public TDataConvertController {
public:
  LARKSPAN_CLASS_NAME(TDestSchemaController)
  void InitUI() override;
  void DoLoadSessionOptions() override;
  void DoSaveSessionOptions() override;

  TDestSchemaOptions& Options() const;
  TDestSchemaView& SchemaView() const;
};

}  // namespace larkspan
