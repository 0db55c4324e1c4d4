/*
 * Builds the many-tables target page inside the wizard's work panel: a schema row, a grid of
 * tables, and an import-type row, stacked top to bottom. No pointer to any control is kept, so
 * each one's object name is the only way to reach it once this constructor has run.
 */
#include "ui/wizard/dest/USelectDestDBSchemaDlg.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QVBoxLayout>

#include "ui/widgets/TNamedColumnGrid.h"
#include "ui/wizard/dest/URadioGroup.h"

namespace larkspan {

TSelectDestDBSchemaDlg::TSelectDestDBSchemaDlg(QWidget* parent) : TWizardDlg(parent) {
  setObjectName("SelectDestDBSchemaDlg");
  QWidget* work = WorkPanel();
  auto* schemaRow = new QHBoxLayout;
  auto* schemaLabel = new QLabel("Schema", work);
  schemaLabel->setObjectName("lblDestSchema");
  auto* schemas = new QComboBox(work);
  schemas->setObjectName("cbbDestSchema");
  schemaRow->addWidget(schemaLabel);
  // The stretch factor 1 gives the combo box all of the row's spare width, so the label stays at
  // its natural size.
  schemaRow->addWidget(schemas, 1);
  WorkLayout()->addLayout(schemaRow);

  auto* tables = new ui::TNamedColumnGrid(work);
  tables->setObjectName("grdTableList");
  tables->AddColumn("clmDestTable", "Table", ui::TGridColumnKind::Button);
  tables->horizontalHeader()->setStretchLastSection(true);
  WorkLayout()->addWidget(tables, 1);

  auto* importRow = new QHBoxLayout;
  auto* importLabel = new QLabel("Import Type", work);
  importLabel->setObjectName("lblSaveType");
  auto* importTypes = new TRadioGroup(work);
  importTypes->setObjectName("rgConvertType");
  importTypes->SetItems({"Replace", "Append", "Struct Only"});
  // Index 0 is "Replace", the first of the three items.
  importTypes->SetItemIndex(0);
  importRow->addWidget(importLabel, 0, Qt::AlignTop);
  importRow->addWidget(importTypes, 1);
  WorkLayout()->addLayout(importRow);
}

}  // namespace larkspan
