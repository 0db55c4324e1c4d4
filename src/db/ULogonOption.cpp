/*
 * Stores and restores logon options in the registry and in INI sections, and builds connection
 * names. The public Load and Save operations open the store and call the virtual Read and Write
 * hooks; TDBLogonOption calls its base first and then adds its kind's values, so each class
 * extends the same record. Passwords are written only through EncryptPassword, with
 * PasswordEncrypted written as true. On reading, they are decrypted only when that flag is stored.
 * Each kind has one registry key, and each saved logon is a subkey under its escaped name.
 */
#include "db/ULogonOption.h"

#include <cstdint>

#include "db/UPasswordCipher.h"
#include "db/USSHConnection.h"
#include "platform/FileUtil.h"
#include "platform/FlagText.h"
#include "platform/IniFile.h"
#include "platform/Registry.h"
#include "platform/Utf8.h"
#include "platform/data/Connection.h"

namespace larkspan {

// Gives a parameter two accepted names, and a value that is blank after trimming counts as absent:
// first = '  ' and second = 'db1' gives 'db1'.
std::string ParamValue(const TStringList& params, const std::string& first, const std::string& second) {
  const std::string value(TrimBlanks(params.Value(first)));
  if (!value.empty()) return value;
  return std::string(TrimBlanks(params.Value(second)));
}

// A backslash would split the registry path into nested keys, so 'host\SQLEXPRESS' is stored as
// 'host//SQLEXPRESS'.
std::string TLogonOption::EscapeName(const std::string& name) { return Replaced(name, "\\", "//"); }

std::string TLogonOption::UnescapeName(const std::string& name) {
  return Replaced(Replaced(name, "//", "\\"), "_$slash$_", "\\");
}

std::string TLogonOption::GetEntryKey(const std::string& name) const {
  return GetRegistryKey() + "\\" + EscapeName(name);
}

// Every subkey other than LastTime counts as a saved entry and is returned in its unescaped form.
TStringList TLogonOption::GetRecentNames() const {
  TRegistry registry;
  registry.OpenKey(GetRegistryKey(), true);
  TStringList names;
  for (const auto& key : registry.GetKeyNames()) {
    if (key == "LastTime") continue;
    names.Add(UnescapeName(key));
  }
  return names;
}

// The role picks the value name: role 'Source' reads 'LastSourceServer'.
std::string TLogonOption::GetLastName(const std::string& role) const {
  TRegistry registry;
  registry.OpenKey(GetRegistryKey(), true);
  return registry.ReadString("Last" + role + "Server");
}

void TLogonOption::SetLastName(const std::string& name, const std::string& role) {
  TRegistry registry;
  registry.OpenKey(GetRegistryKey(), true);
  registry.WriteString("Last" + role + "Server", name);
}

void TLogonOption::LoadFromRegistry(const std::string& name) {
  TRegistry registry;
  registry.OpenKey(GetEntryKey(name), true);
  ReadRegistry(registry);
}

// The writes run inside an update that is committed only after WriteRegistry returns, so an
// exception leaves it uncommitted.
void TLogonOption::SaveToRegistry(const std::string& name) {
  TRegistry registry;
  TRegistryUpdate update(registry);
  registry.OpenKey(GetEntryKey(name), true);
  WriteRegistry(registry);
  update.Commit();
}

// Only loading expands the file name; SaveToIni uses fileName as given.
void TLogonOption::LoadFromIni(const std::string& fileName, const std::string& section) {
  const TMyIniFile ini(ExpandFileName(fileName));
  ReadIni(ini, section);
}

void TLogonOption::SaveToIni(const std::string& fileName, const std::string& section) {
  TMyIniFile ini(fileName);
  TIniFileUpdate update(ini);
  WriteIni(ini, section);
  update.Commit();
}

void TLogonOption::ReadRegistry(TRegistry& registry) {
  // A missing value is read as false without calling ReadBool, so an entry without the value loads
  // the flag as unset.
  SavePassword = registry.ValueExists("Save Password") && registry.ReadBool("Save Password");
  PasswordEncrypted = registry.ValueExists("PasswordEncrypted") && registry.ReadBool("PasswordEncrypted");
  Password = registry.ReadString("Password");
  // A password stored without the flag is taken as plain text. Decryption raises for text that is
  // not hex.
  if (PasswordEncrypted && !Password.empty()) Password = DecryptPassword(Password);
}

void TLogonOption::WriteRegistry(TRegistry& registry) {
  registry.WriteBool("Save Password", SavePassword);
  // The flag is written as true whatever was read, because the password is always encrypted here.
  // With SavePassword off, an empty password is written, which replaces any earlier one.
  registry.WriteBool("PasswordEncrypted", true);
  registry.WriteString("Password", SavePassword && !Password.empty() ? EncryptPassword(Password) : "");
}

void TLogonOption::ReadIni(const TMyIniFile& ini, const std::string& section) {
  SavePassword = ini.ReadBool(section, "SavePassword", false);
  PasswordEncrypted = ini.ReadBool(section, "PasswordEncrypted", false);
  Password = ini.ReadString(section, "Password", "");
  if (PasswordEncrypted && !Password.empty()) Password = DecryptPassword(Password);
}

void TLogonOption::WriteIni(TMyIniFile& ini, const std::string& section) {
  ini.WriteBool(section, "SavePassword", SavePassword);
  ini.WriteBool(section, "PasswordEncrypted", true);
  // An unattended run needs the password whatever SavePassword says.
  ini.WriteString(section, "Password", Password.empty() ? "" : EncryptPassword(Password));
}

// Two kinds use a shorter word in the key: 'PostgreSQL' gives a key ending in 'PostgresList'.
// Every other kind is used as GetDBType returns it.
std::string TDBLogonOption::GetRegistryKey() const {
  std::string word = GetDBType();
  if (word == "PostgreSQL") word = "Postgres";
  if (word == "SQL Server") word = "SqlServer";
  return "Software\\Tavorin\\" + word + "List";
}

std::string TDBLogonOption::GetLogText() const {
  return "DBType: " + GetDBType() + ", UseSSH: " + BoolToFlagText(UseSSH) + ", UseUnicode: " + UseUnicode;
}

// UseSSH reflects whether the tunnel is running now, not a stored setting.
void TDBLogonOption::LoadFromConnectionAndSSH(const data::TConnection& connection,
                                              const TSSHConnection& ssh) {
  UseSSH = ssh.Active();
  SSHOption.AssignFromSSH(ssh);
  LoadFromConnection(connection);
}

// UseSSH is not consulted; the SSH settings are copied into the tunnel either way.
void TDBLogonOption::ApplyToConnectionAndSSH(data::TConnection& connection, TSSHConnection& ssh) const {
  SSHOption.AssignToSSH(ssh);
  ApplyToConnection(connection);
}

std::string TDBLogonOption::GetConnectionName(const data::TConnection& connection) const {
  return ConnectionText(connection.Username, connection.Server, connection.Port, connection.Database);
}

// Each present part adds its separator, then one trailing colon is dropped. For example, user
// 'sa', server 'db', port 1433 and no database give 'sa@db:1433:' and then 'sa@db:1433'. A port of
// 0 or below is left out.
std::string ConnectionText(const std::string& user, const std::string& server, int port,
                           const std::string& database) {
  std::string text;
  if (!user.empty()) text += user + "@";
  if (!server.empty()) text += server + ":";
  if (port > 0) text += std::to_string(port) + ":";
  if (!database.empty()) text += database;
  if (text.ends_with(':')) text.pop_back();
  return text;
}

// The range check stops a value that fits long long but not int from wrapping: '99999999999'
// returns fallback. Negative numbers within the int range pass through.
int PortOrDefault(const std::string& text, int fallback) {
  long long port = 0;
  return TryParseInteger(text, port) && port >= INT32_MIN && port <= INT32_MAX ? static_cast<int>(port)
                                                                              : fallback;
}

// UseUnicode becomes 'True' or 'False' from a stored value, or '0' when none is stored. The SSH
// settings are read only when UseSSH is set.
void TDBLogonOption::ReadRegistry(TRegistry& registry) {
  TLogonOption::ReadRegistry(registry);
  UseUnicode = registry.ValueExists("UseUnicode") ? (registry.ReadBool("UseUnicode") ? "True" : "False")
                                                 : "0";
  UseSSH = registry.ValueExists("UseSSH") && registry.ReadBool("UseSSH");
  if (UseSSH) SSHOption.LoadFromRegistry(registry);
}

void TDBLogonOption::WriteRegistry(TRegistry& registry) {
  TLogonOption::WriteRegistry(registry);
  registry.WriteBool("UseUnicode", FlagTextToBool(UseUnicode));
  registry.WriteBool("UseSSH", UseSSH);
  if (UseSSH) SSHOption.SaveToRegistry(registry);
}

// Unlike the registry path, a missing UseUnicode here gives 'False'.
void TDBLogonOption::ReadIni(const TMyIniFile& ini, const std::string& section) {
  TLogonOption::ReadIni(ini, section);
  UseUnicode = ini.ReadBool(section, "UseUnicode", false) ? "True" : "False";
  UseSSH = ini.ReadBool(section, "UseSSH", false);
  if (UseSSH) SSHOption.LoadFromIni(ini, section);
}

void TDBLogonOption::WriteIni(TMyIniFile& ini, const std::string& section) {
  TLogonOption::WriteIni(ini, section);
  ini.WriteBool(section, "UseUnicode", FlagTextToBool(UseUnicode));
  ini.WriteBool(section, "UseSSH", UseSSH);
  // DBType is written only to the INI section, so a section records its own kind; in the registry
  // the key already names it.
  ini.WriteString(section, "DBType", GetDBType());
  if (UseSSH) SSHOption.SaveToIni(ini, section);
}

}  // namespace larkspan
