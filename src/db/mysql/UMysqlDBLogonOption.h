#pragma once

#include "db/ULogonOption.h"

namespace larkspan {

class TMysqlDBLogonOption : public TDBLogonOption {
public:
  LARKSPAN_CLASS_NAME(TMysqlDBLogonOption)

  std::string Server;
  std::string Database;
  std::string Port = "3306";

  std::string GetDBType() const override { return "Mysql"; }
  // The one check of MySQL logon settings, for every dialog that takes them.
  // An empty password is valid: accounts without one exist, and the server
  // decides.
  bool Validate() override;
  void LoadFromParams(const TStringList& params) override;
  std::string GetCmdLineParams() const override;
  void LoadFromConnection(const data::TConnection& connection) override;
  void ApplyToConnection(data::TConnection& connection) const override;
  // Through a tunnel the connection points at the tunnel's local end, so the
  // database port is the tunnel's remote port.
  void LoadFromConnectionAndSSH(const data::TConnection& connection, const TSSHConnection& ssh) override;
  // Raises max_allowed_packet to 500 MB when it is lower (large objects),
  // then reconnects so the session sees it; failures are only logged.
  void AfterConnect(data::TConnection& connection) override;
  // "SSH user@sshhost:port:database" through a tunnel.
  std::string GetConnectionName(const data::TConnection& connection) const override;

protected:
  void ReadRegistry(TRegistry& registry) override;
  void WriteRegistry(TRegistry& registry) override;
  void ReadIni(const TMyIniFile& ini, const std::string& section) override;
  void WriteIni(TMyIniFile& ini, const std::string& section) override;
};

}  // namespace larkspan
