#pragma once

#include <string>

#include "app/UConvertApp.h"

namespace larkspan {

// The database-to-database layer: fixes the source and target kinds by
// their short names, from which every per-kind class is found.
class TDBConvertApp : public TConvertApp {
public:
  // The application object as a TDBConvertApp; "TDBConvertApp not create."
  static TDBConvertApp& DBConvertApp();

  std::string SourceDBType;
  std::string TargetDBType;

  // Until the unattended runner is built, a command line that asks for work
  // fails loudly instead of ending as if the work were done.
  bool RunCmdLine() override;

  void CreateObjects() override;
  void FreeObjects() override;

  virtual void InitSourceDBType() = 0;
  virtual void InitTargetDBType() = 0;
  virtual bool IsSameDB() const { return SourceDBType == TargetDBType; }
};

}  // namespace larkspan
