/*
 * Runs a conversion that the user sets up page by page. Create builds the pages in a fixed order:
 * the subclass's source pages, the target page, an optional item map page, summary and run. It
 * then wires each page's Next, Back and close callbacks, builds the root package, session, view
 * configuration and save/load agent, and labels every page with the step list. Moving between
 * pages only shows and hides dialogs, and PageControllers decides which checks guard each page.
 * Execute or LoadSessionFile enters a private event loop, which only CloseAllDialogs ends.
 */
#include "ui/wizard/wizards/UConvertWizard.h"

#include <QDialog>
#include <QPushButton>
#include <QStringList>
#include <stdexcept>

#include "convert/session/UConvertSession.h"
#include "convert/session/UConvertSessionObjectFactory.h"
#include "convert/session/UConvertTypeOptions.h"
#include "log/ULog.h"
#include "ui/framework/UConvertSessionUIObjectFactory.h"
#include "ui/framework/UConvertSessionViewConfiguration.h"
#include "ui/framework/UConvertUIPackage.h"
#include "ui/session/UConvertSessionSaveLoadAgent.h"
#include "ui/session/USessionManager.h"
#include "ui/widgets/TWizardStepList.h"
#include "ui/wizard/UWizardDlg.h"
#include "ui/wizard/run/UConvertDlg.h"
#include "ui/wizard/run/USummaryDlg.h"

