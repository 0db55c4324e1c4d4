#pragma once

#include <memory>
#include <vector>

#include "platform/Object.h"
#include "ui/framework/UControllerFamilies.h"
#include "ui/framework/UConvertSessionFormMapper.h"

namespace larkspan {

class TConvertSession;
class TConvertSessionUIObjectFactory;
class TConvertUIPackage;

// All controllers of one wizard: creates the eight area controllers for the
// session's kind, wires the change propagation between the areas, attaches
// the session's models and binds the packages (already bound to their
// dialogs).
//
// A change of the source area reaches the destination, item map, field map
// and preview areas in that order; a change of the destination area the
// item map and then the field map; a change of the field map the preview.
class TConvertSessionViewConfiguration : public TObject {
public:
  LARKSPAN_CLASS_NAME(TConvertSessionViewConfiguration)
  TConvertSessionViewConfiguration(const TConvertSessionUIObjectFactory& registry, TConvertSession& session,
                                   TConvertUIPackage& package);
  ~TConvertSessionViewConfiguration() override;

  TSourceSetController& SourceSetController() const { return *sourceSet_; }
  TDestSetController& DestSetController() const { return *destSet_; }
  TItemMapController& ItemMapController() const { return *itemMap_; }
  TFieldMapController& FieldMapController() const { return *fieldMap_; }
  TPreviewController& PreviewController() const { return *preview_; }
  TDataConvertController& RowsSelectController() const { return *rowsSelect_; }
  TConvertExecuteController& ExecuteController() const { return *execute_; }
  TDataConvertController& MiscController() const { return *misc_; }
  TConvertSessionFormMapper& FormMapper() { return formMapper_; }
  TConvertSession& Session() const { return session_; }

  // Refreshes every page from its model, control events switched off.
  void LoadSessionOptions() { formMapper_.LoadSessionOptions(); }
  void SaveSessionOptions() { formMapper_.SaveSessionOptions(); }
  bool Validate() { return formMapper_.Validate(); }
  bool Run() { return execute_->Run(); }
  void Stop() { execute_->Stop(); }
  void ViewResult() { destSet_->ViewResult(); }

private:
  void SourceChanged();
  void DestChanged();
  void FieldMapChanged();

  TConvertSession& session_;
  TConvertUIPackage& package_;
  TConvertSessionFormMapper formMapper_;
  // Owned in creation order; freed in reverse.
  std::unique_ptr<TSourceSetController> sourceSet_;
  std::unique_ptr<TDestSetController> destSet_;
  std::unique_ptr<TItemMapController> itemMap_;
  std::unique_ptr<TFieldMapController> fieldMap_;
  std::unique_ptr<TPreviewController> preview_;
  std::unique_ptr<TDataConvertController> rowsSelect_;
  std::unique_ptr<TConvertExecuteController> execute_;
  std::unique_ptr<TDataConvertController> misc_;
};

}  // namespace larkspan
