/*
 * Wraps the table or query page registered for SourceType and adds a grid of that page's sample
 * rows. The package creates its wrapped package on the first BindControls, hands it SetType and
 * binds both to the same dialog. The controller creates its wrapped controller on first use, adds
 * it as a sub-controller and routes its changes through WrappedChanged, which refills the grid
 * before passing the change on. The wrapped controller and the grid mapper both work on the same
 * TSourceOptions, so the grid shows what the wrapped page last read.
 */
#include "ui/wizard/source/UShowDataSourceController.h"

#include <QTableWidget>
#include <stdexcept>

#include "convert/options/USourceOptions.h"
#include "ui/framework/UControlLookup.h"
#include "ui/wizard/source/USourcePageSupport.h"

namespace larkspan {

TShowDataSourceUIPackage::~TShowDataSourceUIPackage() = default;

void TShowDataSourceUIPackage::BindControls(QObject& owner) {
  // Created once; a later BindControls rebinds the same wrapped package.
  if (!wrapped_) {
    wrapped_ = SourcePageRegistry("TShowDataSourceUIPackage").NewSourceUIPackage(SourceType);
    wrapped_->SetType = SetType;
  }
  // Optional: nullptr when the dialog has no grid, and then InitUI builds no mapper.
  grdData = FindOptionalControl<QTableWidget>(owner, "grdData");
  wrapped_->BindControls(owner);
}

TSourceUIPackage& TShowDataSourceUIPackage::WrappedPackage() const {
  if (!wrapped_) throw std::logic_error("TShowDataSourceUIPackage: the package is not bound");
  return *wrapped_;
}

TShowDataSourceController::TShowDataSourceController() = default;

TShowDataSourceController::~TShowDataSourceController() = default;

TSourceController& TShowDataSourceController::WrappedController() {
  if (!wrapped_) {
    wrapped_ = SourcePageRegistry("TShowDataSourceController").NewSourceController(SourceType);
    // The callback captures this; it is held by wrapped_, which this controller owns, so it cannot
    // outlive the controller.
    wrapped_->OnChange = [this](TObject* sender) { WrappedChanged(sender); };
    AddSubController(*wrapped_);
  }
  return *wrapped_;
}

TSourceOptions& TShowDataSourceController::Options() const { return ModelAs<TSourceOptions>("TSourceOptions"); }

void TShowDataSourceController::SetModel(TDataConvertModel* model) {
  TSourceController::SetModel(model);
  // The wrapped page edits the very options this controller reads its grid from.
  WrappedController().SetModel(&Options());
}

void TShowDataSourceController::InitUI() {
  auto& package = PackageAs<TShowDataSourceUIPackage>("TShowDataSourceUIPackage");
  // Without a grid there is no mapper, and RefreshGrid then does nothing.
  if (package.grdData) gridMapper_ = std::make_unique<TSourceDataGridMapper>(*package.grdData, Options());
  TSourceController::InitUI();
}

void TShowDataSourceController::InitUIForSubControllers() {
  // WrappedPackage throws if the package's BindControls has not run yet.
  WrappedController().BindUIPackage(&PackageAs<TShowDataSourceUIPackage>("TShowDataSourceUIPackage").WrappedPackage());
}

void TShowDataSourceController::RefreshGrid() {
  if (gridMapper_) gridMapper_->FillGrid();
}

void TShowDataSourceController::WrappedChanged(TObject* sender) {
  RefreshGrid();
  // The grid is refilled first, so whoever hears the change sees the new rows.
  ViewChanged(sender);
}

}  // namespace larkspan
