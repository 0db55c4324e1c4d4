#pragma once

#include "ui/wizard/wizards/UConvertWizard.h"

namespace larkspan {

// Several similar tables into one table: the checked tables of a schema,
// one target, summary, run.
class TNTo1Wizard : public TConvertWizard {
public:
  using TConvertWizard::TConvertWizard;

  TWizardDlg& SourceDialog() const { return *sourceDlg_; }

protected:
  void CreateSourceDialogs() override;
  void CreateItemMapDialog() override {}
  void FillStepNames(TStepNames& steps) override;
  void BindUIPackages() override;
  void DestNext() override;

private:
  void SourceNext();

  TWizardDlg* sourceDlg_ = nullptr;
};

// The Next of a set source page, shared by the set wizards: the checked
// tables go into the model, the page is checked, and the first checked
// table becomes the current item, which the later pages then show.
bool ApplySourceSetPage(TConvertWizard& wizard);

}  // namespace larkspan
