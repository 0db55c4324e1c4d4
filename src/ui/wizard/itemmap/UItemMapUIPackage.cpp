/*
 * Binds the package's control pointers by object name to the widgets that TItemMapDlg creates and
 * names.
 */
#include "ui/wizard/itemmap/UItemMapUIPackage.h"

#include <QPushButton>

#include "ui/framework/UControlLookup.h"
#include "ui/widgets/TNamedColumnGrid.h"

namespace larkspan {

void TItemMapUIPackage::BindControls(QObject& owner) {
  grdTables = &FindRequiredControl<ui::TNamedColumnGrid>(owner, "grdTables");
  btnSelectAll = &FindRequiredControl<QPushButton>(owner, "btnSelectAll");
  btnSelectNone = &FindRequiredControl<QPushButton>(owner, "btnSelectNone");
}

}  // namespace larkspan
