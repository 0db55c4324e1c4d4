#pragma once

#include "ui/wizard/UWizardDlg.h"

class QLabel;
class QMenu;
class QPushButton;
class QTableWidget;
class QToolBar;
class QToolButton;

namespace larkspan {

namespace ui {
class TSqlEditor;
}

// The source page of a query: the query, Show Data and the first rows.
class TOpenQueryDlg : public TWizardDlg {
  Q_OBJECT
public:
  explicit TOpenQueryDlg(QWidget* parent = nullptr);

private:
  void BuildQueryMenu();

  QLabel* lblQuery_;
  QToolBar* toolBar_;
  QToolButton* tbWrap_;
  ui::TSqlEditor* edtSql_;
  QMenu* pmQuery_;
  QPushButton* btnGetFields_;
  QTableWidget* grdData_;
  QLabel* Label1_;
};

}  // namespace larkspan
