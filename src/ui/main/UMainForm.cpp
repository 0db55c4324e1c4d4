/*
 * Builds the workbench main window: a pair of tabs on the left with each side's object tree, a tab
 * strip over an MDI area, and menus and a toolbar that share one table of named actions. Actions
 * are created first and looked up by name afterwards, so the panel, menus and toolbar are built
 * after CreateActions. Logging on goes through ILogonDialog, and commands are enabled only once
 * both sides held by TDBGlobalStore are connected. Logging off first closes every child window
 * through the form manager. Wizards, SQL windows and several dialogs are created by registered
 * class name, and a wizard's commands stay off when its class is absent.
 */
#include "ui/main/UMainForm.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <stdexcept>

#include "core/UAppSettings.h"
#include "core/UAppUtils.h"
#include "db/UDBGlobalStore.h"
#include "db/UDBObjectFactory.h"
#include "ui/browser/UDBInfoDlg.h"
#include "ui/browser/UDBObjectView.h"
#include "ui/browser/UTextViewerForm.h"
#include "ui/browser/UViewDataForm.h"
#include "ui/framework/UFormClassRegistry.h"
#include "ui/main/UDBConvertFormManager.h"
#include "ui/main/ULogonDialog.h"
#include "ui/main/UMDIPager.h"
#include "ui/main/UMainFormSettings.h"
#include "ui/main/UWorkbenchRegistry.h"
#include "ui/services/UExceptionGuard.h"
#include "ui/services/UUIServices.h"

