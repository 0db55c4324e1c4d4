/*
 * Builds the conversion framework's shared objects right after publishing the application object,
 * and tears them down in the destructor. Construct lets the concrete class make the session
 * factory and its other objects. It then publishes the factory and the dates-as-text flag in the
 * global store, and fills a batch file creator with each side's logon settings.
 */
#include "app/UConvertApp.h"

#include "convert/session/UConvertGlobalStore.h"
#include "core/UErrorDialog.h"

namespace larkspan {

TConvertApp& TConvertApp::ConvertApp() {
  auto* app = dynamic_cast<TConvertApp*>(TApp::Instance());
  if (!app) throw std::runtime_error("TConvertApp not create.");
  return *app;
}

void TConvertApp::Construct() {
  TApp::Construct();
  try {
    CreateSessionObjectFactory();
    CreateObjects();
    TConvertGlobalStore::SetSessionObjectFactory(SessionObjectFactory.get());
    TConvertGlobalStore::SetReadDateTimeAsText(ReadDateTimeAsText());
    LogonBatchFileCreator = std::make_unique<TLogonBatchFileCreator>();
    LogonBatchFileCreator->SourceLogonOption = GetSourceLogonOption();
    LogonBatchFileCreator->TargetLogonOption = GetTargetLogonOption();
  } catch (const std::exception& e) {
    // Whatever the mode, a failed start is shown; the process then ends
    // without a run.
    ShowErrorDialog(e.what());
    throw EAbort();
  }
}

TConvertApp::~TConvertApp() {
  // Unpublished before it is freed, so the store never points at a freed factory.
  TConvertGlobalStore::SetSessionObjectFactory(nullptr);
  SessionObjectFactory.reset();
  LogonBatchFileCreator.reset();
}

int TConvertApp::Run() {
  const int code = TApp::Run();
  // The exit code is kept in a local, so nothing of the deleted object is read afterwards.
  delete this;
  return code;
}

}  // namespace larkspan
