/*
 * Builds the five-column field-map grid in the fixed order include, source, destination, format,
 * NULLIF, giving each column its kind and starting width while the caller supplies names and
 * captions.
 */
#include "ui/wizard/dest/UFieldMapGrid.h"

#include <QHeaderView>

#include "ui/widgets/TNamedColumnGrid.h"

namespace larkspan {

ui::TNamedColumnGrid* NewFieldMapGrid(QWidget* parent, const TFieldMapColumns& columns) {
  using ui::TGridColumnKind;
  static constexpr TGridColumnKind kKinds[5] = {TGridColumnKind::CheckBox, TGridColumnKind::Text,
                                                TGridColumnKind::List, TGridColumnKind::ComboBox,
                                                TGridColumnKind::Text};
  static constexpr int kWidths[5] = {60, 140, 140, 160, 80};
  auto* grid = new ui::TNamedColumnGrid(parent);
  grid->setObjectName("grdFields");
  for (int i = 0; i < 5; ++i) {
    grid->AddColumn(columns.Names[i], columns.Captions[i], kKinds[i]);
    grid->SetColumnWidth(i, kWidths[i]);
  }
  // The last section does not stretch, so the widths stay as set.
  grid->horizontalHeader()->setStretchLastSection(false);
  return grid;
}

}  // namespace larkspan
