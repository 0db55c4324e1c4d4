#pragma once

#include <memory>

#include "ui/framework/UControllerFamilies.h"
#include "ui/framework/UUIPackage.h"
#include "ui/wizard/source/USourceDataGridMapper.h"

class QTableWidget;

namespace larkspan {

class TSourceOptions;

// A table or query page with the grid of its first rows. The page it wraps
// is the registry's for SourceType (the "_Origin" type), created when the
// package is bound.
class TShowDataSourceUIPackage : public TSourceUIPackage {
public:
  LARKSPAN_CLASS_NAME(TShowDataSourceUIPackage)
  ~TShowDataSourceUIPackage() override;
  void BindControls(QObject& owner) override;

  QTableWidget* grdData = nullptr;
  // Fails before BindControls.
  TSourceUIPackage& WrappedPackage() const;

private:
  std::unique_ptr<TSourceUIPackage> wrapped_;
};

// Around the table or query page of SourceType: when that page changes,
// the source has read its first rows anew; the grid shows them, then the
// change goes on to the source area.
class TShowDataSourceController : public TSourceController {
public:
  LARKSPAN_CLASS_NAME(TShowDataSourceController)
  TShowDataSourceController();
  ~TShowDataSourceController() override;

  void SetModel(TDataConvertModel* model) override;
  void InitUI() override;
  void InitUIForSubControllers() override;
  // A loaded session has read its rows already: show them.
  void DoLoadSessionOptions() override { RefreshGrid(); }

  TSourceOptions& Options() const;
  TSourceController& WrappedController();
  // The grid of the dialog, if it has one, from the source's samples.
  void RefreshGrid();

private:
  void WrappedChanged(TObject* sender);

  std::unique_ptr<TSourceController> wrapped_;
  std::unique_ptr<TSourceDataGridMapper> gridMapper_;
};

}  // namespace larkspan
