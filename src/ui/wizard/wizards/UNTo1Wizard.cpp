/*
 * Defines the many-to-one wizard and the Next step that it shares with the many-to-many wizard.
 * The first page is the registry's "SourceSet" page, whose Next runs ApplySourceSetPage before the
 * target page is shown. The target page's Next uses the shared summary step, and the four pages
 * are source set, target, summary and run.
 */
#include "ui/wizard/wizards/UNTo1Wizard.h"

#include <QPushButton>

#include "convert/options/USourceSetOptions.h"
#include "convert/session/UConvertSession.h"
#include "convert/session/UConvertTypeOptions.h"
#include "ui/framework/UConvertSessionUIObjectFactory.h"
#include "ui/framework/UConvertSessionViewConfiguration.h"
#include "ui/framework/UConvertUIPackage.h"
#include "ui/wizard/UWizardDlg.h"
#include "ui/wizard/run/UConvertDlg.h"
#include "ui/wizard/run/USummaryDlg.h"

namespace larkspan {

bool ApplySourceSetPage(TConvertWizard& wizard) {
  TSourceSetController& sourceSet = wizard.Configuration().SourceSetController();
  // The set page's only child chooses the tables.
  for (TDataConvertController* choice : sourceSet.SubControllers()) choice->ApplyChanges();
  if (!sourceSet.Validate()) return false;
  // Selecting item 0 makes the first checked table current, and the second ApplyChanges then
  // passes that selection into the set's state for the later pages.
  wizard.Session().SourceSetOptions().SelectItem(0);
  sourceSet.ApplyChanges();
  return true;
}

void TNTo1Wizard::CreateSourceDialogs() {
  sourceDlg_ = &AddDialog(Registry().NewDialog(Kind().SourceType, "SourceSet"));
  sourceDlg_->BackButton()->hide();
  sourceDlg_->OnNext = [this](TWizardDlg*) { SourceNext(); };
}

void TNTo1Wizard::FillStepNames(TStepNames& steps) {
  // The first step's name is "Open Source", unlike the one-to-one wizard's "Source".
  steps = {{"Open Source", "Open Source Set"},
           {"Target", "Set Target"},
           {"Summary", "Summary"},
           {"Convert", "Convert Data"}};
}

void TNTo1Wizard::BindUIPackages() {
  TConvertUIPackage& root = RootPackage();
  root.SourceAreaUIPackage().BindControls(*sourceDlg_);
  root.DestAreaUIPackage().BindControls(DestDialog());
  root.FieldMapUIPackage().BindControls(DestDialog());
  root.MiscUIPackage().BindControls(SummaryDialog());
  root.RowsSelectUIPackage().BindControls(SummaryDialog());
  root.PreviewUIPackage().BindControls(SummaryDialog());
  root.ExecuteUIPackage().BindControls(ConvertDialog());
}

void TNTo1Wizard::SourceNext() {
  if (!ApplySourceSetPage(*this)) return;
  ShowPage(DestDialog());
}

void TNTo1Wizard::DestNext() { ShowSummaryAfterDest(); }

}  // namespace larkspan
