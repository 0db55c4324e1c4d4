/*
 * Binds the summary page's run settings to the session's misc options: error allowance, log file,
 * and the optional verify, resume and parallel-items controls. InitUI fills in today's default log
 * file and then checks each name the user picks with TestWritable. Loading options sets loading_,
 * so names coming from a saved session are not checked.
 */
#include "ui/wizard/run/UConvertMiscController.h"

#include <QDate>
#include <QCheckBox>
#include <QLineEdit>
#include <QSpinBox>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "convert/options/UConvertMiscOptions.h"
#include "core/UAppUtils.h"
#include "ui/framework/UControlLookup.h"
#include "ui/services/UUIServices.h"
#include "ui/widgets/TFileNameEdit.h"

namespace larkspan {

void TConvertMiscUIPackage::BindControls(QObject& owner) {
  // The two required controls must exist; the three optional ones stay null when the page lacks
  // them, and every use checks for that.
  edtErrorsToAllow = &FindRequiredControl<QSpinBox>(owner, "edtErrorsToAllow");
  edtLogFile = &FindRequiredControl<ui::TFileNameEdit>(owner, "edtLogFile");
  chkVerify = FindOptionalControl<QCheckBox>(owner, "chkVerify");
  chkResume = FindOptionalControl<QCheckBox>(owner, "chkResume");
  edtParallelItems = FindOptionalControl<QSpinBox>(owner, "edtParallelItems");
}

std::string TConvertMiscController::DefaultLogFileName() {
  return GetAppDataFolder("Larkspan") + QDate::currentDate().toString("yyyyMMdd").toStdString() + ".log";
}

std::string TConvertMiscController::TestWritable(const std::string& fileName) {
  // Opens only an existing file, for appending, so a writable file's contents stay untouched.
  int fd = ::open(fileName.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  if (fd >= 0) {
    ::close(fd);
    return {};
  }
  // Any failure other than "no such file" is returned as the system's message, read before another
  // call can change errno.
  if (errno != ENOENT) return std::strerror(errno);
  // O_EXCL makes this fail rather than open a file created in the meantime; the probe file is
  // removed right after, so nothing is left behind.
  fd = ::open(fileName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return std::strerror(errno);
  ::close(fd);
  ::unlink(fileName.c_str());
  return {};
}

void TConvertMiscController::InitUI() {
  package_ = &PackageAs<TConvertMiscUIPackage>("TConvertMiscUIPackage");
  // The text cannot be typed, so names only arrive through the browse button.
  package_->edtLogFile->Edit()->setReadOnly(true);
  // The default is set before the signal is connected, so it is not tested.
  package_->edtLogFile->SetFileName(QString::fromStdString(DefaultLogFileName()));
  QObject::connect(package_->edtLogFile, &ui::TFileNameEdit::fileNameChanged, package_->edtLogFile,
                   Guarded([this] { LogFileChanged(); }));
  TDataConvertController::InitUI();
}

void TConvertMiscController::LogFileChanged() {
  if (loading_) return;
  const std::string name = package_->edtLogFile->FileName().toStdString();
  // An empty name is accepted; if clearing the field below emits the signal again, this return
  // ends it.
  if (name.empty()) return;
  const std::string error = TestWritable(name);
  if (error.empty()) return;
  TUIServices::Messages().ShowMessage("Can not create log file \"" + name + "\": " + error +
                                      ", please select another file.");
  package_->edtLogFile->SetFileName(QString());
}

void TConvertMiscController::DoLoadSessionOptions() {
  auto& options = ModelAs<TConvertMiscOptions>("TConvertMiscOptions");
  // Suppresses LogFileChanged while the session's saved name is loaded.
  loading_ = true;
  package_->edtErrorsToAllow->setValue(options.ErrorsToAllow);
  package_->edtLogFile->SetFileName(QString::fromStdString(options.LogFile));
  if (package_->chkVerify) package_->chkVerify->setChecked(options.Verify);
  if (package_->chkResume) package_->chkResume->setChecked(options.Resume);
  if (package_->edtParallelItems) package_->edtParallelItems->setValue(options.ParallelItems);
  loading_ = false;
}

void TConvertMiscController::DoSaveSessionOptions() {
  auto& options = ModelAs<TConvertMiscOptions>("TConvertMiscOptions");
  options.ErrorsToAllow = package_->edtErrorsToAllow->value();
  options.LogFile = package_->edtLogFile->FileName().toStdString();
  // A missing optional control leaves its saved option as it was.
  if (package_->chkVerify) options.Verify = package_->chkVerify->isChecked();
  if (package_->chkResume) options.Resume = package_->chkResume->isChecked();
  if (package_->edtParallelItems)
    options.ParallelItems = TConvertMiscOptions::ClampParallelItems(package_->edtParallelItems->value());
}

}  // namespace larkspan
