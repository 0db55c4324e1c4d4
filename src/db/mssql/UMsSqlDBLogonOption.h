/*
 * Holds the logon settings for a SQL Server database: server, port (defaulting to 1433, SQL
 * Server's usual port), database and authentication mode. Through the TDBLogonOption overrides,
 * these settings move between command-line parameters, a data connection, the registry and INI
 * sections. The Authentication text picks the logon kind.
 */
#pragma once

#include "db/ULogonOption.h"

namespace larkspan {

class TMsSqlDBLogonOption : public TDBLogonOption {
public:
  LARKSPAN_CLASS_NAME(TMsSqlDBLogonOption)

  std::string Server;
  std::string Port = "1433";
  std::string Database;
  // "Windows Authentication" or "SQL Server Authentication" ("server" on
  // the command line).
  std::string Authentication;

  std::string GetDBType() const override { return "SQL Server"; }
  bool Validate() override;
  void LoadFromParams(const TStringList& params) override;
  std::string GetCmdLineParams() const override;
  void LoadFromConnection(const data::TConnection& connection) override;
  void ApplyToConnection(data::TConnection& connection) const override;

protected:
  void ReadRegistry(TRegistry& registry) override;
  void WriteRegistry(TRegistry& registry) override;
  void ReadIni(const TMyIniFile& ini, const std::string& section) override;
  void WriteIni(TMyIniFile& ini, const std::string& section) override;

private:
  bool IsServerAuthentication() const;
};

}  // namespace larkspan
