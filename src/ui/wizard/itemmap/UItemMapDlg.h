#pragma once

#include "ui/wizard/UWizardDlg.h"

namespace larkspan {

// The "Map Items" page of the many-to-many wizard: every chosen source
// table with its destination table, its field map and, after a run, its
// result. The wizard creates it itself.
class TItemMapDlg : public TWizardDlg {
  Q_OBJECT
public:
  explicit TItemMapDlg(QWidget* parent = nullptr);
};

}  // namespace larkspan
