/*
 * Implements the modal dialog that picks a session file. Its file edit browses through the
 * installed file dialog service. Both accept buttons run ValidateFileName, which completes a bare
 * name into the documents folder with the default extension. An existing file is accepted as is; a
 * new name must pass a real create test. Saved and MakeBatch are set only when the dialog is
 * accepted.
 */
#include "ui/session/USessionSaveDlg.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

#include "core/UAppUtils.h"
#include "platform/Utf8.h"
#include "ui/services/UFileDialogService.h"
#include "ui/services/UUIServices.h"
#include "ui/widgets/TFileNameEdit.h"

namespace larkspan {

std::string TestCreateFile(const std::string& fileName) {
  // O_EXCL makes the open fail instead of opening or truncating a file that already exists. The
  // caller only tests names that did not exist.
  const int fd = ::open(fileName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  // The returned reason is the system's error text for the failed open, for example for a missing
  // folder or denied access.
  if (fd < 0) return std::strerror(errno);
  ::close(fd);
  ::unlink(fileName.c_str());
  return {};
}

TSessionSaveDlg::TSessionSaveDlg(QWidget* parent) : QDialog(parent) {
  setObjectName("SessionSaveDlg");
  setWindowTitle("Save Session");
  auto* lblSessionFile = new QLabel("Session File", this);
  lblSessionFile->setObjectName("lblSessionFile");
  edtSessionFile_ = new ui::TFileNameEdit(this);
  edtSessionFile_->setObjectName("edtSessionFile");
  edtSessionFile_->SetDialogKind(ui::TFileNameEdit::TDialogKind::Save);
  edtSessionFile_->SetDialogCaption("Save Session");
  lblSessionFile->setBuddy(edtSessionFile_);
  lblSessionDesc_ = new QLabel(this);
  lblSessionDesc_->setObjectName("lblSessionDesc");
  lblSessionDesc_->setWordWrap(true);

  btnSave_ = new QPushButton("OK", this);
  btnSave_->setObjectName("btnSave");
  // OK is the default button, so Enter accepts with makeBatch false.
  btnSave_->setDefault(true);
  btnCancel_ = new QPushButton("Cancel", this);
  btnCancel_->setObjectName("btnCancel");
  // The other two buttons are not auto-default, so giving them focus does not move the Enter key
  // to them.
  btnCancel_->setAutoDefault(false);
  // In Qt button text, "&&" shows a single literal ampersand.
  btnBatch_ = new QPushButton("Save && Make Batch File", this);
  btnBatch_->setObjectName("btnBatch");
  btnBatch_->setAutoDefault(false);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(lblSessionFile);
  layout->addWidget(edtSessionFile_);
  layout->addWidget(lblSessionDesc_);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(btnBatch_);
  buttons->addStretch();
  buttons->addWidget(btnSave_);
  buttons->addWidget(btnCancel_);
  layout->addLayout(buttons);
  resize(560, 160);

  connect(btnSave_, &QPushButton::clicked, this, [this] { Accept(false); });
  connect(btnBatch_, &QPushButton::clicked, this, [this] { Accept(true); });
  // Cancel clears saved_ explicitly, so Saved reports false after it.
  connect(btnCancel_, &QPushButton::clicked, this, [this] {
    saved_ = false;
    reject();
  });
}

void TSessionSaveDlg::SetFileSetting(const std::string& filter, const std::string& defaultExt) {
  defaultExt_ = defaultExt;
  // filter and defaultExt are copied into the lambda because the browse callback runs later, after
  // the arguments are gone.
  edtSessionFile_->SetFileDialog([filter, defaultExt](QWidget*, const ui::TFileNameEdit::TDialogRequest& request) {
    const auto chosen = TUIServices::FileDialogs().SaveFileName(
        {request.caption.toStdString(), filter, defaultExt, {}, request.fileName.toStdString()});
    // A cancelled file dialog yields an empty QString.
    return chosen ? QString::fromStdString(*chosen) : QString();
  });
}

void TSessionSaveDlg::SetFileName(const std::string& fileName) {
  edtSessionFile_->SetFileName(QString::fromStdString(fileName));
}

std::string TSessionSaveDlg::FileName() const { return edtSessionFile_->FileName().toStdString(); }

void TSessionSaveDlg::SetDescription(const std::string& text) {
  lblSessionDesc_->setText(QString::fromStdString(text));
}

void TSessionSaveDlg::Refuse(const std::string& message) {
  TUIServices::Messages().ShowMessage(message);
  edtSessionFile_->setFocus();
}

bool TSessionSaveDlg::ValidateFileName() {
  // The name is trimmed first, so an entry of only blanks counts as empty.
  std::string name(TrimBlanks(FileName()));
  if (name.empty()) {
    Refuse("Please choose/enter Sessoin file.");
    return false;
  }
  std::filesystem::path path(name);
  // A bare name such as "my session" becomes "<documents>/Larkspan/my_session" here. With
  // defaultExt "uld" it then becomes "<documents>/Larkspan/my_session.uld".
  if (!path.has_parent_path()) {
    std::replace(name.begin(), name.end(), ' ', '_');
    const std::filesystem::path folder = std::filesystem::path(GetMyDocumentsFolder()) / "Larkspan";
    std::error_code ignored;
    // A failure to create the folder is ignored here. It surfaces below, when the create test
    // fails with its own reason.
    std::filesystem::create_directories(folder, ignored);
    name = (folder / name).string();
  }
  name = WithDefaultExtension(name, defaultExt_);
  // The completed name is written back into the edit, so FileName returns it after the dialog
  // closes.
  SetFileName(name);
  // An existing file is accepted without a create test.
  if (std::filesystem::exists(name)) return true;
  const std::string error = TestCreateFile(name);
  if (error.empty()) return true;
  Refuse("Can not create Session file \"" + name + "\": " + error + ", please select another file.");
  return false;
}

void TSessionSaveDlg::Accept(bool makeBatch) {
  // When validation fails, the dialog stays open with the edit focused, and saved_ and makeBatch_
  // are left unchanged.
  if (!ValidateFileName()) return;
  saved_ = true;
  makeBatch_ = makeBatch;
  accept();
}

}  // namespace larkspan
