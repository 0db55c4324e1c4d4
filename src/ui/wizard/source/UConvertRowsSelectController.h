#pragma once

#include "ui/framework/UDataConvertController.h"
#include "ui/framework/UDataConvertView.h"
#include "ui/framework/UUIPackage.h"

class QAbstractSpinBox;
class QComboBox;
class QLabel;

namespace larkspan {

class TConvertRowsSelectOptions;

// How many rows a run reads, on the summary page. The spin edits may be
// whole-number or decimal spin boxes.
class TConvertRowsSelectUIPackage : public TPartUIPackage {
public:
  LARKSPAN_CLASS_NAME(TConvertRowsSelectUIPackage)
  void BindControls(QObject& owner) override;

  QComboBox* cbbConvertRows = nullptr;
  QAbstractSpinBox* edtConvertRows = nullptr;
  QAbstractSpinBox* edtSkipRows = nullptr;
  QLabel* lblSkipRows = nullptr;
};

// "All" rows, or a part: the part's counts are shown only for an item
// other than the first.
class TConvertRowsSelectView : public TDataConvertView {
public:
  LARKSPAN_CLASS_NAME(TConvertRowsSelectView)
  explicit TConvertRowsSelectView(TConvertRowsSelectUIPackage& package);

  std::string RowsType() const;
  // Selects the item when the list has it; the part controls follow.
  void SetRowsType(const std::string& type);
  int RowsToLoad() const;
  void SetRowsToLoad(int rows);
  int RowsToSkip() const;
  void SetRowsToSkip(int rows);
  void UpdatePartControls();

private:
  void SetPartControlsVisible(bool visible);

  TConvertRowsSelectUIPackage& package_;
};

class TConvertRowsSelectController : public TDataConvertController {
public:
  LARKSPAN_CLASS_NAME(TConvertRowsSelectController)

  void SetModel(TDataConvertModel* model) override;
  void InitUI() override;
  void DoLoadSessionOptions() override;
  // "All" loads 0 rows (every row) whatever the hidden count says.
  void DoSaveSessionOptions() override;

  TConvertRowsSelectOptions& Options() const;
  TConvertRowsSelectView& RowsView() const;
};

}  // namespace larkspan
