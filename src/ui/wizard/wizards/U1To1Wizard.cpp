/*
 * Defines the one-to-one wizard's own steps. A single registry "Source" page heads the page list,
 * with Back hidden because no page comes before it. Its Next checks only the source set controller
 * before the target page is shown, and the target page's Next uses the shared summary step. The
 * root package's areas are then bound to the source, target, summary and run pages.
 */
#include "ui/wizard/wizards/U1To1Wizard.h"

#include <QPushButton>

#include "convert/session/UConvertTypeOptions.h"
#include "ui/framework/UConvertSessionUIObjectFactory.h"
#include "ui/framework/UConvertSessionViewConfiguration.h"
#include "ui/framework/UConvertUIPackage.h"
#include "ui/wizard/UWizardDlg.h"
#include "ui/wizard/run/UConvertDlg.h"
#include "ui/wizard/run/USummaryDlg.h"

namespace larkspan {

void T1To1Wizard::CreateSourceDialogs() {
  sourceDlg_ = &AddDialog(Registry().NewDialog(Kind().SourceType, "Source"));
  sourceDlg_->BackButton()->hide();
  sourceDlg_->OnNext = [this](TWizardDlg*) { SourceNext(); };
}

void T1To1Wizard::FillStepNames(TStepNames& steps) {
  // There is one name per page, in the order Create adds the pages; no item map page exists
  // because CreateItemMapDialog is empty here.
  steps = {{"Source", "Open Source"}, {"Target", "Set Target"}, {"Summary", "Summary"}, {"Convert", "Convert Data"}};
}

void T1To1Wizard::BindUIPackages() {
  TConvertUIPackage& root = RootPackage();
  root.SourceAreaUIPackage().BindControls(*sourceDlg_);
  root.DestAreaUIPackage().BindControls(DestDialog());
  root.FieldMapUIPackage().BindControls(DestDialog());
  root.RowsSelectUIPackage().BindControls(SummaryDialog());
  root.MiscUIPackage().BindControls(SummaryDialog());
  root.PreviewUIPackage().BindControls(SummaryDialog());
  root.ExecuteUIPackage().BindControls(ConvertDialog());
}

void T1To1Wizard::SourceNext() {
  // On a failed check the source page stays shown; the controller's Validate is what reports the
  // problem.
  if (!Configuration().SourceSetController().Validate()) return;
  ShowPage(DestDialog());
}

void T1To1Wizard::DestNext() { ShowSummaryAfterDest(); }

}  // namespace larkspan
