#pragma once

#include <QEventLoop>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ui/main/UWorkbenchRegistry.h"

class QDialog;
class QWidget;

namespace larkspan {

class TConvertDlg;
class TConvertSession;
class TConvertSessionSaveLoadAgent;
class TConvertSessionUIObjectFactory;
class TConvertSessionViewConfiguration;
class TConvertTypeOptions;
class TConvertUIPackage;
class TDataConvertController;
class TSummaryDlg;
class TWizardDlg;

// A conversion set up and run page by page. The wizard owns the page
// dialogs (in page order), the session, the root package and the
// controllers. Exactly one page is visible at a time; the wizard runs its
// own event loop, which ends only when a page is closed (closing any page
// closes them all), so moving between pages never ends it.
class TConvertWizard : public IConversionWizard {
public:
  // (name, description) of each step, in page order.
  using TStepNames = std::vector<std::pair<std::string, std::string>>;

  TConvertWizard(const TConvertSessionUIObjectFactory& registry, const std::string& sessionKind, QWidget* owner);
  ~TConvertWizard() override;
  TConvertWizard(const TConvertWizard&) = delete;
  TConvertWizard& operator=(const TConvertWizard&) = delete;

  // Builds the pages, packages, session and controllers; nothing is shown.
  // Separate from the constructor because it calls the subclass's steps.
  void Create();

  void Execute() override;
  // Loads the file into the session and every page, then shows the summary
  // page. "Can not load session" when the file cannot be loaded.
  void LoadSessionFile(const std::string& fileName) override;

  // The page shown now, or nullptr once the wizard has closed.
  TWizardDlg* CurrentPage() const;
  const std::vector<std::unique_ptr<TWizardDlg>>& Dialogs() const { return dialogs_; }
  TConvertSession& Session() const { return *session_; }
  TConvertSessionViewConfiguration& Configuration() const { return *configuration_; }
  TConvertSessionSaveLoadAgent& SaveLoadAgent() const { return *agent_; }
  const TStepNames& StepNames() const { return stepNames_; }
  TSummaryDlg& SummaryDialog() const { return *summaryDlg_; }
  TConvertDlg& ConvertDialog() const { return *convertDlg_; }
  TWizardDlg& DestDialog() const { return *destDlg_; }

protected:
  virtual void CreateSourceDialogs() = 0;
  virtual void CreateItemMapDialog() = 0;
  virtual void FillStepNames(TStepNames& steps) = 0;
  virtual void BindUIPackages() = 0;
  virtual void PrepareSession() {}
  virtual void PrepareUIPackage() {}
  virtual void DestNext() = 0;
  virtual void ShowLoadedSession();

  // Appends a dialog of the registry's role to the page list; fails with
  // "Cast Error: ..." for a dialog that is not a wizard page.
  TWizardDlg& AddDialog(std::unique_ptr<QDialog> dialog);
  const TConvertSessionUIObjectFactory& Registry() const { return registry_; }
  const TConvertTypeOptions& Kind() const { return *kind_; }
  TConvertUIPackage& RootPackage() const { return *rootPackage_; }

  // Shows `page` in place of the page shown now.
  void ShowPage(TWizardDlg& page);
  // The target page's Next of the one-table kinds: its checks, then the
  // summary page.
  void ShowSummaryAfterDest();
  // Summary -> run page: checks every page first.
  void SummaryNext();
  void ShowPreviousDialog(TWizardDlg* sender);
  bool ValidatePage(TWizardDlg& page);
  // The pages' checks in page order, showing the first page that fails
  // (whose check has shown its message). A loaded session goes to the run
  // page only through these.
  bool ValidatePagesBefore(TWizardDlg& page);
  // The controllers whose checks guard `page`'s Next.
  virtual std::vector<TDataConvertController*> PageControllers(const TWizardDlg& page) const;

private:
  void Convert();
  void CloseAllDialogs(TWizardDlg* sender);
  void RunModal(TWizardDlg& first);
  static void ShowSteps(TWizardDlg& dialog, const TStepNames& steps, int index);

  const TConvertSessionUIObjectFactory& registry_;
  QWidget* owner_;
  // Declared so that they are freed in reverse: the controllers before the
  // session they point into, and the pages (whose controls the controllers
  // and packages point at) last.
  std::unique_ptr<TConvertTypeOptions> kind_;
  std::vector<std::unique_ptr<TWizardDlg>> dialogs_;
  std::unique_ptr<TConvertSession> session_;
  std::unique_ptr<TConvertUIPackage> rootPackage_;
  std::unique_ptr<TConvertSessionViewConfiguration> configuration_;
  std::unique_ptr<TConvertSessionSaveLoadAgent> agent_;
  TStepNames stepNames_;

protected:
  TWizardDlg* destDlg_ = nullptr;
  TSummaryDlg* summaryDlg_ = nullptr;
  TConvertDlg* convertDlg_ = nullptr;

private:
  bool closing_ = false;
  bool loadedUnchecked_ = false;
  QEventLoop loop_;
};

}  // namespace larkspan
