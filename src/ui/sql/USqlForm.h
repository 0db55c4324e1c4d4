#pragma once

#include <QElapsedTimer>
#include <QWidget>
#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "platform/data/Connection.h"
#include "ui/sql/UDefinedValuesParser.h"
#include "ui/sql/USqlRunner.h"

class QAction;
class QEventLoop;
class QLabel;
class QMenu;
class QModelIndex;
class QPlainTextEdit;
class QStatusBar;
class QToolBar;

namespace larkspan {
class TDBHelper;
class TPanDBGrid;
}

namespace larkspan::ui {

class TSqlEditor;
class TSqlMruList;

// An SQL editor bound to one side's connection. Run takes the selection (or
// the whole text), fills in the values the text DEFINEs and asks for the
// references left, then runs it on a thread of its own: a text starting
// with select (or pragma) as a query whose rows show in the grid, anything
// else as a script of statements whose affected rows are counted. The
// connection is the run's until it ends: the window refuses to close
// meanwhile, and Stop ends a script before its next statement.
class TSqlForm : public QWidget {
  Q_OBJECT
public:
  static constexpr const char* MacroCaption = "Set Value";
  static constexpr const char* SqlFileFilter = "Sql file (*.sql)|*.sql";

  // The connection must outlive the window.
  explicit TSqlForm(data::TConnection& connection, QWidget* parent = nullptr);
  ~TSqlForm() override;

  data::TConnection& Connection() const { return connection_; }
  void SetSqlText(const QString& text);
  void LoadFromFile(const QString& fileName);
  // What the main window asks of an SQL window: a file from its open
  // commands, and a table's rows (the statement runs at once).
  void LoadSqlFile(const std::string& fileName) { LoadFromFile(QString::fromStdString(fileName)); }
  void ShowTableData(const std::string& statement);
  // Shows the statement's rows in a window of its own, outside any frame,
  // centred on the screen; returns when the user has closed it.
  void ShowAsViewer(const std::string& statement);

  void RunSql();
  void Stop();
  bool Running() const { return worker_.joinable(); }

  // File commands (the toolbar's Open and Save).
  void OpenSqlFile();
  void SaveSql();
  void AddFile(const QString& fileName);

  TSqlEditor* Editor() const { return edtSql_; }
  TPanDBGrid* Grid() const { return sqlGrid_; }
  QPlainTextEdit* InfoMemo() const { return memInfo_; }
  bool GridShown() const;
  QString StatusText() const;
  TSqlMruList* History() const { return history_; }
  QAction* RunAction() const { return actRunSql_; }
  QAction* StopAction() const { return actPause_; }
  QAction* CopyGridAction() const { return actCopyGrid_; }
  QAction* GridFontAction() const { return actGridFont_; }

signals:
  // The run started by RunSql has ended and its output is shown.
  void runFinished();

protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;

private:
  void BuildToolBar();
  void BuildGridMenu();
  // Memo and variable-length binary values are read in the text viewer.
  void ShowLongValue(const QModelIndex& index);
  void FillHistoryMenu();
  void SetRunning(bool running);
  void ShowInfo(bool info);
  void SetInfoColor(bool error);
  // The text to run with its DEFINEs filled in and its other references
  // answered by the user; DEFINE lines are left out.
  std::string PrepareText(const QString& text);
  std::string AskValue(const std::string& name);
  void Finished(const std::shared_ptr<TSqlRunResult>& result, bool asQuery);
  QString ElapsedSeconds() const;

  data::TConnection& connection_;
  std::unique_ptr<TDBHelper> helper_;
  TDefinedValuesParser defines_;
  TSqlMruList* history_;

  QToolBar* toolBar_;
  QAction* actLoad_;
  QAction* actSave_;
  QAction* actClear_;
  QAction* actRunSql_;
  QAction* actPause_;
  QAction* actWrap_;
  QMenu* historyMenu_;
  TSqlEditor* edtSql_;
  QWidget* pnlGrid_;
  TPanDBGrid* sqlGrid_;
  QMenu* pmGrid_ = nullptr;
  QAction* actCopyGrid_ = nullptr;
  QAction* actGridFont_ = nullptr;
  QWidget* pnlInfo_;
  QPlainTextEdit* memInfo_;
  QStatusBar* sqlStatusBar_;
  QLabel* statusPanel_;

  QElapsedTimer elapsed_;
  std::atomic<bool> stop_{false};
  std::thread worker_;
  // While shown as a viewer: the loop that ends when the window closes.
  QEventLoop* viewerLoop_ = nullptr;
};

}  // namespace larkspan::ui
