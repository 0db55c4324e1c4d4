/*
 * Builds the one-table target page: a grid with schema, an editable table box with new and refresh
 * buttons, and the load type with a hidden update-key pair, followed by the "Columns Map"
 * field-map grid and the select-all and select-none buttons. Two helpers name each widget as it is
 * created, so every control is a single expression. Nothing keeps a pointer to the widgets, so
 * their object names are the only way to reach them later.
 */
#include "ui/wizard/dest/USetTableDlg.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "ui/widgets/TNamedColumnGrid.h"
#include "ui/wizard/dest/UFieldMapGrid.h"

namespace larkspan {

namespace {

// Returns the pointer it was given, so a widget can be created, named and added to a layout in one
// expression.
template <typename T>
T* Named(T* widget, const char* name) {
  widget->setObjectName(name);
  return widget;
}

// The button takes its icon from the parent's style, so parent must not be null.
QToolButton* SpeedButton(QWidget* parent, const char* name, const char* hint, QStyle::StandardPixmap icon) {
  auto* button = Named(new QToolButton(parent), name);
  button->setToolTip(hint);
  button->setIcon(parent->style()->standardIcon(icon));
  button->setAutoRaise(true);
  return button;
}

}  // namespace

TSetTableDlg::TSetTableDlg(QWidget* parent) : TWizardDlg(parent) {
  setObjectName("SetTableDlg");
  QWidget* work = WorkPanel();
  auto* top = new QGridLayout;
  top->addWidget(Named(new QLabel("Schema", work), "lblDestSchema"), 0, 0);
  top->addWidget(Named(new QComboBox(work), "cbbDestSchema"), 0, 1);

  top->addWidget(Named(new QLabel("Table", work), "lbl3"), 1, 0);
  auto* tableRow = new QHBoxLayout;
  auto* tables = Named(new QComboBox(work), "cbbDestTable");
  // An editable box lets a table name be typed that is not among the items, and NoInsert keeps
  // typed text out of the item list.
  tables->setEditable(true);
  tables->setInsertPolicy(QComboBox::NoInsert);
  tableRow->addWidget(tables, 1);
  tableRow->addWidget(SpeedButton(work, "btnNewTable", "Create New Table", QStyle::SP_FileDialogNewFolder));
  tableRow->addWidget(SpeedButton(work, "btnRefreshTables", "Refresh Tables", QStyle::SP_BrowserReload));
  top->addLayout(tableRow, 1, 1);

  top->addWidget(Named(new QLabel("Load Type ", work), "lbl1"), 2, 0);
  auto* loadRow = new QHBoxLayout;
  auto* loadTypes = Named(new QComboBox(work), "cbbLoadType");
  loadTypes->addItems({"Append", "Replace", "Update", "Upsert"});
  // Index 0 is "Append", the first of the four load types.
  loadTypes->setCurrentIndex(0);
  loadRow->addWidget(loadTypes, 1);
  auto* updateKeyLabel = Named(new QLabel("Update Key", work), "lblUpdateKey");
  auto* updateKeys = Named(new QComboBox(work), "cbbUpdateKey");
  // The update-key label and box start hidden, and nothing in this constructor shows them.
  updateKeyLabel->hide();
  updateKeys->hide();
  loadRow->addWidget(updateKeyLabel);
  loadRow->addWidget(updateKeys, 1);
  top->addLayout(loadRow, 2, 1);
  // Column 1, which holds the fields, takes the spare width, so column 0's labels keep their
  // natural size.
  top->setColumnStretch(1, 1);
  WorkLayout()->addLayout(top);

  WorkLayout()->addWidget(Named(new QLabel("Columns Map", work), "lbl4"));
  WorkLayout()->addWidget(NewFieldMapGrid(work, {{"clmInclude", "clmFileData", "clmFieldName", "clmDataFormat", "clmNullIf"},
                                                 {"Include", "File Column", "Table Field", "Date/Number Format", "NULLIF"}}),
                          1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(Named(new QPushButton("Select All", work), "btnSelectAll"));
  buttons->addWidget(Named(new QPushButton("Select None", work), "btnSelectNone"));
  buttons->addStretch();
  WorkLayout()->addLayout(buttons);
}

}  // namespace larkspan
