#pragma once

#include "ui/wizard/UWizardDlg.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QTableWidget;

namespace larkspan {

// The source page of a table: schema, table and the first rows.
class TOpenTableDlg : public TWizardDlg {
  Q_OBJECT
public:
  explicit TOpenTableDlg(QWidget* parent = nullptr);

private:
  QLabel* lblSourceSchema_;
  QComboBox* cbbSourceSchema_;
  QCheckBox* chkShowViews_;
  QLabel* lblSourceTable_;
  QComboBox* cbbSourceTable_;
  QTableWidget* grdData_;
  QLabel* Label1_;
};

}  // namespace larkspan
