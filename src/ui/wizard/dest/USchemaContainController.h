#pragma once

#include <memory>
#include <string>

#include "ui/framework/UControllerFamilies.h"
#include "ui/framework/UUIPackage.h"
#include "ui/wizard/dest/UDestSchemaView.h"

namespace larkspan {

class TDestBatchDBOptions;
class TRadioGroup;
class TSchemaContainOptions;

// The import type of a many-tables destination.
class TDestBatchDBUIPackage : public TPartUIPackage {
public:
  LARKSPAN_CLASS_NAME(TDestBatchDBUIPackage)
  void BindControls(QObject& owner) override;

  TRadioGroup* rgConvertType = nullptr;
};

class TDestBatchDBView : public TDataConvertView {
public:
  LARKSPAN_CLASS_NAME(TDestBatchDBView)
  explicit TDestBatchDBView(TDestBatchDBUIPackage& package);

  std::string ConvertType() const;
  // None is chosen for a text that is not among the items.
  void SelectConvertType(const std::string& text);

private:
  TDestBatchDBUIPackage& package_;
};

// "Replace", "Append" or "Struct Only".
class TDestBatchDBController : public TDataConvertController {
public:
  LARKSPAN_CLASS_NAME(TDestBatchDBController)
  void InitUI() override;
  void DoLoadSessionOptions() override;
  void DoSaveSessionOptions() override;

  TDestBatchDBOptions& Options() const;
  TDestBatchDBView& BatchView() const;
};

// Schema and import type of the many-tables target page.
class TSchemaContainUIPackage : public TPartUIPackage {
public:
  LARKSPAN_CLASS_NAME(TSchemaContainUIPackage)
  void BindControls(QObject& owner) override;

  TDestSchemaUIPackage Schema;
  TDestBatchDBUIPackage ImportType;
};

// The container page of a many-items destination.
class TDestSetContainController : public TDataConvertController {
public:
  // The current source item; a database container needs nothing of it.
  virtual void SetSourceOptions(TSourceOptions*) {}
};

class TSchemaContainController : public TDestSetContainController {
public:
  LARKSPAN_CLASS_NAME(TSchemaContainController)
  TSchemaContainController();

  void SetModel(TDataConvertModel* model) override;
  void InitUIForSubControllers() override;

  TSchemaContainOptions& Options() const;
  TDestSchemaController& SchemaController() { return schema_; }
  TDestBatchDBController& ImportTypeController() { return importType_; }

private:
  TDestSchemaController schema_;
  TDestBatchDBController importType_;
};

// The destination area of the many-to-many kind: the registry's container
// package of the item type.
class TNItemDestSetUIPackage : public TDestUIPackage {
public:
  LARKSPAN_CLASS_NAME(TNItemDestSetUIPackage)
  void BindControls(QObject& owner) override;

  TUIPackage& ContainUIPackage() const;

private:
  std::unique_ptr<TPartUIPackage> contain_;
};

// The container page, and, bound to no control, the page of the current
// item's destination, whose table View shows after a run.
class TNItemDestSetController : public TDestSetController {
public:
  LARKSPAN_CLASS_NAME(TNItemDestSetController)

  void SetModel(TDataConvertModel* model) override;
  void InitUIForSubControllers() override;
  void SourceChanged() override;
  // The table of the item converted last.
  void ViewResult() override;

  TDestSetContainController& ContainController() const { return *contain_; }

private:
  std::unique_ptr<TDestSetContainController> contain_;
  std::unique_ptr<TDestController> item_;
};

}  // namespace larkspan
