/*
 * Builds the launch dialog from the Kinds table. Each entry gets one row in the Wizard box and one
 * in the Open Saved Session box, and the same index selects its recent-file list. Every link,
 * image, arrow button and recent-file choice closes the dialog, then either triggers a main window
 * action found by object name or calls the main form's session loader. The check box stores the
 * inverse of its state as the show-at-launch setting.
 */
#include "ui/task/UStartTaskDlg.h"

#include <QAction>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <stdexcept>

#include "core/UAppSettings.h"
#include "ui/main/UMainForm.h"
#include "ui/services/UExceptionGuard.h"
#include "ui/widgets/TClickableLabel.h"
#include "ui/widgets/TRecentFileList.h"

namespace larkspan {

// Each brace holds the TKind fields in declaration order; an entry's position is its row in both
// boxes and its index in recent_.
const std::array<TStartTaskDlg::TKind, 4> TStartTaskDlg::Kinds = {{
    {"Table", "lblWizardTable", "Image7", "lblSessionTable", "Image1", "btnTableSessions", "pmTableSessions",
     "Import From Table", "TableSessions", "actTableToTable", "actTableToTableSession", "TableToTable"},
    {"Query", "lblWizardQuery", "Image8", "lblSessionQuery", "Image2", "btnQuerySessions", "pmQuerySessions",
     "Import From Query", "QuerySessions", "actQueryToTable", "actQueryToTableSession", "QueryToTable"},
    {"All", "lblWizardAllTables", "Image9", "lblSessionAll", "Image3", "btnAllSessions", "pmAllSessions",
     "Import All Tables", "AllSessions", "actTablesToTables", "actTablesToTablesSession", "TableSetToTableSet"},
    {"Similar", "lblWizardSimilar", "Image4", "lblSessionSimilar", "Image5", "btnSimilarSessions",
     "pmSimilarSessions", "Import Similar Tables", "SimilarTablesSessions", "actTablesToTable",
     "actTablesToTableSession", "TableSetToTable"},
}};

namespace {

// The palette's link colour and an underline make the label read as a hyperlink.
ui::TClickableLabel* Link(const char* name, const QString& text, QWidget* parent) {
  auto* label = new ui::TClickableLabel(text, parent);
  label->setObjectName(name);
  label->setCursor(Qt::PointingHandCursor);
  label->setStyleSheet("color: palette(link); text-decoration: underline;");
  return label;
}

// The parent is dereferenced for its style, so it must not be null; the icon is drawn at 24 by 24
// pixels.
ui::TClickableLabel* Image(const char* name, QStyle::StandardPixmap pixmap, QWidget* parent) {
  auto* label = new ui::TClickableLabel(parent);
  label->setObjectName(name);
  label->setCursor(Qt::PointingHandCursor);
  label->setPixmap(parent->style()->standardIcon(pixmap).pixmap(24, 24));
  return label;
}

}  // namespace

TStartTaskDlg::TStartTaskDlg(QWidget* parent) : QDialog(parent) {
  setObjectName("StartTaskDlg");
  setWindowTitle(Caption);
  auto* wizardBox = new QGroupBox("Wizard", this);
  wizardBox->setObjectName("grpWizard");
  auto* sessionBox = new QGroupBox("Open Saved Session", this);
  sessionBox->setObjectName("grpSession");
  auto* wizards = new QGridLayout(wizardBox);
  auto* sessions = new QGridLayout(sessionBox);
  for (std::size_t i = 0; i < Kinds.size(); ++i) {
    // recent_ for a row must be set before AddKindRows, which reads it.
    recent_[i] = new ui::TRecentFileList(Kinds[i].MruSubKey, this);
    AddKindRows(*wizards, *sessions, static_cast<int>(i), Kinds[i]);
  }
  chkNotShow_ = new QCheckBox("Do not show on start", this);
  chkNotShow_->setObjectName("chkNotShow");
  // The box shows the inverse of the setting. Only user clicks write it back, again inverted,
  // because setChecked emits no clicked.
  chkNotShow_->setChecked(!TAppSettings::ShowLaunch());
  connect(chkNotShow_, &QCheckBox::clicked, this,
          Guarded([this](bool checked) { TAppSettings::SetShowLaunch(!checked); }));
  btnClose_ = new QPushButton("Close", this);
  btnClose_->setObjectName("btnClose");
  connect(btnClose_, &QPushButton::clicked, this, &QDialog::reject);

  auto* boxes = new QHBoxLayout;
  boxes->addWidget(wizardBox);
  boxes->addWidget(sessionBox);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(chkNotShow_);
  bottom->addStretch(1);
  bottom->addWidget(btnClose_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(boxes);
  layout->addLayout(bottom);
}

TStartTaskDlg::~TStartTaskDlg() = default;

void TStartTaskDlg::AddKindRows(QGridLayout& wizards, QGridLayout& sessions, int row, const TKind& kind) {
  // The layouts were built on their group boxes, so parentWidget returns the boxes, which become
  // the new widgets' parents.
  QWidget* wizardBox = wizards.parentWidget();
  QWidget* sessionBox = sessions.parentWidget();
  auto* wizardImage = Image(kind.WizardImage, QStyle::SP_FileDialogNewFolder, wizardBox);
  auto* wizardLink = Link(kind.WizardLabel, kind.Caption, wizardBox);
  // kind is captured by reference, so it must outlive the dialog; the constructor passes entries
  // of the static Kinds.
  const auto runWizard = Guarded([this, &kind] { RunWizard(kind); });
  connect(wizardImage, &ui::TClickableLabel::clicked, this, runWizard);
  connect(wizardLink, &ui::TClickableLabel::clicked, this, runWizard);
  wizards.addWidget(wizardImage, row, 0);
  wizards.addWidget(wizardLink, row, 1);

  auto* sessionImage = Image(kind.SessionImage, QStyle::SP_DialogOpenButton, sessionBox);
  auto* sessionLink = Link(kind.SessionLabel, kind.Caption, sessionBox);
  auto* arrow = new QToolButton(sessionBox);
  arrow->setObjectName(kind.SessionsButton);
  arrow->setText("...");
  auto* menu = new QMenu(arrow);
  menu->setObjectName(kind.SessionsMenu);
  ui::TRecentFileList* recent = recent_[static_cast<std::size_t>(row)];
  // The menu is filled once here, and whether it is empty then decides below how the arrow behaves
  // for the dialog's whole life.
  recent->FillMenu(menu);
  connect(recent, &ui::TRecentFileList::fileChosen, this,
          Guarded([this, &kind](const QString& file) { LoadRecentFile(kind, file.toStdString()); }));
  const auto openSession = Guarded([this, &kind] { OpenSession(kind); });
  connect(sessionImage, &ui::TClickableLabel::clicked, this, openSession);
  connect(sessionLink, &ui::TClickableLabel::clicked, this, openSession);
  // With recent files the arrow drops them down; without, it opens a file.
  if (menu->isEmpty()) {
    connect(arrow, &QToolButton::clicked, this, openSession);
  } else {
    arrow->setMenu(menu);
    arrow->setPopupMode(QToolButton::InstantPopup);
  }
  sessions.addWidget(sessionImage, row, 0);
  sessions.addWidget(sessionLink, row, 1);
  sessions.addWidget(arrow, row, 2);
}

// Searches every descendant by object name, since the menu is a child of its arrow button; null
// when no such menu exists.
QMenu* TStartTaskDlg::RecentMenu(const TKind& kind) const { return findChild<QMenu*>(kind.SessionsMenu); }

void TStartTaskDlg::RunMainAction(const char* name) {
  QWidget* owner = parentWidget();
  // Without a parent, or when the parent has no action of that name, logic_error is raised before
  // the dialog closes.
  QAction* action = owner ? owner->findChild<QAction*>(name) : nullptr;
  if (!action) throw std::logic_error(std::string("The start-task dialog has no main window command ") + name);
  // Closed first: the command shows its own modal window.
  accept();
  action->trigger();
}

void TStartTaskDlg::RunWizard(const TKind& kind) { RunMainAction(kind.WizardAction); }

void TStartTaskDlg::OpenSession(const TKind& kind) { RunMainAction(kind.SessionAction); }

void TStartTaskDlg::LoadRecentFile(const TKind& kind, const std::string& fileName) {
  // The parent must be a TMainForm; otherwise logic_error is raised and the dialog stays open.
  auto* mainForm = qobject_cast<TMainForm*>(parentWidget());
  if (!mainForm) throw std::logic_error("The start-task dialog has no main window");
  // Closed before the session loads, so nothing the load shows sits behind this dialog.
  accept();
  mainForm->LoadSessionFile(kind.SessionKind, fileName);
}

}  // namespace larkspan