namespace larkspan {
namespace {

// The conversion commands: the wizard class each runs and its session kind.
struct TWizardCommand {
  // Each row gives the run action and the session action with their captions, plus the wizard
  // class and session kind both pass on, and the file filter and default extension used when
  // opening a session.
  const char* Action;
  const char* Caption;
  const char* SessionAction;
  const char* SessionCaption;
  const char* WizardClass;
  const char* SessionKind;
  const char* DefaultExt;
  const char* Filter;
};

// Two rows share one wizard class and differ only in session kind, so the kind is what tells the
// wizard which conversion to run.
constexpr TWizardCommand kWizardCommands[] = {
    {"actTableToTable", "Table To Table", "actTableToTableSession", "Table To Table Session",
     "U1To1Wizard.T1To1Wizard", "TableToTable", "uld", "Import Table Session File (*.uld)|*.uld"},
    {"actQueryToTable", "Query To Table", "actQueryToTableSession", "Query To Table Session",
     "U1To1Wizard.T1To1Wizard", "QueryToTable", "ulq", "Import Qeury Session File (*.ulq)|*.ulq"},
    {"actTablesToTables", "Tables To Tables", "actTablesToTablesSession", "Tables To Tables Session",
     "UNToNWizard.TNToNWizard", "TableSetToTableSet", "ula", "Import All Tables Session File (*.ula)|*.ula"},
    {"actTablesToTable", "Similar Tables To 1 Table", "actTablesToTableSession", "Similar Tables To 1 Table Session",
     "UNTo1Wizard.TNTo1Wizard", "TableSetToTable", "uls", "Import Similar Tables Session File (*.uls)|*.uls"},
};

constexpr const char* kSqlFilter = "Sql File (*.sql)|*.sql";
// Windows of other parts of the workbench, found by name.
constexpr const char* kStartTaskDlg = "UStartTaskDlg.TStartTaskDlg";
constexpr const char* kTaskListForm = "UTaskListForm.TTaskListForm";
constexpr const char* kBatchFileCreateDlg = "UBatchFileCreateDlg.TBatchFileCreateDlg";

void ShowRegisteredDialog(const char* className, QWidget* owner) {
  const auto dialog = TFormClassRegistry::Create(className);
  // The Qt::Dialog flag keeps the owned dialog a separate window while it runs modally.
  dialog->setParent(owner, dialog->windowFlags() | Qt::Dialog);
  dialog->exec();
}

// A missing side counts as not connected.
bool Connected(TDBObjectFactory* side) { return side && side->GetConnection().Connected(); }

}  // namespace

TMainForm::TMainForm(QWidget* parent)
    : QMainWindow(parent), logonDialog_(std::make_unique<TRegisteredLogonDialog>()) {
  setObjectName("MainForm");
  setWindowTitle(Caption);
  // Order matters: the actions must exist before the side popups, menus and toolbar look them up
  // by name. pgDBs_ must exist before CreateChildArea places it.
  CreateActions();
  CreateLeftPanel();
  CreateChildArea();
  CreateMenus();
  CreateToolBar();
  // Created after CreateChildArea, which makes the MDI area and tab bar the pager ties together.
  pager_ = new TMDIPager(*mdiArea_, *pgcChild_, this);
  formManager_ = std::make_unique<TDBConvertFormManager>(*pager_);
  // The views take the trees, labels, combo boxes and popups made in CreateLeftPanel.
  sourceView_ = new TDBObjectView("Source", *tvSourceDB_, *lblSourceSchema_, *cbbSourceSchema_, *pmSourceDBTree_, this);
  targetView_ = new TDBObjectView("Target", *tvTargetDB_, *lblTargetSchema_, *cbbTargetSchema_, *pmTargetDBTree_, this);
  connect(sourceView_, &TDBObjectView::viewTableData, this, Guarded([this] { ViewTableData(true); }));
  connect(targetView_, &TDBObjectView::viewTableData, this, Guarded([this] { ViewTableData(false); }));
  // Needs the toolbar buttons and the Open Session menu, so it runs after CreateMenus and
  // CreateToolBar.
  SetLoggedOnState(false);
  resize(1100, 700);
  // The window is centred on the primary screen's available area when there is one.
  if (auto* screen = QApplication::primaryScreen()) move(screen->availableGeometry().center() - rect().center());
}

TMainForm::~TMainForm() = default;

void TMainForm::SetLogonDialog(std::unique_ptr<ILogonDialog> dialog) { logonDialog_ = std::move(dialog); }

QAction* TMainForm::NewAction(const char* name, const char* caption, std::function<void()> run) {
  auto* action = new QAction(caption, this);
  action->setObjectName(name);
  // Every command runs inside Guarded, with its callable moved into the wrapper.
  connect(action, &QAction::triggered, this, Guarded([run = std::move(run)] { run(); }));
  // The map is keyed by object name; every name that Action is given later must be created here.
  actions_[name] = action;
  return action;
}

QAction* TMainForm::Action(const QString& name) const {
  const auto it = actions_.find(name);
  // Unknown names give nullptr, and the callers in this file use the result without checking it.
  return it == actions_.end() ? nullptr : it->second;
}

void TMainForm::CreateActions() {
  NewAction("actLogon", "Logon", [this] { Logon(); });
  NewAction("actLogoff", "Logoff", [this] { Logoff(); });
  for (const TWizardCommand& command : kWizardCommands) {
    // The command is captured by copy, so the lambda keeps its own class and kind strings.
    NewAction(command.Action, command.Caption, [this, command] { RunWizard(command.WizardClass, command.SessionKind); });
    NewAction(command.SessionAction, command.SessionCaption, [this, command] {
      OpenSession(command.WizardClass, command.SessionKind, command.DefaultExt, command.Filter);
    });
  }
  NewAction("actQuerySource", "Source DB Sql Query", [this] { NewSqlForm(true); });
  NewAction("actQueryTarget", "Target DB Sql Query", [this] { NewSqlForm(false); });
  NewAction("actOpenSourceSql", "Open Source Sql File", [this] { OpenSqlFile(true); });
  NewAction("actOpenTargetSql", "Open Target Sql File", [this] { OpenSqlFile(false); });
  NewAction("actSourceViewTableData", "View Table Data", [this] { ViewTableData(true); });
  NewAction("actTargetViewTableData", "View Table Data", [this] { ViewTableData(false); });
  NewAction("actCreateBatchFile", "Create Batch File", [this] { ShowRegisteredDialog(kBatchFileCreateDlg, this); });
  NewAction("actExit", "Exit", [this] { close(); });
  NewAction("DatabaseInformation1", "Database Information", [this] { ShowDatabaseInformation(); });
  NewAction("ScheduledTasks1", "Scheduled Tasks", [this] { ShowRegisteredDialog(kTaskListForm, this); });
  NewAction("Content1", "Content", [] {
    // Help is opened from help/index.html under the executable's directory.
    QDesktopServices::openUrl(QUrl::fromLocalFile(QCoreApplication::applicationDirPath() + "/help/index.html"));
  });
  NewAction("ShowLog1", "Show Log", [this] { ShowLog(); });
  NewAction("OpenExceptionFile1", "Open Exception File", [] {
    // The exception log file name is derived from the executable's file name.
    const std::string program = QFileInfo(QCoreApplication::applicationFilePath()).fileName().toStdString();
    QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(GetExceptionLogFileName(program))));
  });
  NewAction("Home1", "Homepage", [] { QDesktopServices::openUrl(QUrl(kHomePage)); });
  NewAction("SupportEmail1", "Support Email",
            [] { QDesktopServices::openUrl(QUrl(QString("mailto:") + kSupportEmail)); });
  NewAction("mniCheckUpdate1", "Check Update", [] { QDesktopServices::openUrl(QUrl(kHomePage)); });
  NewAction("About1", "About Larkspan", [this] {
    QMessageBox::about(this, "About Larkspan",
                       "Larkspan copies data from SQL Server into MySQL.\n" + QString(kHomePage));
  });
}

