#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ui/wizard/dest/UFieldMapController.h"

namespace larkspan {

class TTableDestOptions;

// The field map of a table destination: rows from the source's columns,
// the destination table's fields to choose from, and a first map by name.
class TTableFieldMapView : public TFieldMapView {
public:
  LARKSPAN_CLASS_NAME(TTableFieldMapView)
  using TFieldMapView::TFieldMapView;

  // One included row per source column, without a destination, NULLIF "NULL".
  void FillSourceColumns(const TStringList& sourceColumns);
  void FillDestFields(const TStringList& fields) { SetDestFields(fields); }
  // Maps each row by its source name, then by that name sanitized, then by
  // position when there are as many fields as rows; returns the rows that
  // got a destination. Runs only with fields, rows, and at least as many
  // source columns as rows.
  std::vector<int> AutoMapFields(int sourceColumnCount);

  // Full stop, colon and backslash become underscores (order.date ->
  // order_date).
  static std::string SanitizeFieldName(const std::string& name);

private:
  // The offered field with that name (exact, else in another letter case);
  // empty when none.
  std::string FindDestField(const std::string& name) const;
};

class TTableFieldMapController : public TGridFieldMapController {
public:
  LARKSPAN_CLASS_NAME(TTableFieldMapController)

  void SourceChanged() override;
  void DestChanged() override;
  // An update key must be the destination of an included row.
  bool IsOptionsValid() override;

  void AutoMapFields();
  // The grid as text: rows joined by "|", each include flag;source
  // column;destination field;format;flag (flags "-1"/"0", the flag always
  // off here); NULLIF texts are not part of it.
  std::string FieldMapText() const;
  // Refills the source columns and the destination fields, then takes every
  // row from the text (rows of three to five parts).
  void SetFieldMapText(const std::string& text);

  TTableFieldMapView& TableMapView() const { return static_cast<TTableFieldMapView&>(*View()); }
  TTableDestOptions& TableDest() const;

protected:
  std::unique_ptr<TFieldMapView> CreateView(TFieldMapUIPackage& package, bool showNullIfColumn) override;
  void FillSourceColumns() override;
  void FillDestFields() override;
};

}  // namespace larkspan
