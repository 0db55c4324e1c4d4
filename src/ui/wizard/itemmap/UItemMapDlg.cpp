/*
 * Builds the item map page's work area: the grdTables grid and a row holding the Select All and
 * Select None buttons. The columns are added in the order of the TItemMapColumn positions, and
 * each control gets the object name under which the UI package looks it up.
 */
#include "ui/wizard/itemmap/UItemMapDlg.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "ui/widgets/TNamedColumnGrid.h"

namespace larkspan {

TItemMapDlg::TItemMapDlg(QWidget* parent) : TWizardDlg(parent) {
  setObjectName("ItemMapDlg");
  QWidget* work = WorkPanel();
  auto* grid = new ui::TNamedColumnGrid(work);
  grid->setObjectName("grdTables");
  // This order must stay at Include 0, Source 1, Destination 2, Fields 3, Result 4, Rows 5,
  // because the views address columns by these positions.
  grid->AddColumn("clmInclude", "Include", ui::TGridColumnKind::CheckBox);
  grid->AddColumn("clmSourceTable", "Source Item", ui::TGridColumnKind::Button);
  grid->AddColumn("clmDestTable", "Destination Item", ui::TGridColumnKind::List);
  const int fields = grid->AddColumn("clmFields", "Fields", ui::TGridColumnKind::Image);
  const int result = grid->AddColumn("clmResult", "Result", ui::TGridColumnKind::Text);
  const int rows = grid->AddColumn("clmRows", "Rows", ui::TGridColumnKind::Button);
  grid->SetColumnImage(fields, QApplication::style()->standardIcon(QStyle::SP_FileDialogDetailedView));
  // Positions 1 and 2 are the Source and Destination columns.
  grid->SetColumnWidth(1, 220);
  grid->SetColumnWidth(2, 220);
  grid->SetColumnWidth(fields, 60);
  // Result and Rows start at width 0, so they are hidden.
  grid->SetColumnWidth(result, 0);
  grid->SetColumnWidth(rows, 0);
  WorkLayout()->addWidget(grid, 1);

  auto* buttons = new QHBoxLayout;
  for (const auto& [name, caption] : {std::pair{"btnSelectAll", "Select All"}, {"btnSelectNone", "Select None"}}) {
    auto* button = new QPushButton(caption, work);
    button->setObjectName(name);
    // With autoDefault off, a focused button does not become the dialog's default button.
    button->setAutoDefault(false);
    buttons->addWidget(button);
  }
  buttons->addStretch();
  WorkLayout()->addLayout(buttons);
  resize(820, 480);
}

}  // namespace larkspan
