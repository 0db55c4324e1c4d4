#pragma once

#include <string>

#include "ui/framework/UControllerFamilies.h"

class QTableWidget;

namespace larkspan {

// The summary page's preview: the source's sample rows, each column headed
// by the destination field it goes to; columns that are not converted are
// hidden (width 0). Row 0 holds the headers and column 0 the row numbers.
class TGridPreviewController : public TPreviewController {
public:
  LARKSPAN_CLASS_NAME(TGridPreviewController)

  static constexpr int kMaxFitWidth = 200;

  void InitUI() override;
  // Headers, rows, hiding.
  void DoLoadSessionOptions() override;
  // Rows.
  void SourceChanged() override;
  // Headers, hiding.
  void FieldMapChanged() override;

  // Widens a column of at most kMaxFitWidth pixels to the text; a wider one
  // becomes kMaxFitWidth wide.
  void FitColumn(int column, const QString& text);

private:
  void ResetGrid();
  void ShowRows();
  void ShowHeaders();
  void HideUnselected();
  // The destination field at `place` in the selection; empty when there is
  // none there.
  QString DestFieldAt(int place) const;
  // Header cell (row 0).
  void SetHeader(int column, const QString& text);
  QString Header(int column) const;

  QTableWidget* grid_ = nullptr;
};

}  // namespace larkspan
