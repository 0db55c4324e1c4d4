#pragma once

#include "ui/wizard/wizards/UConvertWizard.h"

namespace larkspan {

// One source table or query into one table: source, target, summary, run.
class T1To1Wizard : public TConvertWizard {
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

}  // namespace larkspan
