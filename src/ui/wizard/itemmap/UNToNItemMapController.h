#pragma once

#include <memory>

#include "ui/framework/UControllerFamilies.h"
#include "ui/wizard/itemmap/UItemMapColumnControllers.h"

namespace larkspan {

// The many-to-many item map: the source, destination and fields columns of
// one grid, all on the item map options.
class TNToNItemMapController : public TItemMapController {
public:
  LARKSPAN_CLASS_NAME(TNToNItemMapController)
  ~TNToNItemMapController() override;

  // Creates the columns for the kind's types (ConvertTypeOptions is set by
  // then) and gives each the model.
  void SetModel(TDataConvertModel* model) override;
  void InitUIForSubControllers() override;

  // Rows from the chosen tables, a new map, new default field maps.
  void SourceChanged() override;
  // The destination schema's tables, a new map, new default field maps.
  void DestChanged() override;
  void AfterRun() override;

  TItemMapSourceColumnController& SourceColumn() const { return *source_; }
  TItemMapDestColumnController& DestColumn() const { return *dest_; }
  TItemMapFiledsConfigColumnController& FieldsColumn() const { return *fields_; }

private:
  void CreateColumns();

  std::unique_ptr<TItemMapSourceColumnController> source_;
  std::unique_ptr<TItemMapDestColumnController> dest_;
  std::unique_ptr<TItemMapFiledsConfigColumnController> fields_;
};

}  // namespace larkspan
