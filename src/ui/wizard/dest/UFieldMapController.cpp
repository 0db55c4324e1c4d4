/*
 * Links a field-map grid to the source options' column selection and the destination options'
 * fields, and offers the destination's date formats. InitUI builds the view through the
 * overridable CreateView and turns a destination choice into a format suggestion. Saving walks the
 * included rows; loading refills the rows through the subclass's FillSourceColumns and
 * FillDestFields, then matches stored fields to rows. Source and Dest throw logic_error when their
 * options were never set.
 */
#include "ui/wizard/dest/UFieldMapController.h"

#include <stdexcept>

#include "convert/options/UDestOptions.h"
#include "convert/options/USourceOptions.h"
#include "convert/session/UConvertGlobalStore.h"
#include "convert/session/UConvertSessionObjectFactory.h"
#include "parse/UDateFormatMatcher.h"

namespace larkspan {

TSourceOptions& TGridFieldMapController::Source() const {
  if (!sourceOptions_) throw std::logic_error(std::string(ClassName()) + ": no source options set");
  return *sourceOptions_;
}

TDestOptions& TGridFieldMapController::Dest() const {
  if (!destOptions_) throw std::logic_error(std::string(ClassName()) + ": no destination options set");
  return *destOptions_;
}

void TGridFieldMapController::SetDestOptions(TDestOptions* options) {
  TFieldMapController::SetDestOptions(options);
  // Format choices need a view, so before InitUI they wait; InitUI applies them once destination
  // options exist.
  if (View()) ApplyFormatChoices();
}

void TGridFieldMapController::InitUI() {
  const TConvertSessionObjectFactory* registry = TConvertGlobalStore::SessionObjectFactory();
  auto view = CreateView(PackageAs<TFieldMapUIPackage>("TFieldMapUIPackage"),
                         !registry || registry->ShowNullIfColumn());
  // The suggestion uses the destination field text just chosen in that row.
  view->OnDestFieldChosen = [this](int row) { SuggestFormat(MapView().Cell(row, TFieldMapView::kDest), row); };
  SetView(std::move(view));
  if (destOptions_) ApplyFormatChoices();
  TFieldMapController::InitUI();
}

std::unique_ptr<TFieldMapView> TGridFieldMapController::CreateView(TFieldMapUIPackage& package,
                                                                  bool showNullIfColumn) {
  return std::make_unique<TFieldMapView>(package, showNullIfColumn);
}

void TGridFieldMapController::ApplyFormatChoices() {
  TDateFormatMatcher& matcher = Dest().DateFormatMatcher();
  // A matcher that cannot match gives an empty list, which hides the format column.
  MapView().SetFormats(matcher.CanMatch() ? matcher.GetFormatChoices() : std::vector<std::string>{});
}

void TGridFieldMapController::SuggestFormat(const std::string& fieldName, int row) {
  // A negative row has no sample values to match against.
  if (row < 0) return;
  const std::string format =
      Dest().DateFormatMatcher().MatchFormat(fieldName, static_cast<std::size_t>(row), Source().SampleRows);
  MapView().SetCell(row, TFieldMapView::kFormat, format);
}

void TGridFieldMapController::DoSaveSessionOptions() {
  TFieldMapView& view = MapView();
  TSourceOptions& source = Source();
  source.MapColumns = view.MapOn();
  // With the map off, the stored selection and fields are kept as they were.
  if (!source.MapColumns) return;
  TDestOptions& dest = Dest();
  // Selection and fields are rebuilt from scratch, one pair per included row, so the k-th field
  // goes with the k-th selected column.
  source.ClearSelectedColumns();
  dest.ClearFields();
  for (int row = 0; row < view.RowCount(); ++row) {
    if (!view.Included(row)) continue;
    source.AddSelectedColumn(row, view.Cell(row, TFieldMapView::kSource));
    dest.AddField({view.Cell(row, TFieldMapView::kDest), view.Cell(row, TFieldMapView::kFormat),
                   view.Cell(row, TFieldMapView::kNullIf), false});
  }
}

void TGridFieldMapController::DoLoadSessionOptions() {
  TFieldMapView& view = MapView();
  TEventsDisabledScope noEvents(view);
  const TSourceOptions& source = Source();
  const TDestOptions& dest = Dest();
  // With the map off the rows are not filled at all.
  view.SetMapOn(source.MapColumns);
  if (!view.MapOn()) return;
  FillSourceColumns();
  FillDestFields();
  const int rows = view.RowCount();
  // An empty stored selection means every row is taken.
  const bool selected = !source.SelectedColumns.Empty();
  int checkedBefore = 0;
  for (int row = 0; row < rows; ++row) {
    if (selected && !source.IsColumnSelected(row)) {
      view.SetIncluded(row, false);
      view.SetCell(row, TFieldMapView::kDest, "");
      continue;
    }
    view.SetIncluded(row, true);
    // c counts the rows included so far, which is how stored fields line up with rows.
    const int c = checkedBefore++;
    // With no stored fields the included rows keep what FillSourceColumns gave them.
    if (dest.FieldCount() == 0) continue;
    // Fields parallel to the checked rows; with every row checked (as an
    // empty selection means) c is the row itself.
    const int k = dest.FieldCount() < rows || !selected ? c : source.SelectionIndexOf(c);
    // Fewer stored fields than rows leaves the rows past them without one.
    if (k < 0 || k >= dest.FieldCount()) {
      view.SetCell(row, TFieldMapView::kDest, "");
      continue;
    }
    // Example: 4 rows, selected rows 1 and 3, 2 stored fields: rows 0 and 2 are cleared, row 1 has
    // c=0 and row 3 has c=1, and since 2 < 4 k equals c, giving fields 0 and 1.
    view.SetCell(row, TFieldMapView::kDest, dest.GetFieldName(k));
    view.SetCell(row, TFieldMapView::kFormat, dest.GetFieldDateFormat(k));
    view.SetCell(row, TFieldMapView::kNullIf, dest.GetFieldNullValue(k));
  }
}

}  // namespace larkspan
