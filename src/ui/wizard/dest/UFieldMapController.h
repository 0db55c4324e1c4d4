#pragma once

#include <memory>
#include <string>

#include "ui/framework/UControllerFamilies.h"
#include "ui/wizard/dest/UFieldMapView.h"

namespace larkspan {

// The field map of one item over a TFieldMapView: which source columns go
// into which destination fields, with which date format and NULLIF text.
// Saved into the source options' column selection and the destination
// options' write fields; loaded back from them.
class TGridFieldMapController : public TFieldMapController {
public:
  // The date format matcher of the destination decides whether the format
  // column shows, and offers its formats.
  void SetDestOptions(TDestOptions* options) override;
  void InitUI() override;
  void DoSaveSessionOptions() override;
  void DoLoadSessionOptions() override;

  // The matcher's format for the field, from the sample values of the
  // row's source column, into the row's format cell.
  void SuggestFormat(const std::string& fieldName, int row);

  TFieldMapView& MapView() const { return static_cast<TFieldMapView&>(*View()); }
  TSourceOptions& Source() const;
  TDestOptions& Dest() const;

protected:
  virtual std::unique_ptr<TFieldMapView> CreateView(TFieldMapUIPackage& package, bool showNullIfColumn);
  // One row per source column, each included, without a destination.
  virtual void FillSourceColumns() = 0;
  // The destination fields offered in the grid.
  virtual void FillDestFields() = 0;

private:
  void ApplyFormatChoices();
};

}  // namespace larkspan
