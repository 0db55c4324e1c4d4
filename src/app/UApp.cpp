/*
 * Holds the process's single application object in a file-level pointer that Publish sets and the
 * destructor clears, and runs that object in one of two modes. Run takes the unattended path when
 * there are arguments. Otherwise it sets window mode and brackets RunGUI with creating and freeing
 * the log appenders: a file appender at Error level plus the in-memory error collector. Exceptions
 * from the window are logged, shown in a dialog only in window mode, and then cleared from the
 * collector. The system info joins the uname output with the user locale's language and decimal
 * separator.
 */
#include "app/UApp.h"

#include <clocale>
#include <langinfo.h>
#include <locale.h>
#include <sys/utsname.h>

#include "core/UAppUtils.h"
#include "core/UErrorDialog.h"
#include "app/UExceptionStat.h"
#include "log/ULog.h"
#include "platform/CommandLine.h"

namespace larkspan {
namespace {

// Set only by Publish, and cleared only by the destructor of the object that published it.
TApp* gApp = nullptr;

std::string OperatingSystemDescription() {
  utsname name{};
  // If uname fails, a fixed name is reported instead.
  if (uname(&name) != 0) return "Linux";
  return std::string(name.sysname) + " " + name.release + " " + name.version + " (" +
         name.machine + ")";
}

// Language and decimal separator of the user's locale, read without
// changing the process's own C locale (number texts rely on it).
void ReadLocaleInfo(std::string& language, std::string& decimalSeparator) {
  language = "English";
  decimalSeparator = ".";
  // The empty locale name takes the user's locale from the environment; a separate locale object
  // leaves the process's global locale untouched.
  locale_t locale = newlocale(LC_ALL_MASK, "", static_cast<locale_t>(0));
  // If the locale cannot be made, the English and "." defaults stay.
  if (locale == static_cast<locale_t>(0)) return;
  if (const char* name = nl_langinfo_l(_NL_IDENTIFICATION_LANGUAGE, locale); name && *name) {
    language = name;
  }
  if (const char* point = nl_langinfo_l(RADIXCHAR, locale); point && *point) decimalSeparator = point;
  freelocale(locale);
}

}  // namespace

std::string AppNameFromPath(const std::string& path) {
  // With no slash, find_last_of gives npos, and npos + 1 wraps to 0, so the whole path is kept;
  // "/opt/app/larkspan" gives "larkspan".
  std::string name = path.substr(path.find_last_of('/') + 1);
  if (const auto pos = name.find(".exe"); pos != std::string::npos) name.erase(pos, 4);
  return name;
}

TApp::TApp() { AppName = AppNameFromPath(ParamStr(0)); }

TApp::~TApp() {
  FreeLogAppenders();
  // Clears the pointer only when this object is the published one, so an object that never
  // published leaves another's registration alone.
  if (published_ && gApp == this) gApp = nullptr;
}

TApp& TApp::App() {
  if (!gApp) throw std::runtime_error("TApp not create.");
  return *gApp;
}

TApp* TApp::Instance() { return gApp; }

void TApp::Publish() {
  // A second application object is refused with EAbort, which main treats as a quiet exit.
  if (gApp) throw EAbort();
  gApp = this;
  published_ = true;
}

void TApp::Construct() { Publish(); }

bool TApp::IsCmdLineMode() const { return ParamCount() > 0; }

int TApp::Run() {
  TLog::GetGlobalLogger().Debug("Start " + AppName);
  if (IsCmdLineMode()) {
    try {
      // In the unattended run, exceptions are logged at debug level only and give exit code 1,
      // with no dialog.
      return RunCmdLine();
    } catch (const std::exception& e) {
      TLog::GetGlobalLogger().Debug(e.what());
      return 1;
    }
  }
  // Set before the appenders and the window exist, so ShowError and IsWindowMode see window mode
  // for the whole run.
  WindowMode = true;
  CreateLogAppenders();
  const int code = RunGUI();
  FreeLogAppenders();
  return code;
}

int TApp::RunCmdLine() { return 0; }

void TApp::GetSystemInfo(std::string& text) {
  std::string language, decimalSeparator;
  ReadLocaleInfo(language, decimalSeparator);
  text = OperatingSystemDescription() + "\r\nSystem Language: " + language +
         "\r\nSystem Decimal Separator: " + decimalSeparator;
}

void TApp::CreateLogAppenders() {
  FileLogAppender = std::make_unique<TFileLogAppender>(GetExceptionLogFileName(AppName));
  FileLogAppender->Level = TLogLevel::Error;
  TLog::GetGlobalLogger().AddAppender(FileLogAppender.get());
  TExceptionStat::CreateErrorLog();
}

void TApp::FreeLogAppenders() {
  if (FileLogAppender) {
    TLog::GetGlobalLogger().RemoveAppender(FileLogAppender.get());
    FileLogAppender.reset();
  }
  // Frees the collector even when no file appender was created.
  TExceptionStat::FreeErrorLog();
}

void TApp::AppException(const std::exception& e) {
  TLog::GetGlobalLogger().Error(e.what());
  ShowError(e.what());
  // Shown now, so a run does not report it again afterwards.
  TExceptionStat::ClearErrors();
}

void TApp::ShowError(const std::string& text) {
  // Outside window mode, errors are only logged.
  if (WindowMode) ShowErrorDialog(text);
}

bool IsWindowMode() { return gApp && gApp->WindowMode; }

}  // namespace larkspan
