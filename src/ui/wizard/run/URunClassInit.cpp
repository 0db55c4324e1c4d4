/*
 * Registers, by name, the run and summary pages' UI packages, controllers and dialog forms, so
 * they can be created from their names. The controller and package names match the strings that
 * code like PackageAs and ModelAs looks them up by, so a rename must change both places.
 */
#include "ui/wizard/run/URunClassInit.h"

#include <QDialog>
#include <memory>

#include "core/URttiUtil.h"
#include "ui/framework/UFormClassRegistry.h"
#include "ui/wizard/run/UConvertDlg.h"
#include "ui/wizard/run/UConvertMiscController.h"
#include "ui/wizard/run/UConvertSessionExecuteController.h"
#include "ui/wizard/run/UGridPreviewController.h"
#include "ui/wizard/run/URunUIPackages.h"
#include "ui/wizard/run/USummaryDlg.h"

namespace larkspan {
namespace {

template <typename T>
void RegisterForm(const char* qualifiedName) {
  // Each form name maps to a factory that creates a new T with no parent and hands it over as a
  // QDialog owned by the caller.
  TFormClassRegistry::Register(qualifiedName, [] { return std::unique_ptr<QDialog>(new T); });
}

}  // namespace

void RegisterRunClasses() {
  TRttiUtil::Register<TOutputUIPackage>("TOutputUIPackage");
  TRttiUtil::Register<TConvertExecuteUIPackage>("TConvertExecuteUIPackage");
  TRttiUtil::Register<TProgressBatchOutputUIPackage>("TProgressBatchOutputUIPackage");
  TRttiUtil::Register<TNItemConvertExecuteUIPackage>("TNItemConvertExecuteUIPackage");
  TRttiUtil::Register<TGridPreviewUIPackage>("TGridPreviewUIPackage");
  TRttiUtil::Register<TConvertMiscUIPackage>("TConvertMiscUIPackage");
  TRttiUtil::Register<TConvertSessionExecuteController>("TConvertSessionExecuteController");
  TRttiUtil::Register<TNItemConvertSessionExecuteController>("TNItemConvertSessionExecuteController");
  TRttiUtil::Register<TGridPreviewController>("TGridPreviewController");
  TRttiUtil::Register<TConvertMiscController>("TConvertMiscController");
  // Form names take the form "unit.class", unlike the class-only names above.
  RegisterForm<TPreviewSummaryDlg>("UPreviewSummaryDlg.TPreviewSummaryDlg");
  RegisterForm<TSimpleSummaryDlg>("USimpleSummaryDlg.TSimpleSummaryDlg");
  RegisterForm<TOutputDlg>("UOutputDlg.TOutputDlg");
  RegisterForm<TOutputAllDlg>("UOutputAllDlg.TOutputAllDlg");
}

}  // namespace larkspan