void TMainForm::CreateMenus() {
  QMenu* file = menuBar()->addMenu("File");
  file->setObjectName("mniFile");
  for (const TWizardCommand& command : kWizardCommands) file->addAction(Action(command.Action));
  for (const char* name : {"actQuerySource", "actQueryTarget", "actOpenSourceSql", "actOpenTargetSql"})
    file->addAction(Action(name));
  mniOpenSession_ = file->addMenu("Open Session");
  mniOpenSession_->setObjectName("mniOpenSession");
  for (const TWizardCommand& command : kWizardCommands) mniOpenSession_->addAction(Action(command.SessionAction));
  file->addSeparator();
  file->addAction(Action("actExit"));

  QMenu* database = menuBar()->addMenu("Database");
  database->setObjectName("mniDatabase");
  for (const char* name : {"actLogon", "actLogoff", "DatabaseInformation1"}) database->addAction(Action(name));

  QMenu* tools = menuBar()->addMenu("Tools");
  tools->setObjectName("mniTools");
  tools->addAction(Action("actCreateBatchFile"));
  tools->addAction(Action("ScheduledTasks1"));

  QMenu* window = menuBar()->addMenu("Window");
  window->setObjectName("Window1");
  // Window menu commands are connected directly: they are not in the action table and not wrapped
  // in Guarded.
  const auto addWindowAction = [&](const char* caption, std::function<void()> run) {
    connect(window->addAction(caption), &QAction::triggered, this, std::move(run));
  };
  addWindowAction("&Arrange", [this] { mdiArea_->tileSubWindows(); });
  addWindowAction("&Cascade", [this] { mdiArea_->cascadeSubWindows(); });
  addWindowAction("C&lose", [this] { mdiArea_->closeActiveSubWindow(); });
  addWindowAction("&Minimize All", [this] {
    for (QMdiSubWindow* child : mdiArea_->subWindowList()) child->showMinimized();
  });
  addWindowAction("Tile &Horizontally", [this] { mdiArea_->tileSubWindows(); });
  addWindowAction("&Tile Vertically", [this] { mdiArea_->tileSubWindows(); });

  QMenu* help = menuBar()->addMenu("Help");
  help->setObjectName("Help1");
  help->addAction(Action("Content1"));
  help->addSeparator();
  help->addAction(Action("ShowLog1"));
  help->addAction(Action("OpenExceptionFile1"));
  help->addSeparator();
  help->addAction(Action("Home1"));
  help->addAction(Action("SupportEmail1"));
  help->addSeparator();
  help->addAction(Action("mniCheckUpdate1"));
  help->addAction(Action("About1"));
}

