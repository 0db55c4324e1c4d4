/*
 * A dialog that collects the session, log and batch file paths for a TBatchOptions it owns. OK
 * copies the paths in, validates them, writes the batch file, reports it and opens it with the
 * installed opener or the desktop's default application. The schedule button writes the file the
 * same way, then shows the schedule dialog followed by the task list. Execute reports whether a
 * file was written during that showing. TLogonBatchFileCreateDlg adds the source and target
 * connection details to the two panels, refreshing them on each Execute.
 */
#include "ui/task/UBatchFileCreateDlg.h"

#include <QDesktopServices>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include "platform/Utf8.h"
#include "ui/services/UExceptionGuard.h"
#include "ui/services/UUIServices.h"
#include "ui/task/UScheduleTaskDlg.h"
#include "ui/task/UTaskListForm.h"

namespace larkspan {
namespace {

// Each filter is pairs of a description and its patterns, separated by '|'.
constexpr const char* kSessionFilter =
    "Session files (*.uld;*.ulq;*.uls;*.ula)|*.uld;*.ulq;*.uls;*.ula|All files (*)|*";
constexpr const char* kLogFilter = "Log files (*.log)|*.log";

// A function-local static, so the opener set through SetFileOpener is shared by every dialog. It
// stays empty until set.
TBatchFileCreateDlg::TFileOpener& FileOpener() {
  static TBatchFileCreateDlg::TFileOpener opener;
  return opener;
}

// Used when no opener was set: hands the file to the desktop's default application.
void OpenWithDesktop(const std::string& fileName) {
  QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(fileName)));
}

std::string Text(const QLineEdit& edit) { return edit.text().toStdString(); }

QLabel* NamedLabel(const char* name, const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  return label;
}

}  // namespace

TBatchFileCreateDlg::TBatchFileCreateDlg(std::unique_ptr<TBatchOptions> options, QWidget* parent)
    : QDialog(parent), options_(std::move(options)) {
  setObjectName("BatchFileCreateDlg");
  setWindowTitle(Caption);
  auto* grid = new QGridLayout;
  // The session file is picked with an open dialog, and the log and batch files with save dialogs.
  // Only the session row's label is kept, so it can be renamed below.
  edtSessionFile_ = AddFileRow(*grid, 0, "SessionFile", "Session File", false, kSessionFilter, "", &lblSessionFile_);
  edtLogFile_ = AddFileRow(*grid, 1, "LogFile", "Log File", true, kLogFilter, "log");
  edtBatchFile_ = AddFileRow(*grid, 2, "BatchFile", "Batch File", true, BatchFilter, BatchExt);

  // Builds a bold type label above a wrapping, mouse-selectable option label, and hands both back
  // through the reference parameters. The labels start empty.
  const auto panel = [this](const char* name, const char* typeName, const char* optionsName, QLabel*& type,
                            QLabel*& optionString) {
    auto* box = new QWidget(this);
    box->setObjectName(name);
    type = NamedLabel(typeName, "", box);
    QFont bold = type->font();
    bold.setBold(true);
    type->setFont(bold);
    optionString = NamedLabel(optionsName, "", box);
    optionString->setWordWrap(true);
    optionString->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 4, 0, 4);
    layout->addWidget(type);
    layout->addWidget(optionString);
    return box;
  };
  pnlSourceDB_ = panel("pnlSourceDB", "lblSourceDBType", "lblSourceDBOptionString", lblSourceDBType_,
                       lblSourceDBOptionString_);
  pnlDestDB_ = panel("pnlDestDB", "lblDestDBType", "lblDestDBOptionString", lblDestDBType_, lblDestDBOptionString_);

  btnOK_ = new QPushButton("OK", this);
  btnOK_->setObjectName("btnOK");
  btnOK_->setDefault(true);
  // "&&" shows one literal ampersand, since a single '&' marks the shortcut letter.
  btnScheduleTask_ = new QPushButton("Create && Schedule Task", this);
  btnScheduleTask_->setObjectName("btnScheduleTask");
  btnCancel_ = new QPushButton("Cancel", this);
  btnCancel_->setObjectName("btnCancel");
  connect(btnOK_, &QPushButton::clicked, this, Guarded([this] { OkClicked(); }));
  connect(btnScheduleTask_, &QPushButton::clicked, this, Guarded([this] { ScheduleClicked(); }));
  connect(btnCancel_, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(btnOK_);
  buttons->addWidget(btnScheduleTask_);
  buttons->addWidget(btnCancel_);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addWidget(pnlSourceDB_);
  layout->addWidget(pnlDestDB_);
  layout->addStretch(1);
  layout->addLayout(buttons);
  resize(620, 320);

  // A batch type of "task" in any letter case relabels the session row and stores the type as
  // lowercase "task".
  if (SameTextAscii(options_->BatchType, "task")) {
    lblSessionFile_->setText("Task File");
    options_->BatchType = "task";
  }
}

