#pragma once

#include <memory>

#include "ui/framework/UControllerFamilies.h"

namespace larkspan {

class TSourceSetOptions;

// The source area of the one-to-one kinds: the page of ItemType bound to
// the whole source area package.
class T1ItemSourceSetController : public TSourceSetController {
public:
  LARKSPAN_CLASS_NAME(T1ItemSourceSetController)
  T1ItemSourceSetController();
  ~T1ItemSourceSetController() override;

  void SetModel(TDataConvertModel* model) override;
  void InitUIForSubControllers() override;

  TSourceSetOptions& Options() const;
  // Created by the registry for ItemType on first use.
  TSourceController& SourceController();

private:
  std::unique_ptr<TSourceController> source_;
};

}  // namespace larkspan
