#pragma once

#include "ui/wizard/wizards/UConvertWizard.h"

namespace larkspan {

// Several tables into as many tables: the checked tables of a schema, the
// target schema and import type, the map of each table to its target (or
// one to be created), summary, run.
class TNToNWizard : public TConvertWizard {
public:
  using TConvertWizard::TConvertWizard;

  TWizardDlg& SourceDialog() const { return *sourceDlg_; }
  TWizardDlg& ItemMapDialog() const { return *itemMapDlg_; }

protected:
  void CreateSourceDialogs() override;
  void CreateItemMapDialog() override;
  void FillStepNames(TStepNames& steps) override;
  void BindUIPackages() override;
  void PrepareUIPackage() override;
  void DestNext() override;
  std::vector<TDataConvertController*> PageControllers(const TWizardDlg& page) const override;

private:
  void SourceNext();
  void ItemMapNext();

  TWizardDlg* sourceDlg_ = nullptr;
  TWizardDlg* itemMapDlg_ = nullptr;
};

}  // namespace larkspan
