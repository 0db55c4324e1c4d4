#pragma once

#include <QMainWindow>
#include <functional>
#include <map>
#include <memory>
#include <string>

class QAction;
class QComboBox;
class QLabel;
class QMdiArea;
class QMenu;
class QTabBar;
class QTabWidget;
class QToolButton;
class QTreeWidget;

namespace larkspan {

class ILogonDialog;
class TDBConvertFormManager;
class TDBObjectFactory;
class TDBObjectView;
class TMDIPager;

// The workbench's main window: the object trees of both databases on the
// left, the MDI child windows with their tab strip on the right, and the
// commands for logging on and off, wizards, sessions and SQL windows. The
// two sides are the factories published in TDBGlobalStore.
class TMainForm : public QMainWindow {
  Q_OBJECT
public:
  static constexpr const char* Caption = "Larkspan";
  static constexpr const char* NotLoggedOnCaption = "Larkspan -- Not Logged On";

  explicit TMainForm(QWidget* parent = nullptr);
  ~TMainForm() override;

  // The dialog actLogon shows; by default the registered dual logon dialog.
  void SetLogonDialog(std::unique_ptr<ILogonDialog> dialog);
  // Where "Show Log" takes its text (the in-memory debug log).
  void SetLogTextSource(std::function<std::string()> source) { logText_ = std::move(source); }

  // The commands (what the actions run).
  void Logon();
  void Logoff();
  void ViewTableData(bool source);
  void ShowDatabaseInformation();
  void ShowLog();
  // Loads a saved session of that kind ("TableToTable") in its wizard, as
  // the session commands do after their file dialog.
  void LoadSessionFile(const std::string& sessionKind, const std::string& fileName);
  // The start-task dialog, once per window and only while the launch
  // setting is on; the window calls it after its first logon.
  void ShowStartTaskOnce();

  bool LoggedOn() const;
  void SetLoggedOnState(bool loggedOn);

  // Named parts, for the commands' callers and tests.
  QAction* Action(const QString& name) const;
  TMDIPager& Pager() const { return *pager_; }
  TDBConvertFormManager& FormManager() const { return *formManager_; }
  TDBObjectView& SourceView() const { return *sourceView_; }
  TDBObjectView& TargetView() const { return *targetView_; }

protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

private:
  QAction* NewAction(const char* name, const char* caption, std::function<void()> run);
  void CreateActions();
  void CreateMenus();
  void CreateToolBar();
  void CreateLeftPanel();
  QWidget* CreateSidePage(const char* side, QTreeWidget*& tree, QLabel*& label, QComboBox*& schemas,
                          QMenu*& popup);
  void CreateChildArea();
  void RunWizard(const std::string& className, const std::string& sessionKind);
  void OpenSession(const std::string& className, const std::string& sessionKind, const char* defaultExt,
                   const char* filter);
  void NewSqlForm(bool source);
  void OpenSqlFile(bool source);
  TDBObjectFactory* Side(bool source) const;
  std::string Prefix(bool source) const;
  void UpdateCaption();

  std::unique_ptr<ILogonDialog> logonDialog_;
  std::function<std::string()> logText_;
  bool firstShow_ = true;
  bool startTaskShown_ = false;
  std::map<QString, QAction*> actions_;

  QTabWidget* pgDBs_ = nullptr;
  QWidget* tsSourceDB_ = nullptr;
  QWidget* tsTargetDB_ = nullptr;
  QTreeWidget* tvSourceDB_ = nullptr;
  QTreeWidget* tvTargetDB_ = nullptr;
  QLabel* lblSourceSchema_ = nullptr;
  QLabel* lblTargetSchema_ = nullptr;
  QComboBox* cbbSourceSchema_ = nullptr;
  QComboBox* cbbTargetSchema_ = nullptr;
  QMenu* pmSourceDBTree_ = nullptr;
  QMenu* pmTargetDBTree_ = nullptr;
  QMenu* pmExport_ = nullptr;
  QMenu* pmQuery_ = nullptr;
  QMenu* pmSession_ = nullptr;
  QMenu* mniOpenSession_ = nullptr;
  QToolButton* btnExport_ = nullptr;
  QToolButton* btnQuery_ = nullptr;
  QToolButton* btnSession_ = nullptr;
  QToolButton* btnTaskList_ = nullptr;
  QMdiArea* mdiArea_ = nullptr;
  QTabBar* pgcChild_ = nullptr;

  TMDIPager* pager_ = nullptr;
  std::unique_ptr<TDBConvertFormManager> formManager_;
  TDBObjectView* sourceView_ = nullptr;
  TDBObjectView* targetView_ = nullptr;
};

}  // namespace larkspan
