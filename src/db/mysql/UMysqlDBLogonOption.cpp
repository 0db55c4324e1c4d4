/*
 * Holds the MySQL logon settings and moves them between validation, command-line parameters,
 * connection properties, SSH tunnel details, the registry and INI sections. Each storage override
 * calls the TDBLogonOption version first and then handles Server, Port, Username and Database.
 * AfterConnect runs on an open connection: it raises max_allowed_packet and then reopens the
 * connection.
 */
#include "db/mysql/UMysqlDBLogonOption.h"

#include <cstdint>
#include <stdexcept>

#include "db/USSHConnection.h"
#include "log/ULog.h"
#include "platform/IniFile.h"
#include "platform/Registry.h"
#include "platform/Utf8.h"
#include "platform/data/Query.h"

namespace larkspan {
namespace {

// 500 × 1024 × 1024 = 524288000 bytes.
constexpr long long kWantedPacket = 524288000;  // 500 MB

}  // namespace

bool TMysqlDBLogonOption::Validate() {
  // Checks run in order, and only the first missing value is reported in ErrorMessage.
  if (Username.empty()) {
    ErrorMessage = "Please enter Username.";
  } else if (Server.empty()) {
    ErrorMessage = "Please enter Server (hostname or ip).";
  } else if (Port.empty()) {
    ErrorMessage = "Please enter Port.";
  } else {
    return true;
  }
  return false;
}

void TMysqlDBLogonOption::LoadFromParams(const TStringList& params) {
  // Each setting is read under a mysql_-prefixed name and a plain name. UseUnicode is lower-cased
  // so later comparisons need not care about case.
  Username = ParamValue(params, "mysql_username", "username");
  Password = ParamValue(params, "mysql_password", "password");
  Server = ParamValue(params, "mysql_server", "server");
  Port = ParamValue(params, "mysql_port", "port");
  Database = ParamValue(params, "mysql_database", "database");
  UseUnicode = AsciiLower(ParamValue(params, "mysql_unicode", "unicode"));
}

std::string TMysqlDBLogonOption::GetCmdLineParams() const {
  // Writes the prefixed names with double-quoted values and a leading space, so the result can be
  // appended to an existing command line. LoadFromParams reads these names back.
  return " mysql_username=\"" + Username + "\" mysql_password=\"" + Password +
         "\" mysql_server=\"" + Server + "\" mysql_database=\"" + Database + "\" mysql_port=\"" +
         Port + "\" mysql_unicode=\"" + UseUnicode + "\"";
}

void TMysqlDBLogonOption::ApplyToConnection(data::TConnection& connection) const {
  connection.ProviderName = "MySQL";
  connection.Server = Server;
  // 3306, MySQL's standard port, is passed as the fallback for the Port text.
  connection.Port = PortOrDefault(Port, 3306);
  connection.Username = Username;
  connection.Password = Password;
  connection.Database = Database;
  // UseUnicode travels as a provider-specific option. LoadFromConnection reads it back and uses an
  // empty text when the option is absent.
  connection.SpecificOptions["UseUnicode"] = UseUnicode;
}

void TMysqlDBLogonOption::LoadFromConnection(const data::TConnection& connection) {
  Server = connection.Server;
  Port = std::to_string(connection.Port);
  Username = connection.Username;
  Password = connection.Password;
  Database = connection.Database;
  const auto option = connection.SpecificOptions.find("UseUnicode");
  UseUnicode = option == connection.SpecificOptions.end() ? std::string() : option->second;
}

void TMysqlDBLogonOption::LoadFromConnectionAndSSH(const data::TConnection& connection,
                                                   const TSSHConnection& ssh) {
  TDBLogonOption::LoadFromConnectionAndSSH(connection, ssh);
  // Replaces the tunnel's local port, which the base class took from the connection, with the
  // database's real port.
  if (ssh.Active()) Port = std::to_string(ssh.RemotePort);
}

std::string TMysqlDBLogonOption::GetConnectionName(const data::TConnection& connection) const {
  if (!UseSSH) return TDBLogonOption::GetConnectionName(connection);
  // For example, "SSH u@host:3306:db".
  return "SSH " + Username + "@" + SSHOption.SSHHost + ":" + Port + ":" + Database;
}

void TMysqlDBLogonOption::AfterConnect(data::TConnection& connection) {
  if (!connection.Connected()) return;
  TLogger& log = TLog::GetGlobalLogger();
  try {
    long long current = 0;
    // When the variable cannot be read, current stays 0, so raising it is still attempted.
    try {
      data::TQuery query(connection);
      query.SetSQL("SHOW VARIABLES LIKE '%max_allowed_packet%'");
      query.Open();
      // Column 1 holds the value, after the variable name. Only the first matching row is read.
      if (!query.Eof() && query.FieldCount() > 1) current = query.Field(1).AsLargeInt();
    } catch (const std::exception&) {
      current = 0;
    }
    if (current < kWantedPacket) {
      try {
        // SET GLOBAL needs a server privilege. When it fails, only debug lines are written and the
        // logon goes on.
        connection.ExecSQL("set global max_allowed_packet = " + std::to_string(kWantedPacket));
        log.Debug("set max_allowed_packet to " + std::to_string(kWantedPacket));
      } catch (const std::exception& e) {
        log.Debug("max_allowed_packet system value: " + std::to_string(current));
        log.Debug(std::string("max_allowed_packet set exception: ") + e.what());
      }
    }
  } catch (const std::exception&) {
    // Tuning only; the logon itself succeeded.
  }
  // A global setting does not change a session that is already open, so the connection is
  // reopened. This happens every time, even when the value was already high enough.
  connection.Close();
  connection.Open();
}

void TMysqlDBLogonOption::ReadRegistry(TRegistry& registry) {
  TDBLogonOption::ReadRegistry(registry);
  Server = registry.ReadString("Server");
  // The registry keeps Port as an integer, so it is turned back into text.
  Port = std::to_string(registry.ReadInteger("Port"));
  Username = registry.ReadString("Username");
  Database = registry.ReadString("Database");
}

void TMysqlDBLogonOption::WriteRegistry(TRegistry& registry) {
  TDBLogonOption::WriteRegistry(registry);
  registry.WriteString("Server", Server);
  long long port = 0;
  // Port must parse to an integer that fits 32 bits; otherwise std::invalid_argument is thrown.
  if (!TryParseInteger(Port, port) || port < INT32_MIN || port > INT32_MAX) {
    throw std::invalid_argument("'" + Port + "' is not a valid integer value");
  }
  registry.WriteInteger("Port", static_cast<std::int32_t>(port));
  registry.WriteString("Username", Username);
  registry.WriteString("Database", Database);
}

void TMysqlDBLogonOption::ReadIni(const TMyIniFile& ini, const std::string& section) {
  TDBLogonOption::ReadIni(ini, section);
  Server = ini.ReadString(section, "Server", "");
  // A missing Port key gives "3306", and the other keys give an empty text.
  Port = ini.ReadString(section, "Port", "3306");
  Username = ini.ReadString(section, "Username", "");
  Database = ini.ReadString(section, "Database", "");
}

void TMysqlDBLogonOption::WriteIni(TMyIniFile& ini, const std::string& section) {
  TDBLogonOption::WriteIni(ini, section);
  ini.WriteString(section, "Server", Server);
  ini.WriteString(section, "Port", Port);
  ini.WriteString(section, "Username", Username);
  ini.WriteString(section, "Database", Database);
}

}  // namespace larkspan
