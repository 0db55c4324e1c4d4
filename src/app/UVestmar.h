#pragma once

#include "app/UDBConvertApp.h"

namespace larkspan {

// The SQL Server to MySQL instance of the framework.
class TVestmar : public TDBConvertApp {
public:
  void InitSourceDBType() override { SourceDBType = "MsSql"; }
  void InitTargetDBType() override { TargetDBType = "Mysql"; }
  bool IsSameDB() const override { return false; }
  bool ReadDateTimeAsText() const override { return true; }
  int RunGUI() override;
  void CreateSessionObjectFactory() override;
};

}  // namespace larkspan
