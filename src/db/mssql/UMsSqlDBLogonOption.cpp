/*
 * Holds SQL Server logon settings: validation, reading from command-line parameters, the
 * command-line text that reproduces them, copying to and from a connection, and storage in the
 * registry and INI files. Authentication is held as text. The display value "SQL Server
 * Authentication" or the lower-cased command-line value "server" chooses a server logon; anything
 * else chooses a Windows logon. The registry and INI methods call the base class first and then
 * handle their own values.
 */
#include "db/mssql/UMsSqlDBLogonOption.h"

#include "platform/IniFile.h"
#include "platform/Registry.h"
#include "platform/Utf8.h"
#include "platform/data/Connection.h"

namespace larkspan {
namespace {

constexpr const char* kServerAuthentication = "SQL Server Authentication";

}  // namespace

bool TMsSqlDBLogonOption::IsServerAuthentication() const {
  // Both forms are accepted: LoadFromConnection sets the display text, while LoadFromParams may
  // set the lower-cased value, e.g. mssql_auth=Server gives "server".
  return Authentication == kServerAuthentication || Authentication == "server";
}

bool TMsSqlDBLogonOption::Validate() {
  // Only the first missing field is reported; port and user name are not checked.
  if (Server.empty()) {
    ErrorMessage = "Please choose Server.";
  } else if (Database.empty()) {
    ErrorMessage = "Please choose Database.";
  } else if (Authentication.empty()) {
    ErrorMessage = "Please choose Authentication.";
  } else {
    return true;
  }
  return false;
}

void TMsSqlDBLogonOption::LoadFromParams(const TStringList& params) {
  // Each value comes from the mssql_ name or the plain name, whichever ParamValue picks.
  Username = ParamValue(params, "mssql_username", "username");
  Password = ParamValue(params, "mssql_password", "password");
  Server = ParamValue(params, "mssql_server", "server");
  Port = ParamValue(params, "mssql_port", "port");
  Database = ParamValue(params, "mssql_database", "database");
  // Only the prefixed name is lower-cased, as the command line always was.
  const std::string prefixed(TrimBlanks(params.Value("mssql_auth")));
  // For example, mssql_auth=SERVER becomes "server", while auth=SQL Server Authentication is kept
  // as written.
  Authentication = !prefixed.empty() ? AsciiLower(prefixed)
                                     : std::string(TrimBlanks(params.Value("auth")));
}

std::string TMsSqlDBLogonOption::GetCmdLineParams() const {
  // The text starts with a space so it can be appended to other parameters; each value goes
  // between double quotes as it stands.
  return " mssql_username=\"" + Username + "\" mssql_password=\"" + Password +
         "\" mssql_server=\"" + Server + "\" mssql_port=\"" + Port + "\" mssql_database=\"" +
         Database + "\" mssql_auth=\"" + Authentication + "\"";
}

void TMsSqlDBLogonOption::ApplyToConnection(data::TConnection& connection) const {
  connection.ProviderName = "SQL Server";
  connection.Server = Server;
  // The port text is used, with 1433 as the fallback through PortOrDefault.
  connection.Port = PortOrDefault(Port, 1433);
  connection.Database = Database;
  if (IsServerAuthentication()) {
    connection.SpecificOptions["Authentication"] = "auServer";
    connection.Username = Username;
    connection.Password = Password;
  } else {
    connection.SpecificOptions["Authentication"] = "auWindows";
    // Windows logons clear the credentials, so none left over from an earlier server logon are
    // sent.
    connection.Username.clear();
    connection.Password.clear();
  }
}

void TMsSqlDBLogonOption::LoadFromConnection(const data::TConnection& connection) {
  Username = connection.Username;
  Password = connection.Password;
  Server = connection.Server;
  // Port 0 is stored as the default text "1433".
  Port = connection.Port == 0 ? "1433" : std::to_string(connection.Port);
  Database = connection.Database;
  const auto option = connection.SpecificOptions.find("Authentication");
  const bool server = option != connection.SpecificOptions.end() && option->second == "auServer";
  // A missing option, or any value other than auServer, reads back as Windows Authentication.
  Authentication = server ? kServerAuthentication : "Windows Authentication";
}

void TMsSqlDBLogonOption::ReadRegistry(TRegistry& registry) {
  TDBLogonOption::ReadRegistry(registry);
  Server = registry.ReadString("Server");
  Port = registry.ReadString("Port");
  Authentication = registry.ReadString("Authentication");
  Username = registry.ReadString("Username");
  Database = registry.ReadString("Database");
}

void TMsSqlDBLogonOption::WriteRegistry(TRegistry& registry) {
  TDBLogonOption::WriteRegistry(registry);
  registry.WriteString("Server", Server);
  registry.WriteString("Port", Port);
  registry.WriteString("Authentication", Authentication);
  // The user name is written here only for a server logon.
  if (Authentication == kServerAuthentication) registry.WriteString("Username", Username);
  registry.WriteString("Database", Database);
  // These writes come after the base call, so they overwrite any values of these names that the
  // base call wrote.
  if (Authentication != kServerAuthentication) {
    // Integrated logons keep no credentials.
    registry.WriteString("Username", "");
    registry.WriteString("Password", "");
    registry.WriteBool("Save Password", false);
  }
}

void TMsSqlDBLogonOption::ReadIni(const TMyIniFile& ini, const std::string& section) {
  TDBLogonOption::ReadIni(ini, section);
  Server = ini.ReadString(section, "Server", "");
  // A missing port reads as 1433; the registry path has no such default.
  Port = ini.ReadString(section, "Port", "1433");
  Authentication = ini.ReadString(section, "Authentication", "");
  Username = ini.ReadString(section, "Username", "");
  Database = ini.ReadString(section, "Database", "");
}

void TMsSqlDBLogonOption::WriteIni(TMyIniFile& ini, const std::string& section) {
  TDBLogonOption::WriteIni(ini, section);
  ini.WriteString(section, "Server", Server);
  ini.WriteString(section, "Port", Port);
  ini.WriteString(section, "Authentication", Authentication);
  // Unlike WriteRegistry, this writes the user name for either authentication.
  ini.WriteString(section, "Username", Username);
  ini.WriteString(section, "Database", Database);
}

}  // namespace larkspan