void TMainForm::CreateToolBar() {
  QToolBar* tlbMain = addToolBar("Main");
  tlbMain->setObjectName("tlbMain");
  tlbMain->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  tlbMain->addAction(Action("actLogon"));
  // widgetForAction gives the button the toolbar made for the action, so it can carry its own
  // object name.
  tlbMain->widgetForAction(Action("actLogon"))->setObjectName("btnLogon");
  tlbMain->addAction(Action("actLogoff"));
  tlbMain->widgetForAction(Action("actLogoff"))->setObjectName("btnLogoff");
  tlbMain->addSeparator();

  pmExport_ = new QMenu(this);
  pmExport_->setObjectName("pmExport");
  pmQuery_ = new QMenu(this);
  pmQuery_->setObjectName("pmQuery");
  pmSession_ = new QMenu(this);
  pmSession_->setObjectName("pmSession");
  for (const TWizardCommand& command : kWizardCommands) {
    pmExport_->addAction(Action(command.Action));
    pmSession_->addAction(Action(command.SessionAction));
  }
  pmQuery_->addAction(Action("actQuerySource"));
  pmQuery_->addAction(Action("actQueryTarget"));

  const auto addButton = [&](const char* name, const char* caption, const char* hint, QMenu* menu) {
    auto* button = new QToolButton(tlbMain);
    button->setObjectName(name);
    button->setText(caption);
    button->setToolTip(hint);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Buttons with a menu open it on any click; the task button has none and gets a clicked
    // handler instead.
    if (menu) {
      button->setMenu(menu);
      button->setPopupMode(QToolButton::InstantPopup);
    }
    tlbMain->addWidget(button);
    return button;
  };
  btnExport_ = addButton("btnExport", "Import", "Import", pmExport_);
  btnQuery_ = addButton("btnQuery", "Sql Query", "Sql Query", pmQuery_);
  btnSession_ = addButton("btnSession", "Open Session", "Open Session File", pmSession_);
  btnTaskList_ = addButton("btnTaskList", "Select Task", "Select Task", nullptr);
  connect(btnTaskList_, &QToolButton::clicked, this, Guarded([this] { ShowRegisteredDialog(kStartTaskDlg, this); }));
}

QWidget* TMainForm::CreateSidePage(const char* side, QTreeWidget*& tree, QLabel*& label, QComboBox*& schemas,
                                   QMenu*& popup) {
  // The side's name builds the object names; for example, "Source" gives "tsSourceDB",
  // "cbbSourceSchema" and "tvSourceDB".
  const QString name(side);
  auto* page = new QWidget;
  page->setObjectName("ts" + name + "DB");
  auto* schemaPanel = new QWidget(page);
  schemaPanel->setObjectName("pnl" + name + "Schema");
  label = new QLabel("Schema", schemaPanel);
  label->setObjectName("lbl" + name + "Schema");
  schemas = new QComboBox(schemaPanel);
  schemas->setObjectName("cbb" + name + "Schema");
  // The schema box starts disabled; enabling it is left to the object view.
  schemas->setEnabled(false);
  auto* schemaLayout = new QHBoxLayout(schemaPanel);
  schemaLayout->setContentsMargins(4, 4, 4, 4);
  schemaLayout->addWidget(label);
  schemaLayout->addWidget(schemas, 1);
  tree = new QTreeWidget(page);
  tree->setObjectName("tv" + name + "DB");
  popup = new QMenu(tree);
  popup->setObjectName("pm" + name + "DBTree");
  // The tree's popup offers the wizard run commands, the same actions the File menu uses.
  for (const TWizardCommand& command : kWizardCommands) popup->addAction(Action(command.Action));
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(schemaPanel);
  layout->addWidget(tree, 1);
  return page;
}

void TMainForm::CreateLeftPanel() {
  pgDBs_ = new QTabWidget;
  pgDBs_->setObjectName("pgDBs");
  tsSourceDB_ = CreateSidePage("Source", tvSourceDB_, lblSourceSchema_, cbbSourceSchema_, pmSourceDBTree_);
  tsTargetDB_ = CreateSidePage("Target", tvTargetDB_, lblTargetSchema_, cbbTargetSchema_, pmTargetDBTree_);
  pgDBs_->addTab(tsSourceDB_, "Source DB");
  pgDBs_->addTab(tsTargetDB_, "Target DB");
}

void TMainForm::CreateChildArea() {
  auto* pnlBg = new QWidget;
  pnlBg->setObjectName("pnlBg");
  auto* left = new QVBoxLayout(pnlBg);
  left->setContentsMargins(0, 0, 0, 0);
  left->addWidget(pgDBs_);

  auto* right = new QWidget;
  pgcChild_ = new QTabBar(right);
  pgcChild_->setObjectName("pgcChild");
  pgcChild_->setExpanding(false);
  mdiArea_ = new QMdiArea(right);
  mdiArea_->setObjectName("mdiClient");
  auto* rightLayout = new QVBoxLayout(right);
  rightLayout->setContentsMargins(0, 0, 0, 0);
  rightLayout->setSpacing(0);
  rightLayout->addWidget(pgcChild_);
  rightLayout->addWidget(mdiArea_, 1);

  // The splitter keeps the child area as wide as the form minus the panel.
  auto* splitter = new QSplitter(this);
  splitter->addWidget(pnlBg);
  splitter->addWidget(right);
  // Only the child area grows when the form is resized. The initial 260 and 840 add up to the
  // form's 1100 width.
  splitter->setStretchFactor(0, 0);
  splitter->setStretchFactor(1, 1);
  splitter->setSizes({260, 840});
  setCentralWidget(splitter);
}

