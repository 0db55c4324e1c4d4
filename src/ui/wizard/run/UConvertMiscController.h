#pragma once

#include <string>

#include "ui/framework/UDataConvertController.h"
#include "ui/framework/UUIPackage.h"

class QCheckBox;
class QSpinBox;

namespace larkspan {

namespace ui {
class TFileNameEdit;
}

// The errors-to-allow count and the run's log file on the summary page, and
// the run's extras where the page has them.
class TConvertMiscUIPackage : public TPartUIPackage {
public:
  LARKSPAN_CLASS_NAME(TConvertMiscUIPackage)
  void BindControls(QObject& owner) override;

  QSpinBox* edtErrorsToAllow = nullptr;
  ui::TFileNameEdit* edtLogFile = nullptr;
  // Optional.
  QCheckBox* chkVerify = nullptr;
  QCheckBox* chkResume = nullptr;
  QSpinBox* edtParallelItems = nullptr;
};

// Works on the two controls directly. The log file is chosen with the
// browse button only; a chosen name that cannot be written to is refused
// with a message and cleared.
class TConvertMiscController : public TDataConvertController {
public:
  LARKSPAN_CLASS_NAME(TConvertMiscController)

  // The program's application data folder + "yyyymmdd.log" of today.
  static std::string DefaultLogFileName();
  // Empty when the file can be opened for writing, else the reason. A file
  // that did not exist is not left behind.
  static std::string TestWritable(const std::string& fileName);

  void InitUI() override;
  void DoLoadSessionOptions() override;
  void DoSaveSessionOptions() override;

private:
  void LogFileChanged();

  TConvertMiscUIPackage* package_ = nullptr;
  bool loading_ = false;
};

}  // namespace larkspan
