/*
 * Fills and auto-maps the field-map grid of a table destination, checks the update key against the
 * map, and converts the grid to and from map text. The view holds the rows and the list of offered
 * fields, and the controller feeds it the source's origin column names and the table structure's
 * field names. SourceChanged refills the rows and then auto-maps; DestChanged also refills the
 * fields before mapping. SetFieldMapText refills both with view events off and then overwrites the
 * rows from the text.
 */
#include "ui/wizard/dest/UTableFieldMapController.h"

#include <stdexcept>

#include "convert/options/UItemMapTexts.h"
#include "convert/options/USourceOptions.h"
#include "convert/options/UTableDestOptions.h"
#include "platform/FlagText.h"
#include "platform/Utf8.h"
#include "schema/UDBTableStruct.h"
#include "ui/services/UUIServices.h"

namespace larkspan {

void TTableFieldMapView::FillSourceColumns(const TStringList& sourceColumns) {
  ClearRows();
  for (const auto& name : sourceColumns.Lines()) {
    const int row = AddRow();
    // Every row starts included, with its NULLIF set to "NULL".
    SetIncluded(row, true);
    SetCell(row, kSource, name);
    SetCell(row, kNullIf, "NULL");
  }
}

std::string TTableFieldMapView::SanitizeFieldName(const std::string& name) {
  std::string sanitized = name;
  // Only these three characters change; every other character stays as it is.
  for (char& ch : sanitized) {
    if (ch == '.' || ch == ':' || ch == '\\') ch = '_';
  }
  return sanitized;
}

std::string TTableFieldMapView::FindDestField(const std::string& name) const {
  const auto& fields = DestFields().Lines();
  for (const auto& field : fields) {
    // The exact pass runs first, so an exact name is returned before any match found by IndexOf. A
    // negative index from IndexOf yields an empty string.
    if (field == name) return field;
  }
  const int found = DestFields().IndexOf(name);
  return found < 0 ? std::string() : fields[static_cast<std::size_t>(found)];
}

std::vector<int> TTableFieldMapView::AutoMapFields(int sourceColumnCount) {
  std::vector<int> mapped;
  const int rows = RowCount();
  // Example: 3 rows but only 2 origin source columns returns nothing and leaves the grid
  // untouched.
  if (DestFields().Empty() || rows == 0 || sourceColumnCount < rows) return mapped;
  // Example: 4 fields and 4 rows; a row at index 2 with no match by name takes field [2].
  const bool byPosition = static_cast<int>(DestFields().Count()) == rows;
  for (int row = 0; row < rows; ++row) {
    // The destination, format and NULLIF are cleared first, so no earlier map survives; NULLIF is
    // set back to "NULL" below.
    SetCell(row, kDest, "");
    SetCell(row, kFormat, "");
    SetCell(row, kNullIf, "");
    const std::string name(TrimBlanks(Cell(row, kSource)));
    std::string field = FindDestField(name);
    SetCell(row, kNullIf, "NULL");
    if (field.empty()) field = FindDestField(SanitizeFieldName(name));
    if (field.empty() && byPosition) field = DestFields()[static_cast<std::size_t>(row)];
    // A row with no match keeps an empty destination and is not returned.
    if (field.empty()) continue;
    SetCell(row, kDest, field);
    mapped.push_back(row);
  }
  return mapped;
}

TTableDestOptions& TTableFieldMapController::TableDest() const {
  return CheckedCast<TTableDestOptions>(&Dest(), "TDestOptions", "TTableDestOptions");
}

std::unique_ptr<TFieldMapView> TTableFieldMapController::CreateView(TFieldMapUIPackage& package,
                                                                    bool showNullIfColumn) {
  return std::make_unique<TTableFieldMapView>(package, showNullIfColumn);
}

void TTableFieldMapController::FillSourceColumns() { TableMapView().FillSourceColumns(Source().OriginColumnNames); }

void TTableFieldMapController::FillDestFields() {
  TableMapView().FillDestFields(TableDest().TableStruct().AllFieldNames);
}

void TTableFieldMapController::AutoMapFields() {
  TTableFieldMapView& view = TableMapView();
  // Only rows that received a destination get a format suggestion, based on the field just set.
  for (int row : view.AutoMapFields(Source().OriginColumnCount())) {
    SuggestFormat(view.Cell(row, TFieldMapView::kDest), row);
  }
}

void TTableFieldMapController::SourceChanged() {
  FillSourceColumns();
  AutoMapFields();
}

void TTableFieldMapController::DestChanged() {
  FillSourceColumns();
  FillDestFields();
  AutoMapFields();
}

bool TTableFieldMapController::IsOptionsValid() {
  const TDestTableOptions& table = TableDest().TableOptions();
  // When no update key is in use or it is empty, there is nothing to check.
  if (!table.UsesUpdateKey() || table.UpdateKey.empty()) return true;
  const TFieldMapView& view = MapView();
  // When the map is switched off, the update key is not checked against the rows.
  if (!view.MapOn()) return true;
  for (int row = 0; row < view.RowCount(); ++row) {
    if (view.Included(row) && view.Cell(row, TFieldMapView::kDest) == table.UpdateKey) return true;
  }
  // No included row maps to the key: the user is told which key, and validation fails.
  TUIServices::Messages().ShowMessage("Please check Update Key: " + table.UpdateKey);
  return false;
}

std::string TTableFieldMapController::FieldMapText() const {
  const TFieldMapView& view = MapView();
  std::vector<TMapEntry> entries;
  for (int row = 0; row < view.RowCount(); ++row) {
    // The fifth part is always the false flag, and the NULLIF cell is not written.
    entries.push_back({BoolToFlagText(view.Included(row)), view.Cell(row, TFieldMapView::kSource),
                       view.Cell(row, TFieldMapView::kDest), view.Cell(row, TFieldMapView::kFormat),
                       BoolToFlagText(false)});
  }
  return EncodeMapEntries(entries);
}

void TTableFieldMapController::SetFieldMapText(const std::string& text) {
  const std::vector<TMapEntry> entries = DecodeMapEntries(text, false);
  TFieldMapView& view = MapView();
  // View events stay off until this scope ends, whether the method returns or throws.
  TEventsDisabledScope noEvents(view);
  FillSourceColumns();
  FillDestFields();
  // The row count comes from the text and replaces the rows that FillSourceColumns made; text
  // entry i becomes grid row i.
  view.SetRowCount(static_cast<int>(entries.size()));
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const TMapEntry& parts = entries[i];
    // Example: a second row "-1;a" throws "Field map row 2 ...". Rows before it are already
    // written when this happens.
    if (parts.size() < 3) {
      throw std::invalid_argument("Field map row " + std::to_string(i + 1) +
                                  " has fewer than three parts: include;source column;field");
    }
    bool include = false;
    if (!TryFlagTextToBool(parts[0], include)) {
      throw std::invalid_argument("'" + parts[0] + "' is not a valid boolean value");
    }
    const int row = static_cast<int>(i);
    view.SetIncluded(row, include);
    view.SetCell(row, TFieldMapView::kSource, parts[1]);
    view.SetCell(row, TFieldMapView::kDest, parts[2]);
    // The format part is optional, and any fifth part is ignored.
    view.SetCell(row, TFieldMapView::kFormat, parts.size() > 3 ? parts[3] : std::string());
  }
}

}  // namespace larkspan