TDBObjectFactory* TMainForm::Side(bool source) const {
  // May return nullptr before logon. Connected tolerates that, but Prefix and most commands
  // dereference the result.
  return source ? TDBGlobalStore::SourceDBObjectFactory() : TDBGlobalStore::TargetDBObjectFactory();
}

std::string TMainForm::Prefix(bool source) const {
  return TDBConvertFormManager::Prefix(source ? "Source" : "Target", *Side(source));
}

bool TMainForm::LoggedOn() const { return Connected(Side(true)) && Connected(Side(false)); }

void TMainForm::SetLoggedOnState(bool loggedOn) {
  Action("actLogon")->setEnabled(!loggedOn);
  for (const char* name : {"actLogoff", "actQuerySource", "actQueryTarget", "actOpenSourceSql", "actOpenTargetSql",
                           "actCreateBatchFile", "actSourceViewTableData", "actTargetViewTableData",
                           "DatabaseInformation1", "ScheduledTasks1"})
    Action(name)->setEnabled(loggedOn);
  // A wizard's commands stay off until its class is there to run.
  for (const TWizardCommand& command : kWizardCommands) {
    // A wizard's run and session commands require both logon and a registered wizard class.
    const bool available = loggedOn && TWizardRegistry::IsRegistered(command.WizardClass);
    Action(command.Action)->setEnabled(available);
    Action(command.SessionAction)->setEnabled(available);
  }
  // The toolbar buttons follow the logon state alone, including Import and Open Session, whose
  // wizard actions may still be off.
  for (QWidget* widget : std::initializer_list<QWidget*>{btnExport_, btnSession_, btnTaskList_, btnQuery_})
    widget->setEnabled(loggedOn);
  mniOpenSession_->setEnabled(loggedOn);
}

void TMainForm::UpdateCaption() {
  TDBDictionary& source = Side(true)->GetDBDictionary();
  TDBDictionary& target = Side(false)->GetDBDictionary();
  // The caption becomes, for example, the Caption followed by " -- Source X: <description>  Target
  // Y: <description>", with each provider name and connection description taken from that side's
  // dictionary.
  setWindowTitle(QString::fromStdString(std::string(Caption) + " -- Source " + source.GetProviderName() + ": " +
                                        source.GetConnectionDescription() + "  Target " + target.GetProviderName() +
                                        ": " + target.GetConnectionDescription()));
}

void TMainForm::Logon() {
  // Nothing changes unless the dialog reports success and both sides are then connected.
  if (!logonDialog_->Execute(this) || !LoggedOn()) return;
  SetLoggedOnState(true);
  sourceView_->LoadObjects(*Side(true));
  targetView_->LoadObjects(*Side(false));
  // The left tabs are renamed after each side's provider, such as "X (Source)".
  pgDBs_->setTabText(0, QString::fromStdString(Side(true)->GetConnection().ProviderName + " (Source)"));
  pgDBs_->setTabText(1, QString::fromStdString(Side(false)->GetConnection().ProviderName + " (Target)"));
  UpdateCaption();
}

void TMainForm::Logoff() {
  // Child windows go first: one that is still at work refuses to close,
  // and then nothing is logged off under it.
  if (!formManager_->CloseAll()) return;
  // Closed windows are only scheduled for deletion, so pending deletions run now, before the
  // connections they may use are dropped.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  for (bool source : {true, false}) {
    if (TDBObjectFactory* side = Side(source)) side->GetDBLogon().Disconnect();
  }
  // If either side is still connected, the logged-on state and trees are kept.
  if (Connected(Side(true)) || Connected(Side(false))) return;
  SetLoggedOnState(false);
  sourceView_->ClearObjects();
  targetView_->ClearObjects();
  setWindowTitle(NotLoggedOnCaption);
}

void TMainForm::RunWizard(const std::string& className, const std::string& sessionKind) {
  // The wizard is parented to this window; after it returns, the main window is raised and
  // activated.
  auto wizard = TWizardRegistry::Create(className, sessionKind, this);
  wizard->Execute();
  raise();
  activateWindow();
}

