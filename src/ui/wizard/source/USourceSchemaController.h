#pragma once

#include <string>

#include "ui/framework/UDataConvertController.h"
#include "ui/framework/UDataConvertView.h"
#include "ui/framework/UUIPackage.h"

class QCheckBox;
class QComboBox;
class QLabel;

namespace larkspan {

class TSourceSchemaOptions;

// The schema of the source and whether its views are offered.
class TSourceSchemaUIPackage : public TPartUIPackage {
public:
  LARKSPAN_CLASS_NAME(TSourceSchemaUIPackage)
  void BindControls(QObject& owner) override;

  QLabel* lblSourceSchema = nullptr;
  QComboBox* cbbSourceSchema = nullptr;
  QCheckBox* chkShowViews = nullptr;
};

// The schemas of the source side, the current one selected. A source kind
// without schemas shows only Show Views.
class TSourceSchemaView : public TDataConvertView {
public:
  LARKSPAN_CLASS_NAME(TSourceSchemaView)
  explicit TSourceSchemaView(TSourceSchemaUIPackage& package);

  std::string SchemaName() const;
  bool ShowViews() const;
  void SetShowViews(bool show);
  // Selects the schema; a name the list lacks leaves none selected and
  // says so.
  void SelectSchema(const std::string& name);
  bool IsInputValid() override;

private:
  void FillSchemas();

  TSourceSchemaUIPackage& package_;
};

class TSourceSchemaController : public TDataConvertController {
public:
  LARKSPAN_CLASS_NAME(TSourceSchemaController)

  void SetModel(TDataConvertModel* model) override;
  void InitUI() override;
  void DoLoadSessionOptions() override;
  void DoSaveSessionOptions() override;

  TSourceSchemaOptions& Options() const;
  TSourceSchemaView& SchemaView() const;
};

}  // namespace larkspan
