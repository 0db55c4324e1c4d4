/*
 * Builds the Map Fields dialog in code: a field-map grid with its own column names and captions,
 * then Select All, Select None, OK and Cancel buttons, named so a field-map package can find them.
 * Only OK and Cancel are wired here.
 */
#include "ui/wizard/dest/UMapFieldsDlg.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/widgets/TNamedColumnGrid.h"
#include "ui/wizard/dest/UFieldMapGrid.h"

namespace larkspan {

TMapFieldsDlg::TMapFieldsDlg(QWidget* parent) : QDialog(parent) {
  setObjectName("MapFieldsDlg");
  setWindowTitle("Map Fields");
  auto* layout = new QVBoxLayout(this);
  auto* grid = NewFieldMapGrid(this, {{"clmInclude", "clmSourceField", "clmDestField", "clmDateFormat", "clmNullIf"},
                                      {"Include", "Source Field", "Destination Field", "Date Format", "NULLIF"}});
  // The NULLIF column starts at width zero, which the field-map view treats as hidden.
  grid->SetColumnWidth(4, 0);
  layout->addWidget(grid, 1);
  auto* buttons = new QHBoxLayout;
  const auto button = [this, buttons](const char* caption, const char* name) {
    auto* created = new QPushButton(caption, this);
    created->setObjectName(name);
    // Auto-default is off for every button here, so only OK, set as default below, answers Enter.
    created->setAutoDefault(false);
    buttons->addWidget(created);
    return created;
  };
  button("Select All", "btnSelectAll");
  button("Select None", "btnSelectNone");
  buttons->addStretch();
  QPushButton* ok = button("OK", "OKBtn");
  ok->setDefault(true);
  QPushButton* cancel = button("Cancel", "CancelBtn");
  layout->addLayout(buttons);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  resize(720, 420);
}

// Runs the dialog modally and gives true only for OK.
bool TMapFieldsDlg::Execute() { return exec() == QDialog::Accepted; }

}  // namespace larkspan
