#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/StringList.h"
#include "ui/framework/UDataConvertView.h"
#include "ui/framework/UUIPackage.h"

class QCheckBox;
class QPushButton;

namespace larkspan {

namespace ui {
class TNamedColumnGrid;
}

// The field-map grid and its buttons; the map switch only on dialogs that
// let the user turn the map off.
class TFieldMapUIPackage : public TPartUIPackage {
public:
  LARKSPAN_CLASS_NAME(TFieldMapUIPackage)
  void BindControls(QObject& owner) override;

  QCheckBox* cbMapColumns = nullptr;  // optional
  ui::TNamedColumnGrid* grdFields = nullptr;
  QPushButton* btnSelectAll = nullptr;
  QPushButton* btnSelectNone = nullptr;
};

// One row per source column: included, source column, destination field,
// date/number format, NULLIF text. The columns are taken by position, as
// the target page and the "Map Fields" dialog name them differently.
class TFieldMapView : public TDataConvertView {
public:
  LARKSPAN_CLASS_NAME(TFieldMapView)
  enum TColumn { kInclude = 0, kSource = 1, kDest = 2, kFormat = 3, kNullIf = 4 };

  TFieldMapView(TFieldMapUIPackage& package, bool showNullIfColumn);

  // Runs when the user chooses a destination field in a row.
  std::function<void(int row)> OnDestFieldChosen;

  // Always on without the map switch.
  bool MapOn() const;
  void SetMapOn(bool on);

  int RowCount() const;
  void SetRowCount(int count);
  void ClearRows();
  int AddRow();
  bool Included(int row) const;
  void SetIncluded(int row, bool included);
  std::string Cell(int row, TColumn column) const;
  void SetCell(int row, TColumn column, const std::string& text);

  // The destination fields offered in every row.
  void SetDestFields(const TStringList& fields);
  const TStringList& DestFields() const { return destFields_; }
  // The formats offered; none hides the format column.
  void SetFormats(const std::vector<std::string>& formats);
  bool FormatColumnShown() const;
  bool NullIfColumnShown() const;

  void SelectAll(bool included);
  // With the map on: a row included, each included row with a destination,
  // no destination twice.
  bool IsInputValid() override;

  ui::TNamedColumnGrid& Grid() const { return *package_.grdFields; }

private:
  void UpdateMapVisibility();
  void ShowColumn(TColumn column, bool shown, int& hiddenWidth);
  bool FailAt(int row, const std::string& message);

  TFieldMapUIPackage& package_;
  TStringList destFields_;
  int hiddenFormatWidth_ = 0;
  int hiddenNullIfWidth_ = 0;
};

}  // namespace larkspan
