#pragma once

#include "platform/StringList.h"
#include "ui/framework/UDataConvertController.h"
#include "ui/framework/UDataConvertView.h"
#include "ui/framework/UUIPackage.h"

class QPushButton;

namespace larkspan {

namespace ui {
class TNamedColumnGrid;
}

class TSourceItemsOptions;

// The list of a set's items, each with its check box.
class TSourceItemsUIPackage : public TPartUIPackage {
public:
  LARKSPAN_CLASS_NAME(TSourceItemsUIPackage)
  void BindControls(QObject& owner) override;

  // grdTableList, or else grdCollectionList; either may be absent.
  ui::TNamedColumnGrid* grdList = nullptr;
  QPushButton* btnSelectAll = nullptr;
  QPushButton* btnSelectNone = nullptr;
};

// Column 0 checks an item, column 1 names it.
class TSourceItemsView : public TDataConvertView {
public:
  LARKSPAN_CLASS_NAME(TSourceItemsView)
  static constexpr int kIncludeColumn = 0;
  static constexpr int kNameColumn = 1;

  explicit TSourceItemsView(TSourceItemsUIPackage& package);

  // One row per name, all checked.
  void FillItems(const TStringList& names);
  // Checks exactly the rows whose names are listed.
  void CheckItems(const TStringList& names);
  // The names of the checked rows, in grid order.
  TStringList CheckedItems() const;
  void CheckAll(bool checked);
  bool IsInputValid() override;

private:
  TSourceItemsUIPackage& package_;
};

class TSourceItemsController : public TDataConvertController {
public:
  LARKSPAN_CLASS_NAME(TSourceItemsController)

  void SetModel(TDataConvertModel* model) override;
  void InitUI() override;
  void DoLoadSessionOptions() override;
  void DoSaveSessionOptions() override;

  TSourceItemsOptions& Options() const;
  TSourceItemsView& ItemsView() const;
};

}  // namespace larkspan
