#pragma once

#include <memory>
#include <string>

#include "db/USSHConnectionOption.h"
#include "platform/Object.h"
#include "platform/StringList.h"

namespace larkspan {

class TRegistry;
class TMyIniFile;
class TSSHConnection;
namespace data {
class TConnection;
}

// Everything needed to log on to one database, storable in the settings
// store (the recent-databases list), in an INI section ("SourceDB" /
// "TargetDB" of a session file) and readable from command-line parameters.
class TLogonOption : public TObject {
public:
  std::string Password;  // plain in memory
  bool SavePassword = false;
  bool PasswordEncrypted = false;
  std::string ErrorMessage;
  std::string UseUnicode;  // a boolean as text, passed on as it stands

  virtual std::string GetRegistryKey() const = 0;
  // False with ErrorMessage set; never raises.
  virtual bool Validate() = 0;
  virtual void LoadFromRegistry(const std::string& name);
  virtual void SaveToRegistry(const std::string& name);
  // The file name is expanded to a full path first.
  virtual void LoadFromIni(const std::string& fileName, const std::string& section);
  virtual void SaveToIni(const std::string& fileName, const std::string& section);
  virtual std::string GetDisplayName() const = 0;
  // Params: name=value entries.
  virtual void LoadFromParams(const TStringList& params) = 0;
  virtual std::string GetCmdLineParams() const = 0;
  virtual std::string GetLogText() const { return {}; }

  // Names of all saved entries ("LastTime" excluded), unescaped.
  TStringList GetRecentNames() const;
  // "Last" + Role + "Server" in the kind's key.
  std::string GetLastName(const std::string& role) const;
  void SetLastName(const std::string& name, const std::string& role);
  std::string GetEntryKey(const std::string& name) const;

  // Backslashes (SQL Server instance names) become "//" so that a name is
  // one key; on the way back "//" and the older "_$slash$_" become "\".
  static std::string EscapeName(const std::string& name);
  static std::string UnescapeName(const std::string& name);

protected:
  // Each class reads and writes its own values after its base's.
  virtual void ReadRegistry(TRegistry& registry);
  virtual void WriteRegistry(TRegistry& registry);
  virtual void ReadIni(const TMyIniFile& ini, const std::string& section);
  virtual void WriteIni(TMyIniFile& ini, const std::string& section);
};

class TDBLogonOption : public TLogonOption {
public:
  bool UseSSH = false;
  TSSHConnectionOption SSHOption;
  std::string Username;

  std::string GetDisplayName() const override { return GetDBType(); }
  // "DBType: %s, UseSSH: %s, UseUnicode: %s".
  std::string GetLogText() const override;

  virtual void LoadFromConnection(const data::TConnection& connection) = 0;
  virtual void ApplyToConnection(data::TConnection& connection) const = 0;
  virtual std::string GetDBType() const = 0;
  virtual void LoadFromConnectionAndSSH(const data::TConnection& connection, const TSSHConnection& ssh);
  // Copies the SSH settings into the tunnel; does not start it.
  virtual void ApplyToConnectionAndSSH(data::TConnection& connection, TSSHConnection& ssh) const;
  virtual void InitConnection(data::TConnection&) {}
  virtual void AfterConnect(data::TConnection&) {}
  // user@server:port:database, one trailing colon removed.
  virtual std::string GetConnectionName(const data::TConnection& connection) const;

  // "Software\Tavorin\" + kind word + "List".
  std::string GetRegistryKey() const override;

protected:
  void ReadRegistry(TRegistry& registry) override;
  void WriteRegistry(TRegistry& registry) override;
  void ReadIni(const TMyIniFile& ini, const std::string& section) override;
  void WriteIni(TMyIniFile& ini, const std::string& section) override;
};

// "user@server:port:database" with one trailing colon removed: the name a
// successful logon is saved under, and the connection's description.
std::string ConnectionText(const std::string& user, const std::string& server, int port,
                           const std::string& database);

// The port number of a text, or `fallback` when it is not one.
int PortOrDefault(const std::string& text, int fallback);

// The value of the first parameter name that is present and not empty,
// trimmed; else the trimmed value of the second.
std::string ParamValue(const TStringList& params, const std::string& first, const std::string& second);

}  // namespace larkspan
