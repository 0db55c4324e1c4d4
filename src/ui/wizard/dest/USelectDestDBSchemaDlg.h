#pragma once

#include "ui/wizard/UWizardDlg.h"

namespace larkspan {

// The target page of the many-tables wizard: the schema the tables go to,
// its present tables, and the import type.
class TSelectDestDBSchemaDlg : public TWizardDlg {
  Q_OBJECT
public:
  explicit TSelectDestDBSchemaDlg(QWidget* parent = nullptr);
};

}  // namespace larkspan
