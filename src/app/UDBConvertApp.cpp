#include "app/UDBConvertApp.h"

#include <cstdio>
#include <string_view>
#include <stdexcept>

#include "convert/session/UDBConvertGlobalStore.h"
#include "db/UDBGlobalStore.h"
#include "log/ULog.h"
#include "platform/CommandLine.h"
#include "platform/Utf8.h"

namespace larkspan {

TDBConvertApp& TDBConvertApp::DBConvertApp() {
  auto* app = dynamic_cast<TDBConvertApp*>(TApp::Instance());
  if (!app) throw std::runtime_error("TDBConvertApp not create.");
  return *app;
}

bool TDBConvertApp::RunCmdLine() {
  static constexpr std::string_view kWorkParams[] = {"session=", "workspace=", "sql=",
                                                     "source_sql=", "dest_sql="};
  for (int i = 1; i <= ParamCount(); ++i) {
    const std::string param = ParamStr(i);
    for (std::string_view work : kWorkParams) {
      if (SameTextAscii(std::string_view(param).substr(0, work.size()), work)) {
        const std::string message = "Unattended runs are not available in this build: " + param;
        TLog::GetGlobalLogger().Error(message);
        std::fprintf(stderr, "%s\n", message.c_str());
        return false;
      }
    }
  }
  return true;  // nothing to do
}

TDBConvertApp::~TDBConvertApp() { FreeObjects(); }

void TDBConvertApp::CreateObjects() {
  InitSourceDBType();
  InitTargetDBType();
  if (!SourceDBType.empty()) SourceDBObjectFactory = std::make_unique<TDBObjectFactory>(SourceDBType);
  if (!TargetDBType.empty()) TargetDBObjectFactory = std::make_unique<TDBObjectFactory>(TargetDBType);
  SourceConvertObjectFactory = std::make_unique<TDBConvertObjectFactory>();
  TargetConvertObjectFactory = std::make_unique<TDBConvertObjectFactory>();
  if (SourceDBObjectFactory) SourceConvertObjectFactory->SetConnection(&SourceDBObjectFactory->GetConnection());
  if (TargetDBObjectFactory) TargetConvertObjectFactory->SetConnection(&TargetDBObjectFactory->GetConnection());
  TDBGlobalStore::Set(SourceDBObjectFactory.get(), TargetDBObjectFactory.get());
  TDBConvertGlobalStore::Set(SourceConvertObjectFactory.get(), TargetConvertObjectFactory.get());
}

// In the reverse order of CreateObjects: nothing is published that is gone,
// and the convert factories go before the connections they point at.
void TDBConvertApp::FreeObjects() {
  TDBConvertGlobalStore::Set(nullptr, nullptr);
  TDBGlobalStore::Set(nullptr, nullptr);
  TargetConvertObjectFactory.reset();
  SourceConvertObjectFactory.reset();
  TargetDBObjectFactory.reset();
  SourceDBObjectFactory.reset();
}

namespace {

std::string DBInfo(TDBObjectFactory* factory) {
  if (!factory || !factory->GetConnection().Connected()) return {};
  return "DB Type: " + factory->GetDBType() + "\r\nVersion: " + factory->GetConnection().ServerVersion();
}

}  // namespace

std::string TDBConvertApp::GetSourceDBInfo() { return DBInfo(SourceDBObjectFactory.get()); }
std::string TDBConvertApp::GetTargetDBInfo() { return DBInfo(TargetDBObjectFactory.get()); }

TDBLogonOption* TDBConvertApp::GetSourceLogonOption() {
  return SourceDBObjectFactory ? &SourceDBObjectFactory->GetDBLogon().GetLogonOption() : nullptr;
}

TDBLogonOption* TDBConvertApp::GetTargetLogonOption() {
  return TargetDBObjectFactory ? &TargetDBObjectFactory->GetDBLogon().GetLogonOption() : nullptr;
}

void TDBConvertApp::GetSystemInfo(std::string& text) {
  TApp::GetSystemInfo(text);
  const auto version = [](TDBObjectFactory* factory) -> std::string {
    try {
      return factory && factory->GetConnection().Connected() ? factory->GetConnection().ServerVersion() : "";
    } catch (const std::exception&) {
      return {};
    }
  };
  if (const std::string source = version(SourceDBObjectFactory.get()); !source.empty()) {
    text += "\r\nSource DB Version: " + source;
  }
  if (const std::string target = version(TargetDBObjectFactory.get()); !target.empty()) {
    text += "\r\nDest DB Version: " + target;
  }
}

}  // namespace larkspan