TBatchFileCreateDlg::~TBatchFileCreateDlg() = default;

QLineEdit* TBatchFileCreateDlg::AddFileRow(QGridLayout& grid, int row, const char* name, const char* caption,
                                           bool save, const char* filter, const char* defaultExt, QLabel** label) {
  auto* title = NamedLabel(("lbl" + std::string(name)).c_str(), caption, this);
  auto* edit = new QLineEdit(this);
  edit->setObjectName(QString("edt") + name);
  auto* browse = new QToolButton(this);
  browse->setObjectName(QString("btnBrowse") + name);
  browse->setText("...");
  // filter and defaultExt are captured as plain pointers, so the strings passed in must live as
  // long as the button.
  connect(browse, &QToolButton::clicked, this, Guarded([edit, save, filter, defaultExt] {
            TFileDialogRequest request;
            request.Filter = filter;
            request.DefaultExt = defaultExt;
            // The current path seeds the file dialog.
            request.FileName = Text(*edit);
            const auto chosen = save ? TUIServices::FileDialogs().SaveFileName(request)
                                     : TUIServices::FileDialogs().OpenFileName(request);
            if (chosen) edit->setText(QString::fromStdString(WithDefaultExtension(*chosen, defaultExt)));
          }));
  grid.addWidget(title, row, 0);
  grid.addWidget(edit, row, 1);
  grid.addWidget(browse, row, 2);
  if (label) *label = title;
  return edit;
}

void TBatchFileCreateDlg::SetSessionFile(const std::string& fileName) {
  edtSessionFile_->setText(QString::fromStdString(fileName));
  // The log and batch paths are proposed from the session file, replacing whatever was typed in
  // them.
  edtLogFile_->setText(QString::fromStdString(TBatchOptions::ProposedLogFile(fileName)));
  edtBatchFile_->setText(QString::fromStdString(TBatchOptions::ProposedBatchFile(fileName)));
}

bool TBatchFileCreateDlg::Execute() {
  // Reset on each showing, so the result reflects only this one.
  created_ = false;
  exec();
  return created_;
}

void TBatchFileCreateDlg::SetFileOpener(TFileOpener opener) { FileOpener() = std::move(opener); }

bool TBatchFileCreateDlg::CreateBatchFile() {
  options_->SessionFile = Text(*edtSessionFile_);
  options_->LogFile = Text(*edtLogFile_);
  options_->BatchFile = Text(*edtBatchFile_);
  // On failure the message is shown and the dialog stays open for corrections.
  if (!options_->Validate()) {
    TUIServices::Messages().ShowMessage(options_->ErrorMessage);
    return false;
  }
  options_->CreateBatchFile();
  return true;
}

void TBatchFileCreateDlg::OkClicked() {
  if (!CreateBatchFile()) return;
  TUIServices::Messages().ShowMessage("File " + options_->BatchFile + " Created.");
  const TFileOpener& opener = FileOpener();
  (opener ? opener : OpenWithDesktop)(options_->BatchFile);
  created_ = true;
  accept();
}

void TBatchFileCreateDlg::ScheduleClicked() {
  if (!CreateBatchFile()) return;
  // Set before scheduling, so Execute returns true even if the user then cancels the schedule
  // dialog.
  created_ = true;
  {
    // The schedule dialog is destroyed at the end of this block, before the task list opens.
    TScheduleTaskDlg schedule(options_->BatchFile, this);
    schedule.exec();
  }
  TTaskListForm tasks(this);
  tasks.exec();
  accept();
}

TLogonBatchFileCreateDlg::TLogonBatchFileCreateDlg(std::unique_ptr<TLogonBatchOptions> options, QWidget* parent)
    : TBatchFileCreateDlg(std::move(options), parent) {
  ShowLogons();
}

TLogonBatchOptions& TLogonBatchFileCreateDlg::LogonOptions() const {
  // The constructor accepts only TLogonBatchOptions, so this downcast matches the stored object.
  return static_cast<TLogonBatchOptions&>(Options());
}

void TLogonBatchFileCreateDlg::ShowLogons() {
  const TLogonBatchOptions& options = LogonOptions();
  const std::string source = options.GetSourceDisplayName();
  const std::string target = options.GetTargetDisplayName();
  // An empty display name leaves the type label blank.
  if (!source.empty()) lblSourceDBType_->setText(QString::fromStdString(source + " (Source DB)"));
  if (!target.empty()) lblDestDBType_->setText(QString::fromStdString(target + " (Target DB)"));
  lblSourceDBOptionString_->setText(QString::fromStdString(options.GetSourceParamsText()));
  lblDestDBOptionString_->setText(QString::fromStdString(options.GetTargetParamsText()));
}

bool TLogonBatchFileCreateDlg::Execute() {
  // Options() gives a modifiable reference, so the labels are refreshed to show any change made
  // after construction.
  ShowLogons();
  return TBatchFileCreateDlg::Execute();
}

}  // namespace larkspan
