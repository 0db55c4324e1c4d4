#pragma once

#include "ui/wizard/UWizardDlg.h"

namespace larkspan {

// The target page of the one-table wizards: schema, table, load type and
// update key, and the map of source columns onto the table's fields.
class TSetTableDlg : public TWizardDlg {
  Q_OBJECT
public:
  explicit TSetTableDlg(QWidget* parent = nullptr);
};

}  // namespace larkspan
