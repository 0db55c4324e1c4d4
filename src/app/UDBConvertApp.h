#pragma once

#include <memory>
#include <string>

#include "app/UConvertApp.h"
#include "convert/session/UDBConvertObjectFactory.h"
#include "db/UDBObjectFactory.h"

namespace larkspan {

// The database-to-database layer: fixes the source and target kinds by
// their short names, from which every per-kind class is found.
class TDBConvertApp : public TConvertApp {
public:
  // The application object as a TDBConvertApp; "TDBConvertApp not create."
  static TDBConvertApp& DBConvertApp();

  ~TDBConvertApp() override;

  std::string SourceDBType;
  std::string TargetDBType;
  // Nil when the kind name is empty.
  std::unique_ptr<TDBObjectFactory> SourceDBObjectFactory;
  std::unique_ptr<TDBObjectFactory> TargetDBObjectFactory;
  // Readers, writers and date parsers of each side, bound to that side's
  // connection when the side exists.
  std::unique_ptr<TDBConvertObjectFactory> SourceConvertObjectFactory;
  std::unique_ptr<TDBConvertObjectFactory> TargetConvertObjectFactory;

  // Hands the factories and the session kind registry to the command-line
  // processor and runs it; returns its exit code.
  int RunCmdLine() override;

  void CreateObjects() override;
  void FreeObjects() override;

  void GetSystemInfo(std::string& text) override;
  // "DB Type: <kind>\r\nVersion: <server version>" when that side is
  // connected, else empty.
  std::string GetSourceDBInfo();
  std::string GetTargetDBInfo();
  TDBLogonOption* GetSourceLogonOption() override;
  TDBLogonOption* GetTargetLogonOption() override;

  virtual void InitSourceDBType() = 0;
  virtual void InitTargetDBType() = 0;
  virtual bool IsSameDB() const { return SourceDBType == TargetDBType; }
};

}  // namespace larkspan
