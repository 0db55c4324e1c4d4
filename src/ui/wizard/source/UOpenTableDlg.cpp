/*
 * Builds the table source page in code: schema and table combos with buddy labels, a Show Views
 * box beside the schema, and a grid with a note on how many rows it shows. The widgets are named
 * through NewNamed so they can be found by name. The page fills in no data itself.
 */
#include "ui/wizard/source/UOpenTableDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

#include "ui/wizard/source/USourceDialogParts.h"

namespace larkspan {

TOpenTableDlg::TOpenTableDlg(QWidget* parent) : TWizardDlg(parent) {
  setObjectName("OpenTableDlg");
  lblSourceSchema_ = NewNamed<QLabel>("lblSourceSchema", WorkPanel(), "Schema");
  cbbSourceSchema_ = NewNamed<QComboBox>("cbbSourceSchema", WorkPanel());
  chkShowViews_ = NewNamed<QCheckBox>("chkShowViews", WorkPanel(), "Show Views");
  lblSourceTable_ = NewNamed<QLabel>("lblSourceTable", WorkPanel(), "Table");
  cbbSourceTable_ = NewNamed<QComboBox>("cbbSourceTable", WorkPanel());
  lblSourceSchema_->setBuddy(cbbSourceSchema_);
  lblSourceTable_->setBuddy(cbbSourceTable_);
  WorkLayout()->addLayout(NewLabelledRow(*lblSourceSchema_, *cbbSourceSchema_, chkShowViews_));
  WorkLayout()->addLayout(NewLabelledRow(*lblSourceTable_, *cbbSourceTable_));
  grdData_ = NewNamed<QTableWidget>("grdData", WorkPanel());
  WorkLayout()->addWidget(grdData_, 1);
  Label1_ = NewNamed<QLabel>("Label1", WorkPanel(), "Max show 10 records in this grid");
  WorkLayout()->addWidget(Label1_);
}

}  // namespace larkspan
