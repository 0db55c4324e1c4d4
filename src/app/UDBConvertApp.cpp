/*
 * Creates and owns the per-side database and conversion factories for a fixed source and target
 * kind. It publishes them in the global stores and hands them to the command-line processor.
 * CreateObjects first lets the concrete class name the two kinds. An empty name leaves that side's
 * database factory null, while both conversion factories are always made and are bound to a
 * connection only where a database factory exists. FreeObjects unpublishes and frees them in
 * reverse order.
 */
#include "app/UDBConvertApp.h"

#include <stdexcept>

#include "cmdline/UDBConvertCmdLineProcessor.h"
#include "convert/session/UDBConvertGlobalStore.h"
#include "db/UDBGlobalStore.h"

namespace larkspan {

TDBConvertApp& TDBConvertApp::DBConvertApp() {
  auto* app = dynamic_cast<TDBConvertApp*>(TApp::Instance());
  if (!app) throw std::runtime_error("TDBConvertApp not create.");
  return *app;
}

// A new processor is made on each call; it gets raw pointers, and the factories stay owned here.
int TDBConvertApp::RunCmdLine() {
  TDBConvertCmdLineProcessor processor;
  processor.SetObjectFactories(SourceDBObjectFactory.get(), TargetDBObjectFactory.get());
  processor.SetConvertObjectFactories(SourceConvertObjectFactory.get(), TargetConvertObjectFactory.get());
  processor.SetSessionObjectFactory(SessionObjectFactory.get());
  processor.Execute();
  return processor.ExitCode();
}

// Inside a destructor this call binds to this class's FreeObjects, and it runs before the base
// destructor clears the session factory.
TDBConvertApp::~TDBConvertApp() { FreeObjects(); }

void TDBConvertApp::CreateObjects() {
  // The kinds must be set before any factory is built, because the factories are made from them.
  InitSourceDBType();
  InitTargetDBType();
  if (!SourceDBType.empty()) SourceDBObjectFactory = std::make_unique<TDBObjectFactory>(SourceDBType);
  if (!TargetDBType.empty()) TargetDBObjectFactory = std::make_unique<TDBObjectFactory>(TargetDBType);
  SourceConvertObjectFactory = std::make_unique<TDBConvertObjectFactory>();
  TargetConvertObjectFactory = std::make_unique<TDBConvertObjectFactory>();
  if (SourceDBObjectFactory) SourceConvertObjectFactory->SetConnection(&SourceDBObjectFactory->GetConnection());
  if (TargetDBObjectFactory) TargetConvertObjectFactory->SetConnection(&TargetDBObjectFactory->GetConnection());
  // Published only after the connections are bound, so readers of the store see complete
  // factories.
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
  // Empty when the side is absent or not connected, so callers can test for an empty text.
  if (!factory || !factory->GetConnection().Connected()) return {};
  return "DB Type: " + factory->GetDBType() + "\r\nVersion: " + factory->GetConnection().ServerVersion();
}

}  // namespace

std::string TDBConvertApp::GetSourceDBInfo() { return DBInfo(SourceDBObjectFactory.get()); }
std::string TDBConvertApp::GetTargetDBInfo() { return DBInfo(TargetDBObjectFactory.get()); }

TDBLogonOption* TDBConvertApp::GetSourceLogonOption() {
  // TConvertApp::Construct calls this after CreateObjects, so the factory is already made or
  // already known to be absent.
  return SourceDBObjectFactory ? &SourceDBObjectFactory->GetDBLogon().GetLogonOption() : nullptr;
}

TDBLogonOption* TDBConvertApp::GetTargetLogonOption() {
  return TargetDBObjectFactory ? &TargetDBObjectFactory->GetDBLogon().GetLogonOption() : nullptr;
}

void TDBConvertApp::GetSystemInfo(std::string& text) {
  TApp::GetSystemInfo(text);
  // Any exception while asking a server for its version gives empty text, so a failing connection
  // only drops its own line from the report.
  const auto version = [](TDBObjectFactory* factory) -> std::string {
    try {
      return factory && factory->GetConnection().Connected() ? factory->GetConnection().ServerVersion() : "";
    } catch (const std::exception&) {
      return {};
    }
  };
  // A line is added only for a side that gave a version.
  if (const std::string source = version(SourceDBObjectFactory.get()); !source.empty()) {
    text += "\r\nSource DB Version: " + source;
  }
  if (const std::string target = version(TargetDBObjectFactory.get()); !target.empty()) {
    text += "\r\nDest DB Version: " + target;
  }
}

}  // namespace larkspan
