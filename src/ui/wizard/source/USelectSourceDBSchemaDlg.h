#pragma once

#include "ui/wizard/UWizardDlg.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace larkspan {

namespace ui {
class TNamedColumnGrid;
}

// The source page of a table set: the schema and its tables to include.
// It is the first page: there is no Back.
class TSelectSourceDBSchemaDlg : public TWizardDlg {
  Q_OBJECT
public:
  explicit TSelectSourceDBSchemaDlg(QWidget* parent = nullptr);

private:
  QLabel* lblSourceSchema_;
  QComboBox* cbbSourceSchema_;
  QCheckBox* chkShowViews_;
  ui::TNamedColumnGrid* grdTableList_;
  QPushButton* btnSelectAll_;
  QPushButton* btnSelectNone_;
};

}  // namespace larkspan