void TMainForm::OpenSession(const std::string& className, const std::string& sessionKind, const char* defaultExt,
                            const char* filter) {
  TFileDialogRequest request;
  request.Filter = filter;
  request.DefaultExt = defaultExt;
  const auto file = TUIServices::FileDialogs().OpenFileName(request);
  // Cancelling the file dialog leaves no wizard created.
  if (!file) return;
  auto wizard = TWizardRegistry::Create(className, sessionKind, this);
  // The chosen name goes through WithDefaultExtension with the same extension the dialog used.
  wizard->LoadSessionFile(WithDefaultExtension(*file, defaultExt));
}

void TMainForm::LoadSessionFile(const std::string& sessionKind, const std::string& fileName) {
  for (const TWizardCommand& command : kWizardCommands) {
    // The first command whose session kind matches is used. For example, "QueryToTable" selects
    // U1To1Wizard.T1To1Wizard. A kind that matches no command throws invalid_argument.
    if (sessionKind != command.SessionKind) continue;
    auto wizard = TWizardRegistry::Create(command.WizardClass, sessionKind, this);
    wizard->LoadSessionFile(fileName);
    raise();
    activateWindow();
    return;
  }
  throw std::invalid_argument("Unknown session kind: " + sessionKind);
}

void TMainForm::ShowStartTaskOnce() {
  // Shown at most once per main window, only when the launch setting is on and the dialog class is
  // registered.
  if (startTaskShown_ || !TAppSettings::ShowLaunch() || !TFormClassRegistry::IsRegistered(kStartTaskDlg)) return;
  // The flag is set before showing, so a nested call during the modal dialog does not open it
  // twice.
  startTaskShown_ = true;
  ShowRegisteredDialog(kStartTaskDlg, this);
}

void TMainForm::NewSqlForm(bool source) { formManager_->NewSqlForm(*Side(source), Prefix(source)); }

void TMainForm::OpenSqlFile(bool source) {
  TFileDialogRequest request;
  request.Filter = kSqlFilter;
  request.DefaultExt = "sql";
  const auto file = TUIServices::FileDialogs().OpenFileName(request);
  if (!file) return;
  formManager_->OpenSqlFile(*Side(source), WithDefaultExtension(*file, "sql"), Prefix(source));
}

void TMainForm::ViewTableData(bool source) {
  TDBObjectView& view = source ? *sourceView_ : *targetView_;
  TDBObjectFactory& side = *Side(source);
  const std::string object = view.SelectedObject();
  // An empty selection gives a message naming the side's provider instead of a query.
  if (object.empty()) {
    TUIServices::Messages().ShowMessage("Please select a " + side.GetConnection().ProviderName + " table or view.");
    return;
  }
  // The statement is built by the side's dictionary from the selected schema and object.
  const std::string statement = side.GetDBDictionary().GetSelectAllSql(view.SelectedSchema(), object);
  // When SQL windows are registered, the data opens in a new tab.
  if (TSqlWindowRegistry::IsRegistered()) {
    formManager_->ShowTableData(side, statement, Prefix(source));
    return;
  }
  // Without SQL windows the rows open in the modal data viewer.
  TViewDataForm viewer(this);
  viewer.setWindowTitle(QString::fromStdString(Prefix(source) + " " + object));
  viewer.SetSide(side);
  viewer.ShowQueryData(statement);
}

void TMainForm::ShowDatabaseInformation() {
  // Both sides are passed as pointers, as returned, which may be null.
  TDBInfoDlg dialog(Side(true), Side(false), this);
  dialog.exec();
}

void TMainForm::ShowLog() {
  TLogViewerForm viewer(this);
  // Without a log source set, the viewer gets an empty string.
  viewer.ShowText(logText_ ? logText_() : std::string());
}

void TMainForm::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // Only the first show runs the startup steps; later shows, such as after a restore, skip them.
  if (!firstShow_) return;
  firstShow_ = false;
  // After the window is on screen, as the user sees it come up.
  QMetaObject::invokeMethod(this, Guarded([this] {
                              // Logon runs only when not already logged on and a dialog exists.
                              // The start task dialog then appears only if both sides ended up
                              // connected.
                              if (!LoggedOn() && logonDialog_->Available()) Logon();
                              if (LoggedOn()) ShowStartTaskOnce();
                            }),
                            Qt::QueuedConnection);
}

void TMainForm::closeEvent(QCloseEvent* event) {
  // A child window that refuses to close keeps the main window open.
  if (!formManager_->CloseAll()) {
    event->ignore();
    return;
  }
  QMainWindow::closeEvent(event);
}

}  // namespace larkspan
