#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "platform/Object.h"
#include "ui/framework/UCheckedCast.h"
#include "ui/framework/UDataConvertView.h"
#include "ui/framework/UUIPackage.h"

namespace larkspan {

class TDataConvertModel;

// Copies values between one option model and the view over one package:
// loads, saves, validates, and reports the user's edits to whoever listens
// (the other areas of the same session). Composite controllers own their
// children and list them in SubControllers in a fixed order.
class TDataConvertController : public TObject {
public:
  TDataConvertController() = default;
  ~TDataConvertController() override;
  TDataConvertController(const TDataConvertController&) = delete;
  TDataConvertController& operator=(const TDataConvertController&) = delete;

  TNotifyEvent OnChange;

  TUIPackage* UIPackage() const { return uiPackage_; }
  TDataConvertModel* Model() const { return model_; }
  TDataConvertView* View() const { return view_.get(); }
  const std::vector<TDataConvertController*>& SubControllers() const { return subControllers_; }

  // Copy this controller's view values into its model.
  virtual void DoSaveSessionOptions() {}
  // Show this controller's model values in its view.
  virtual void DoLoadSessionOptions() {}
  // Build the view from the bound package (SetView), then call the base.
  virtual void InitUI() {}
  // Hand each child its part of the package; a controller with children
  // must override this (the base fails when there are any).
  virtual void InitUIForSubControllers();
  virtual bool IsOptionsValid() { return true; }
  // Overrides call the base first, then cast the model and pass its parts
  // on to the children.
  virtual void SetModel(TDataConvertModel* model);

  // Binds the package, builds the view, listens to it, binds the children.
  void BindUIPackage(TUIPackage* package);
  // Parent first, then the children depth first. A failure is logged with
  // the class name and replaced by "Can not load session".
  void LoadSessionOptions();
  // Children first, then the parent; "Can not save session" on failure.
  void SaveSessionOptions();
  // The view's check first, then the controller's, then the children's,
  // stopping at the first that fails.
  bool Validate();
  // SaveSessionOptions, then DoChange(nullptr).
  void ApplyChanges();
  // The view's OnChange: save this controller only, then DoChange.
  void ViewChanged(TObject* sender);
  // Only when OnChange is assigned: refresh the model, then notify.
  void DoChange(TObject* sender);

protected:
  void SetView(std::unique_ptr<TDataConvertView> view);
  // Children are not owned by the list: the composite creates and frees them.
  void AddSubController(TDataConvertController& child);

  template <typename T>
  T& PackageAs(std::string_view expectedType) const {
    return CheckedCast<T>(uiPackage_, "TPartUIPackage", expectedType);
  }
  template <typename T>
  T& ModelAs(std::string_view expectedType) const {
    return CheckedCast<T>(model_, "TDataConvertModel", expectedType);
  }

private:
  TUIPackage* uiPackage_ = nullptr;
  TDataConvertModel* model_ = nullptr;
  std::unique_ptr<TDataConvertView> view_;
  std::vector<TDataConvertController*> subControllers_;
};

}  // namespace larkspan