namespace larkspan {

TConvertWizard::TConvertWizard(const TConvertSessionUIObjectFactory& registry, const std::string& sessionKind,
                               QWidget* owner)
    : registry_(registry), owner_(owner), kind_(TConvertTypeOptions::CreateByConvertType(sessionKind)) {}

TConvertWizard::~TConvertWizard() = default;

TWizardDlg& TConvertWizard::AddDialog(std::unique_ptr<QDialog> dialog) {
  // qobject_cast yields null for a dialog that is not a TWizardDlg; the unique_ptr still owns that
  // dialog, so it is freed as the exception leaves.
  auto* page = qobject_cast<TWizardDlg*>(dialog.get());
  if (!page) {
    throw std::runtime_error("Cast Error: QDialog to TWizardDlg, Real type: " +
                             std::string(dialog->metaObject()->className()));
  }
  // Ownership passes to dialogs_ only after the cast has succeeded; `page` points to the same
  // object.
  dialog.release();
  // The window flags are passed again with Qt::Dialog added, so the page stays a separate dialog
  // window over the owner rather than becoming a child widget inside it.
  if (owner_) page->setParent(owner_, page->windowFlags() | Qt::Dialog);
  // Every page blocks the main window, like the one modal page it stands for.
  page->setWindowModality(Qt::ApplicationModal);
  dialogs_.emplace_back(page);
  return *page;
}

void TConvertWizard::Create() {
  const TConvertTypeOptions& kind = *kind_;
  CreateSourceDialogs();
  // Many-to-many kinds take the registry's "DestSet" role and all others take "Dest"; summary is a
  // target-side page, while the run page comes from the source type.
  destDlg_ = &AddDialog(registry_.NewDialog(kind.DestType, kind.IsNToN() ? "DestSet" : "Dest"));
  CreateItemMapDialog();
  TWizardDlg& summary = AddDialog(registry_.NewDialog(kind.DestType, "Summary"));
  summaryDlg_ = qobject_cast<TSummaryDlg*>(&summary);
  TWizardDlg& convert = AddDialog(registry_.NewDialog(kind.SourceType, "Convert"));
  convertDlg_ = qobject_cast<TConvertDlg*>(&convert);
  // Both casts are checked together after all the pages have been added.
  if (!summaryDlg_ || !convertDlg_) throw std::runtime_error("Cast Error: the summary or run page is of another class");

  // The callbacks are wired only after every page exists, so the loop also covers the item map and
  // run pages.
  destDlg_->OnNext = [this](TWizardDlg*) { DestNext(); };
  summary.OnNext = [this](TWizardDlg*) { SummaryNext(); };
  for (const auto& dialog : dialogs_) {
    dialog->OnBack = [this](TWizardDlg* sender) { ShowPreviousDialog(sender); };
    dialog->OnWizardClose = [this](TWizardDlg* sender) { CloseAllDialogs(sender); };
  }
  convertDlg_->OnStop = [this](TConvertDlg*) { configuration_->Stop(); };
  convertDlg_->OnSaveSession = [this](TConvertDlg*) { agent_->SaveSession(); };
  convertDlg_->OnCloseQuery = [this](TConvertDlg*) { return agent_->QueryClose(); };
  convertDlg_->OnView = [this](TConvertDlg*) { configuration_->ViewResult(); };

  // Order matters here: BindUIPackages needs the package and the pages, the view configuration
  // takes the session and the package, and the agent takes the configuration's form mapper.
  rootPackage_ = registry_.NewConvertUIPackage(kind);
  BindUIPackages();
  PrepareUIPackage();
  session_ = registry_.Registry().NewSession(kind.Clone());
  PrepareSession();
  configuration_ = registry_.NewViewConfiguration(*session_, *rootPackage_);
  agent_ = std::make_unique<TConvertSessionSaveLoadAgent>(*session_, configuration_->FormMapper(),
                                                          TSessionManager::Application());

  FillStepNames(stepNames_);
  // Page i highlights step i; for example, the one-to-one wizard's third page (index 2) is titled
  // "Summary".
  for (size_t i = 0; i < dialogs_.size(); ++i) ShowSteps(*dialogs_[i], stepNames_, static_cast<int>(i));
}

void TConvertWizard::ShowSteps(TWizardDlg& dialog, const TStepNames& steps, int index) {
  ui::TWizardStepList& list = *dialog.StepList();
  list.ClearSteps();
  for (const auto& [name, description] : steps) {
    // A description containing newlines becomes several lines under its step.
    list.AddStep(QString::fromStdString(name), QString::fromStdString(description).split('\n'));
  }
  list.SetItemIndex(index);
  // A page past the last named step keeps its title; only the list's index is set.
  if (index >= 0 && static_cast<size_t>(index) < steps.size()) {
    dialog.setWindowTitle(QString::fromStdString(steps[static_cast<size_t>(index)].first));
  }
}

TWizardDlg* TConvertWizard::CurrentPage() const {
  for (const auto& dialog : dialogs_) {
    // Only one page is meant to be visible, so the first visible one in page order is the current
    // page.
    if (dialog->isVisible()) return dialog.get();
  }
  return nullptr;
}

void TConvertWizard::ShowPage(TWizardDlg& page) {
  TWizardDlg* current = CurrentPage();
  // The new page is shown and activated before the old one is hidden, so there is never a moment
  // with no page visible.
  if (current == &page) return;
  page.show();
  page.raise();
  page.activateWindow();
  if (current) current->hide();
}

void TConvertWizard::RunModal(TWizardDlg& first) {
  ShowPage(first);
  // exec blocks until CloseAllDialogs calls quit; page changes only show and hide dialogs, so they
  // never end it.
  loop_.exec();
}

void TConvertWizard::Execute() { RunModal(*dialogs_.front()); }

void TConvertWizard::LoadSessionFile(const std::string& fileName) {
  TLog::GetGlobalLogger().Debug("Load session file: " + fileName);
  agent_->LoadSession(fileName);
  // The flag makes the summary's Next run every page's checks, because none of these pages were
  // passed with Next.
  loadedUnchecked_ = true;
  ShowLoadedSession();
}

void TConvertWizard::ShowLoadedSession() {
  summaryDlg_->ShowSummary(*session_);
  RunModal(*summaryDlg_);
}

void TConvertWizard::ShowPreviousDialog(TWizardDlg* sender) {
  // The search starts at 1 because the first page has nothing before it; a sender not in the list
  // does nothing.
  for (size_t i = 1; i < dialogs_.size(); ++i) {
    if (dialogs_[i].get() == sender) {
      ShowPage(*dialogs_[i - 1]);
      return;
    }
  }
}

std::vector<TDataConvertController*> TConvertWizard::PageControllers(const TWizardDlg& page) const {
  TConvertSessionViewConfiguration& c = *configuration_;
  // Subclasses add their source page first, so the front page is the source page; pages with no
  // entry, such as the run page, have no checks.
  if (&page == dialogs_.front().get()) return {&c.SourceSetController()};
  if (&page == destDlg_) return {&c.DestSetController(), &c.FieldMapController()};
  if (&page == summaryDlg_) return {&c.RowsSelectController(), &c.MiscController()};
  return {};
}

bool TConvertWizard::ValidatePage(TWizardDlg& page) {
  for (TDataConvertController* controller : PageControllers(page)) {
    if (!controller->Validate()) return false;
  }
  return true;
}

bool TConvertWizard::ValidatePagesBefore(TWizardDlg& page) {
  TWizardDlg* shown = CurrentPage();
  for (const auto& dialog : dialogs_) {
    if (dialog.get() == &page) break;
    // Pages without checks are not shown while checking.
    if (PageControllers(*dialog).empty()) continue;
    // Each page is shown before its check, so that the check's message and
    // focus land on the page the user has to correct.
    ShowPage(*dialog);
    if (!ValidatePage(*dialog)) return false;
  }
  // On success the page shown before comes back; on failure the failing page stays shown.
  if (shown) ShowPage(*shown);
  return true;
}

void TConvertWizard::ShowSummaryAfterDest() {
  TConvertSessionViewConfiguration& configuration = *configuration_;
  // The checks stop at the first failure, so the field map is not checked when the target fails,
  // and changes are applied only after both pass.
  if (!configuration.DestSetController().Validate() || !configuration.FieldMapController().Validate()) return;
  configuration.FieldMapController().ApplyChanges();
  summaryDlg_->ShowSummary(*session_);
  ShowPage(*summaryDlg_);
}

void TConvertWizard::SummaryNext() {
  // Pages passed with Next have been checked; a loaded session's have not.
  const bool valid = loadedUnchecked_ ? ValidatePagesBefore(*convertDlg_) : ValidatePage(*summaryDlg_);
  if (!valid) return;
  // The flag is cleared only after a full pass, so a failed attempt repeats the full check next
  // time.
  loadedUnchecked_ = false;
  ShowPage(*convertDlg_);
  Convert();
}

void TConvertWizard::Convert() {
  // The options are saved before the run, so the session reflects what was run.
  configuration_->SaveSessionOptions();
  convertDlg_->BeginConvert();
  try {
    configuration_->Run();
  } catch (...) {
    convertDlg_->EndConvert();
    configuration_->ItemMapController().AfterRun();
    throw;
  }
  convertDlg_->EndConvert();
  configuration_->ItemMapController().AfterRun();
}

void TConvertWizard::CloseAllDialogs(TWizardDlg* sender) {
  // If closing a page calls back into this method, the nested call returns at once.
  if (closing_) return;
  closing_ = true;
  for (const auto& dialog : dialogs_) {
    // The sender is skipped because it is already closing.
    if (dialog.get() != sender) dialog->close();
  }
  closing_ = false;
  // This ends the exec started in RunModal.
  loop_.quit();
}

}  // namespace larkspan
