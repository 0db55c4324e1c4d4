/*
 * Defines the many-to-many wizard, which adds an item map page between the target and summary
 * pages. The source set page shares ApplySourceSetPage with the many-to-one wizard. The target
 * page's Next checks and applies both the target set and the field map before showing the map. The
 * map page's Next checks the map, fills in the summary and shows it, and PageControllers adds the
 * map's check so that a loaded session's full check includes it.
 */
#include "ui/wizard/wizards/UNToNWizard.h"

#include <QPushButton>

#include "convert/session/UConvertTypeOptions.h"
#include "ui/framework/UConvertSessionUIObjectFactory.h"
#include "ui/framework/UConvertSessionViewConfiguration.h"
#include "ui/framework/UConvertUIPackage.h"
#include "ui/wizard/UWizardDlg.h"
#include "ui/wizard/itemmap/UItemMapDlg.h"
#include "ui/wizard/run/UConvertDlg.h"
#include "ui/wizard/run/USummaryDlg.h"
#include "ui/wizard/wizards/UNTo1Wizard.h"

namespace larkspan {

void TNToNWizard::CreateSourceDialogs() {
  sourceDlg_ = &AddDialog(Registry().NewDialog(Kind().SourceType, "SourceSet"));
  sourceDlg_->BackButton()->hide();
  sourceDlg_->OnNext = [this](TWizardDlg*) { SourceNext(); };
}

void TNToNWizard::CreateItemMapDialog() {
  // Not a role of the registry: every many-to-many kind maps its items here.
  itemMapDlg_ = &AddDialog(std::make_unique<TItemMapDlg>());
  itemMapDlg_->OnNext = [this](TWizardDlg*) { ItemMapNext(); };
}

void TNToNWizard::FillStepNames(TStepNames& steps) {
  // There are five names because this wizard has five pages, with "Map" at index 2.
  steps = {{"Open Source", "Open Source Set"},
           {"Target", "Set Target Set"},
           {"Map", "Map Items"},
           {"Summary", "Summary"},
           {"Convert", "Convert Data"}};
}

void TNToNWizard::BindUIPackages() {
  TConvertUIPackage& root = RootPackage();
  root.SourceAreaUIPackage().BindControls(*sourceDlg_);
  root.DestAreaUIPackage().BindControls(DestDialog());
  root.FieldMapUIPackage().BindControls(DestDialog());
  root.ItemMapUIPackage().BindControls(*itemMapDlg_);
  root.RowsSelectUIPackage().BindControls(SummaryDialog());
  root.MiscUIPackage().BindControls(SummaryDialog());
  // No preview package is bound on this wizard's summary page.
  root.ExecuteUIPackage().BindControls(ConvertDialog());
}

// Runs here touch many tables, so the run page's view button is labelled "View Last".
void TNToNWizard::PrepareUIPackage() { ConvertDialog().ViewButton()->setText("View Last"); }

std::vector<TDataConvertController*> TNToNWizard::PageControllers(const TWizardDlg& page) const {
  // The map page's Next is guarded by the item map controller; every other page falls back to the
  // base mapping.
  if (&page == itemMapDlg_) return {&Configuration().ItemMapController()};
  return TConvertWizard::PageControllers(page);
}

void TNToNWizard::SourceNext() {
  if (!ApplySourceSetPage(*this)) return;
  ShowPage(DestDialog());
}

void TNToNWizard::DestNext() {
  TConvertSessionViewConfiguration& configuration = Configuration();
  // Unlike ShowSummaryAfterDest, this also applies the target set and leads to the map page
  // instead of the summary.
  if (!configuration.DestSetController().Validate() || !configuration.FieldMapController().Validate()) return;
  configuration.FieldMapController().ApplyChanges();
  // The map follows the schema chosen on this page.
  configuration.DestSetController().ApplyChanges();
  ShowPage(*itemMapDlg_);
}

void TNToNWizard::ItemMapNext() {
  if (!Configuration().ItemMapController().Validate()) return;
  // The summary is filled in before it is shown, so it reflects the map that has just been
  // checked.
  SummaryDialog().ShowSummary(Session());
  ShowPage(SummaryDialog());
}

}  // namespace larkspan
