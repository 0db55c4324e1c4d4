/*
 * The SQL window: the constructor builds the toolbar, editor, result grid, info memo and status
 * bar, and wires their actions and signals to the methods below. RunSql fills in the text's DEFINE
 * values, asks the user for any references still open, and decides whether to run the text as a
 * query or as a script. It then starts a worker thread that runs the text through TSqlRunner and
 * posts progress and the final result back to the window's own thread. There, Finished joins the
 * thread and shows either the grid or the info memo. worker_ being joinable is the running state
 * that RunSql, Stop, Finished, closeEvent and the destructor all test, and stop_ is the atomic
 * flag the runner reads between statements.
 */
#include "ui/sql/USqlForm.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFile>
#include <QFontDialog>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>
#include <map>
#include <stdexcept>

#include "core/URttiUtil.h"
#include "db/UDBHelper.h"
#include "db/UDBObjectFactory.h"
#include "db/USqlPasswordMask.h"
#include "log/ULog.h"
#include "ui/browser/UPanDBGrid.h"
#include "ui/browser/UTextViewerForm.h"
#include "ui/services/UExceptionGuard.h"
#include "ui/services/UUIServices.h"
#include "ui/widgets/TDataSetModel.h"
#include "ui/widgets/TRecentFileList.h"
#include "ui/widgets/TSqlEditor.h"

