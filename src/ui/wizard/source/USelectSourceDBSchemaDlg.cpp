/*
 * Builds the first page of the table-set wizard from named controls: a schema row with its Show
 * Views check box, a grid of tables, and Select All / Select None buttons. The object names are
 * the ones the source packages' BindControls look up, so a renamed control is no longer found by
 * them.
 */
#include "ui/wizard/source/USelectSourceDBSchemaDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/widgets/TNamedColumnGrid.h"
#include "ui/wizard/source/USourceDialogParts.h"

namespace larkspan {

TSelectSourceDBSchemaDlg::TSelectSourceDBSchemaDlg(QWidget* parent) : TWizardDlg(parent) {
  setObjectName("SelectSourceDBSchemaDlg");
  lblSourceSchema_ = NewNamed<QLabel>("lblSourceSchema", WorkPanel(), "Schema");
  cbbSourceSchema_ = NewNamed<QComboBox>("cbbSourceSchema", WorkPanel());
  chkShowViews_ = NewNamed<QCheckBox>("chkShowViews", WorkPanel(), "Show Views");
  lblSourceSchema_->setBuddy(cbbSourceSchema_);
  WorkLayout()->addLayout(NewLabelledRow(*lblSourceSchema_, *cbbSourceSchema_, chkShowViews_));

  grdTableList_ = NewNamed<ui::TNamedColumnGrid>("grdTableList", WorkPanel());
  // Column 0 is the include check and column 1 the name, the order TSourceItemsView reads as
  // kIncludeColumn and kNameColumn.
  grdTableList_->AddColumn("clmSourceInclude", "Include", ui::TGridColumnKind::CheckBox);
  grdTableList_->AddColumn("clmSourceTable", "Table", ui::TGridColumnKind::Button);
  grdTableList_->SetColumnWidth(0, 60);
  grdTableList_->horizontalHeader()->setStretchLastSection(true);
  // Stretch factor 1: the grid takes the height the other rows leave free.
  WorkLayout()->addWidget(grdTableList_, 1);

  auto* selection = new QHBoxLayout;
  btnSelectAll_ = NewNamed<QPushButton>("btnSelectAll", WorkPanel(), "Select All");
  btnSelectNone_ = NewNamed<QPushButton>("btnSelectNone", WorkPanel(), "Select None");
  for (QPushButton* button : {btnSelectAll_, btnSelectNone_}) {
    // Not auto-default, so pressing Enter on the page does not press these buttons.
    button->setAutoDefault(false);
    selection->addWidget(button);
  }
  selection->addStretch();
  WorkLayout()->addLayout(selection);
  // The first page has nothing to go back to.
  BackButton()->hide();
}

}  // namespace larkspan
