#pragma once

class QWidget;

namespace larkspan {

namespace ui {
class TNamedColumnGrid;
}

// The column names and captions of a field-map grid, by position: include,
// source column, destination field, format, NULLIF.
struct TFieldMapColumns {
  const char* Names[5];
  const char* Captions[5];
};

// A field-map grid named grdFields with the five columns.
ui::TNamedColumnGrid* NewFieldMapGrid(QWidget* parent, const TFieldMapColumns& columns);

}  // namespace larkspan