namespace larkspan::ui {

namespace {

// Lowers only the ASCII letters A to Z, so the bytes of multibyte UTF-8 characters pass through
// unchanged; "Schema" becomes "schema". It folds names to match the parser's case-insensitive
// names.
std::string AsciiLower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

// Skips leading bytes up to 32 (blanks and control characters) and lowers the rest, keeping
// anything at the end. For example, "\n  SELECT x" becomes "select x". Only the leading word
// matters to its caller.
std::string TrimmedLower(const std::string& text) {
  std::size_t begin = 0;
  while (begin < text.size() && static_cast<unsigned char>(text[begin]) <= 32) ++begin;
  return AsciiLower(text.substr(begin));
}

// One action owned by parent, with the same hint as both tooltip and status-bar tip.
QAction* NewAction(QObject* parent, const char* name, const QString& text, const QString& hint) {
  auto* action = new QAction(text, parent);
  action->setObjectName(name);
  action->setToolTip(hint);
  action->setStatusTip(hint);
  return action;
}

}  // namespace

// helper_ is chosen from the connection's provider type. history_ is parented to the window, so Qt
// frees it with the window.
TSqlForm::TSqlForm(data::TConnection& connection, QWidget* parent)
    : QWidget(parent),
      connection_(connection),
      helper_(TDBObjectFactory::NewDBHelper(GetShortDBType(connection.ProviderName))),
      history_(new TSqlMruList(this)) {
  setObjectName("SqlForm");
  setWindowTitle("Query");

  toolBar_ = new QToolBar(this);
  toolBar_->setObjectName("ToolBar2");
  // The toolbar's slots reach edtSql_ only when triggered, so building them before the editor
  // exists is fine.
  BuildToolBar();

  edtSql_ = new TSqlEditor(this);
  edtSql_->setObjectName("edtSql");
  edtSql_->SetDialect(data::SqlDialectOf(connection.ProviderName));
  edtSql_->SetWordWrap(false);

  pnlGrid_ = new QWidget(this);
  pnlGrid_->setObjectName("pnlGrid");
  sqlGrid_ = new TPanDBGrid(pnlGrid_);
  sqlGrid_->setObjectName("SqlGrid");
  // The grid must exist before this call, because the menu is parented to it and its signals are
  // connected here.
  BuildGridMenu();
  auto* gridLayout = new QVBoxLayout(pnlGrid_);
  gridLayout->setContentsMargins(0, 0, 0, 0);
  gridLayout->addWidget(sqlGrid_);
  // A failure the grid's model reports while fetching rows goes to the status panel, which stays
  // in view while the grid is shown.
  connect(sqlGrid_->DataSet(), &TDataSetModel::fetchFailed, this, Guarded([this](const QString& message) {
            statusPanel_->setText(message);
          }));

  pnlInfo_ = new QWidget(this);
  pnlInfo_->setObjectName("pnlInfo");
  memInfo_ = new QPlainTextEdit(pnlInfo_);
  memInfo_->setObjectName("memInfo");
  memInfo_->setReadOnly(true);
  auto* infoLayout = new QVBoxLayout(pnlInfo_);
  infoLayout->setContentsMargins(0, 0, 0, 0);
  infoLayout->addWidget(memInfo_);

  auto* results = new QWidget(this);
  auto* resultsLayout = new QVBoxLayout(results);
  resultsLayout->setContentsMargins(0, 0, 0, 0);
  resultsLayout->addWidget(pnlGrid_);
  resultsLayout->addWidget(pnlInfo_);

  auto* splitter = new QSplitter(Qt::Vertical, this);
  splitter->addWidget(edtSql_);
  splitter->addWidget(results);
  splitter->setStretchFactor(0, 1);
  splitter->setStretchFactor(1, 1);

  sqlStatusBar_ = new QStatusBar(this);
  sqlStatusBar_->setObjectName("SqlStatusBar");
  sqlStatusBar_->setSizeGripEnabled(false);
  statusPanel_ = new QLabel(sqlStatusBar_);
  sqlStatusBar_->addWidget(statusPanel_, 1);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(toolBar_);
  layout->addWidget(splitter, 1);
  layout->addWidget(sqlStatusBar_);

  // Starts with the info memo shown and the grid hidden, and the actions in their idle state.
  ShowInfo(true);
  SetRunning(false);
  resize(640, 480);
}

TSqlForm::~TSqlForm() {
  // Normally the window never closes while a run goes; should it be freed
  // anyway, the run ends before the window and its connection can go.
  stop_ = true;
  if (worker_.joinable()) worker_.join();
}

void TSqlForm::BuildToolBar() {
  actLoad_ = NewAction(this, "tbLoad", "Open", "Open Sql File");
  actSave_ = NewAction(this, "tbSave", "Save", "Save Sql");
  actClear_ = NewAction(this, "actClear", "Clear", "Clear Text");
  actRunSql_ = NewAction(this, "actRunSql", "Run", "Execute");
  actRunSql_->setShortcut(Qt::Key_F8);
  actPause_ = NewAction(this, "actPause", "Stop Execute", "Stop Fetch");
  actWrap_ = NewAction(this, "btnWrap", "Wrap", "Word Wrap");
  actWrap_->setCheckable(true);

  historyMenu_ = new QMenu(this);
  historyMenu_->setObjectName("pmSqlFiles");
  actLoad_->setMenu(historyMenu_);
  // The history menu is refilled each time just before it opens, so it includes files added since
  // it last showed.
  connect(historyMenu_, &QMenu::aboutToShow, this, Guarded([this] { FillHistoryMenu(); }));
  // Picking a recent file loads it and records it in the history again.
  connect(history_, &TRecentFileList::fileChosen, this, Guarded([this](const QString& fileName) {
            LoadFromFile(fileName);
            AddFile(fileName);
          }));

  for (QAction* action : {actLoad_, actSave_, actClear_, actRunSql_, actPause_, actWrap_}) toolBar_->addAction(action);
  // The Open button becomes a split button: a click runs OpenSqlFile, and its arrow opens the
  // recent-file menu.
  if (auto* load = qobject_cast<QToolButton*>(toolBar_->widgetForAction(actLoad_)))
    load->setPopupMode(QToolButton::MenuButtonPopup);
  addAction(actRunSql_);  // F8 anywhere in the window

  connect(actLoad_, &QAction::triggered, this, Guarded([this] { OpenSqlFile(); }));
  connect(actSave_, &QAction::triggered, this, Guarded([this] { SaveSql(); }));
  connect(actClear_, &QAction::triggered, this, Guarded([this] { edtSql_->clear(); }));
  connect(actRunSql_, &QAction::triggered, this, Guarded([this] { RunSql(); }));
  connect(actPause_, &QAction::triggered, this, Guarded([this] { Stop(); }));
  connect(actWrap_, &QAction::toggled, this, Guarded([this](bool wrap) { edtSql_->SetWordWrap(wrap); }));
}

void TSqlForm::BuildGridMenu() {
  pmGrid_ = new QMenu(sqlGrid_);
  pmGrid_->setObjectName("pmGrid");
  actGridFont_ = NewAction(this, "Font1", "Font", "Font");
  actCopyGrid_ = NewAction(this, "actCopyGrid", "Copy", "Copy From Grid");
  pmGrid_->addAction(actGridFont_);
  pmGrid_->addAction(actCopyGrid_);
  connect(actGridFont_, &QAction::triggered, this, Guarded([this] {
            bool chosen = false;
            const QFont font = QFontDialog::getFont(&chosen, sqlGrid_->font(), this, "Font");
            if (chosen) sqlGrid_->setFont(font);
          }));
  connect(actCopyGrid_, &QAction::triggered, this, Guarded([this] {
            TWaitCursorScope busy;
            sqlGrid_->CopySelection();
          }));
  // A click on any cell goes to ShowLongValue, which acts only on memo and variable-length binary
  // columns.
  connect(sqlGrid_, &QTableView::clicked, this, Guarded([this](const QModelIndex& index) { ShowLongValue(index); }));
  sqlGrid_->setContextMenuPolicy(Qt::CustomContextMenu);
  // For a table view the requested point is relative to its viewport, so it is mapped from the
  // viewport to global coordinates.
  connect(sqlGrid_, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { pmGrid_->popup(sqlGrid_->viewport()->mapToGlobal(at)); });
}

void TSqlForm::ShowLongValue(const QModelIndex& index) {
  data::TQuery* query = sqlGrid_->DataSet()->Query();
  // Nothing happens when no query is open, the index is invalid or the column lies beyond the
  // query's fields.
  if (!query || !index.isValid() || static_cast<std::size_t>(index.column()) >= query->FieldCount()) return;
  using data::TFieldType;
  const TFieldType type = query->Field(static_cast<std::size_t>(index.column())).DataType();
  if (type != TFieldType::ftMemo && type != TFieldType::ftWideMemo && type != TFieldType::ftVarBytes) return;
  // A null cell opens the viewer with empty text instead of whatever the model displays for null.
  const bool null = index.data(TDataSetModel::IsNullRole).toBool();
  TTextViewerForm viewer(this);
  viewer.ShowText(null ? std::string() : index.data().toString().toStdString());
}

void TSqlForm::FillHistoryMenu() {
  history_->FillMenu(historyMenu_);
}

void TSqlForm::SetSqlText(const QString& text) { edtSql_->setPlainText(text); }

void TSqlForm::LoadFromFile(const QString& fileName) {
  QFile file(fileName);
  // An unreadable file throws with the system's error text, and the editor keeps its current text.
  if (!file.open(QIODevice::ReadOnly))
    throw std::runtime_error("Cannot open " + fileName.toStdString() + ": " + file.errorString().toStdString());
  SetSqlText(QString::fromUtf8(file.readAll()));
}

void TSqlForm::ShowTableData(const std::string& statement) {
  SetSqlText(QString::fromStdString(statement));
  RunSql();
}

// Turns the widget into a top-level, application-modal window, centred using its current size. It
// starts the statement and then spins a local event loop until closeEvent quits it through
// viewerLoop_.
void TSqlForm::ShowAsViewer(const std::string& statement) {
  setWindowFlags(Qt::Window);
  setWindowModality(Qt::ApplicationModal);
  setWindowState(Qt::WindowNoState);
  if (const QScreen* screen = QApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
  // The run starts before the window shows. Its posted results are handled by the nested loop
  // below.
  ShowTableData(statement);
  QEventLoop loop;
  viewerLoop_ = &loop;
  show();
  loop.exec();
  // Cleared so that a later close does not quit a loop that no longer exists.
  viewerLoop_ = nullptr;
}

void TSqlForm::OpenSqlFile() {
  TFileDialogRequest request;
  request.Title = "Open Sql File";
  request.Filter = SqlFileFilter;
  request.DefaultExt = "sql";
  const auto fileName = TUIServices::FileDialogs().OpenFileName(request);
  if (!fileName) return;
  const QString name = QString::fromStdString(*fileName);
  LoadFromFile(name);
  AddFile(name);
}

void TSqlForm::SaveSql() {
  // An empty editor saves nothing and opens no dialog.
  if (edtSql_->toPlainText().isEmpty()) return;
  TFileDialogRequest request;
  request.Title = "Save Sql";
  request.Filter = SqlFileFilter;
  request.DefaultExt = "sql";
  const auto fileName = TUIServices::FileDialogs().SaveFileName(request);
  if (!fileName) return;
  const QString name = QString::fromStdString(*fileName);
  QFile file(name);
  const QByteArray text = edtSql_->toPlainText().toUtf8();
  // Covers a failed open, a short write and a failed flush alike. Once the open has succeeded, the
  // file has already been truncated.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text) != text.size() || !file.flush())
    throw std::runtime_error("Cannot write " + *fileName + ": " + file.errorString().toStdString());
  file.close();
  AddFile(name);
  TUIServices::Messages().ShowMessage("Sql File \"" + *fileName + "\" Saved");
}

void TSqlForm::AddFile(const QString& fileName) { history_->AddFile(fileName); }

bool TSqlForm::GridShown() const { return !pnlGrid_->isHidden(); }

QString TSqlForm::StatusText() const { return statusPanel_->text(); }

// Exactly one of the info memo and the grid is visible at any time.
void TSqlForm::ShowInfo(bool info) {
  pnlInfo_->setVisible(info);
  pnlGrid_->setVisible(!info);
}

void TSqlForm::SetInfoColor(bool error) {
  QPalette palette = memInfo_->palette();
  palette.setColor(QPalette::Text, error ? Qt::red : Qt::black);
  memInfo_->setPalette(palette);
}

// Save and Wrap are not touched here, so they stay usable during a run. The editor is read-only
// until the run ends.
void TSqlForm::SetRunning(bool running) {
  actRunSql_->setEnabled(!running);
  actPause_->setEnabled(running);
  actLoad_->setEnabled(!running);
  actClear_->setEnabled(!running);
  edtSql_->setReadOnly(running);
  if (running)
    edtSql_->viewport()->setCursor(Qt::WaitCursor);
  else
    edtSql_->viewport()->setCursor(Qt::IBeamCursor);
}

// A cancelled prompt yields an empty string, so the reference is then replaced by nothing rather
// than left in the text.
std::string TSqlForm::AskValue(const std::string& name) {
  return TUIServices::Input().InputBox(MacroCaption, "Enter value for \"" + name + "\"", "").value_or("");
}

// ParseDefines must come before SubstituteValues. DEFINE lines are blanked before References is
// read, so names used only inside them are never asked for. For example, "DEFINE t=orders\nselect
// * from &&t where id=&&Id" runs as a blank line followed by "select * from orders where id=" plus
// the answer given for Id.
std::string TSqlForm::PrepareText(const QString& text) {
  defines_.SetText(text.toStdString());
  defines_.ParseDefines();
  defines_.SubstituteValues();
  defines_.RemoveDefineLines();
  // What no DEFINE gave a value is asked for, once per name.
  std::map<std::string, std::string> answers;
  // Answers are keyed by the folded name, so the lookup below finds the answer given for "Id" when
  // the text also spells it "ID".
  for (const std::string& name : defines_.References()) answers[AsciiLower(name)] = AskValue(name);
  // With nothing asked, ReplaceReferences is skipped.
  if (!answers.empty())
    defines_.ReplaceReferences([&answers](const std::string& name) -> std::optional<std::string> {
      const auto found = answers.find(AsciiLower(name));
      if (found == answers.end()) return std::nullopt;
      return found->second;
    });
  return defines_.Text();
}

void TSqlForm::RunSql() {
  // Also guarantees that worker_ is not joinable when it is assigned below, since move-assigning
  // onto a joinable std::thread calls std::terminate.
  if (Running()) return;
  // Started before PrepareText, so the reported seconds include the time spent answering prompts.
  elapsed_.start();
  statusPanel_->clear();
  memInfo_->setPlainText("Executing...");
  SetInfoColor(false);
  ShowInfo(true);
  // The previous result set is closed before the new run uses the same connection.
  sqlGrid_->Close();

  TSqlRunRequest request;
  request.Text = PrepareText(edtSql_->SqlToRun());
  TLogger& log = TLog::GetGlobalLogger();
  // Scripts create users and set passwords: no literal password reaches a log.
  if (log.IsEnabled(TLogLevel::Debug)) log.Debug(MaskSqlPasswords(request.Text));

  const std::string lower = TrimmedLower(request.Text);
  const bool pragma = lower.starts_with("pragma");
  request.AsQuery = lower.starts_with("select") || pragma;
  request.CountRecords = request.AsQuery && !pragma && lower.find(" pivot") == std::string::npos &&
                         helper_->CanGetRecordCount(request.Text);

  // stop_ is cleared before the thread starts, so a stop left over from the last run cannot end
  // this one.
  stop_ = false;
  SetRunning(true);
  // The request is copied into the thread, which therefore owns its own text and flags.
  worker_ = std::thread([this, request] {
    // The window outlives the thread (see the destructor), so posting to it
    // is safe; each post runs on the window's thread, in order.
    auto post = [this](std::function<void()> call) {
      QMetaObject::invokeMethod(this, Guarded(std::move(call)), Qt::QueuedConnection);
    };
    TSqlRunner runner(connection_);
    // Called on the worker thread. It only posts a copy of the count to the window's thread.
    runner.OnProgress = [this, post](std::int64_t affected) {
      post([this, affected] { memInfo_->setPlainText(QString("Executing... %1 Affected").arg(affected)); });
    };
    // The result sits in a shared_ptr because the posted std::function must be copyable, while
    // TSqlRunResult holds a move-only unique_ptr.
    auto result = std::make_shared<TSqlRunResult>(runner.Run(request, stop_));
    const bool asQuery = request.AsQuery;
    post([this, result, asQuery] { Finished(result, asQuery); });
  });
}

// Only raises the flag: a script ends before its next statement, and a query's open is not cut
// short. Stop is disabled until the next run so it is not pressed twice.
void TSqlForm::Stop() {
  if (!Running()) return;
  stop_ = true;
  actPause_->setEnabled(false);
}

// Milliseconds to seconds; 1534 ms gives "1.534".
QString TSqlForm::ElapsedSeconds() const { return QString::number(elapsed_.elapsed() / 1000.0); }

// Runs on the window's thread as the worker's last posted call, so the join returns promptly.
// After it, Running() is false.
void TSqlForm::Finished(const std::shared_ptr<TSqlRunResult>& result, bool asQuery) {
  if (worker_.joinable()) worker_.join();
  SetRunning(false);

  // The first line is "Executing..." (with the progress count, if any).
  QString info = memInfo_->toPlainText();
  const auto lineEnd = info.indexOf('\n');
  // Keeps everything after the first line; if there is only that line, the memo is emptied.
  memInfo_->setPlainText(lineEnd < 0 ? QString() : info.mid(lineEnd + 1));

  // A failed query shows its error in red and never reaches the grid.
  if (asQuery && !result->Error.empty()) {
    memInfo_->appendPlainText(QString::fromStdString(result->Error));
    SetInfoColor(true);
    ShowInfo(true);
  } else if (result->Query && result->Query->Active()) {
    const std::int64_t count = result->RecordCount;
    // The grid takes ownership of the query, which leaves result->Query null.
    sqlGrid_->SetQuery(std::move(result->Query));
    ShowInfo(false);
    QString status;
    // With RecordCount at -1 the count is left out, giving for example "0.84 second(s)" instead of
    // "1200 record(s)  0.84 second(s)".
    if (count >= 0) status = QString("%1 record(s)  ").arg(count);
    statusPanel_->setText(status + ElapsedSeconds() + " second(s)");
  } else {
    if (!result->Error.empty()) {
      memInfo_->appendPlainText(QString::fromStdString(result->Error));
      memInfo_->appendPlainText(QString());
      SetInfoColor(true);
    }
    if (result->Stopped) memInfo_->appendPlainText("Stopped");
    ShowInfo(true);
    memInfo_->appendPlainText(QString("%1 Affected").arg(result->Affected));
    memInfo_->appendPlainText(ElapsedSeconds() + " seconds. ");
  }
  // Emitted only after the grid or the memo shows this run's output.
  emit runFinished();
}

void TSqlForm::closeEvent(QCloseEvent* event) {
  if (Running()) {
    // The run is using the connection and this window's grid: it must end
    // before either may go.
    event->ignore();
    TUIServices::Messages().ShowMessage("The SQL is still running. Stop it, or wait for it to end, before closing the window.");
    return;
  }
  // The grid's query is closed before the window accepts the close.
  sqlGrid_->Close();
  event->accept();
  // Ends the nested loop, so ShowAsViewer returns.
  if (viewerLoop_) viewerLoop_->quit();
}

void TSqlForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Puts the keyboard in the editor each time the window shows.
  edtSql_->setFocus();
}

}  // namespace larkspan::ui
