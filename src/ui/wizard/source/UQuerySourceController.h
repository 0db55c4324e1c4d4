/*
 * Declares the query source's package, which only binds its embedded query package, and the
 * controller, which owns a query sub-controller by value and exposes it.
 */
#pragma once

#include "ui/framework/UControllerFamilies.h"
#include "ui/framework/UUIPackage.h"
#include "ui/wizard/source/USourceQueryController.h"

namespace larkspan {

class TQuerySourceOptions;

class TQuerySourceUIPackage : public TSourceUIPackage {
public:
  LARKSPAN_CLASS_NAME(TQuerySourceUIPackage)
  void BindControls(QObject& owner) override { QueryPackage.BindControls(owner); }

  // Held by value, so it exists, and can be bound, as soon as the package exists.
  TSourceQueryUIPackage QueryPackage;
};

// A query source: Show Data reads the query's columns and first rows.
class TQuerySourceController : public TSourceController {
public:
  LARKSPAN_CLASS_NAME(TQuerySourceController)
  TQuerySourceController();
  ~TQuerySourceController() override;

  void SetModel(TDataConvertModel* model) override;
  void InitUIForSubControllers() override;

  TQuerySourceOptions& Options() const;
  TSourceQueryController& QueryController() { return query_; }

private:
  TSourceQueryController query_;
};

}  // namespace larkspan
