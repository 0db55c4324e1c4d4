#pragma once

#include "ui/framework/UUIPackage.h"

class QPushButton;

namespace larkspan {

namespace ui {
class TNamedColumnGrid;
}

// Where a per-item output writes into the item grid: the positions of the
// source item, result, rows and destination item columns (-1 until the
// item map controller is bound).
struct TItemMapColumnConfig {
  int SourceItemColumn = -1;
  int ResultColumn = -1;
  int RowsColumn = -1;
  int DestItemColumn = -1;
};

// The item grid and its selection buttons, shared by the three column
// controllers of the item map.
class TItemMapUIPackage : public TPartUIPackage {
public:
  LARKSPAN_CLASS_NAME(TItemMapUIPackage)
  void BindControls(QObject& owner) override;

  ui::TNamedColumnGrid* grdTables = nullptr;
  QPushButton* btnSelectAll = nullptr;
  QPushButton* btnSelectNone = nullptr;
  TItemMapColumnConfig ColumnConfig;
};

}  // namespace larkspan
