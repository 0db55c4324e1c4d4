/*
 * Copies the SSH tunnel settings between this option and a TSSHConnection, and stores them in the
 * registry or in an INI section. Every save marks the password as encrypted and writes it through
 * EncryptPassword. A later load decrypts only when that flag is set and the text is non-empty, so
 * it gets the plain password back. Only host, port, user name and password cross over to the
 * tunnel; the save flag stays with the option.
 */
#include "db/USSHConnectionOption.h"

#include "db/UPasswordCipher.h"
#include "db/USSHConnection.h"
#include "platform/IniFile.h"
#include "platform/Registry.h"

namespace larkspan {

void TSSHConnectionOption::AssignFromSSH(const TSSHConnection& ssh) {
  SSHHost = ssh.Host;
  SSHPort = ssh.Port;
  SSHUserName = ssh.UserName;
  SSHPassword = ssh.Password;
}

// Call this before TSSHConnection::Open; the tunnel keeps its own LocalPort and RemotePort.
void TSSHConnectionOption::AssignToSSH(TSSHConnection& ssh) const {
  ssh.Host = SSHHost;
  ssh.Port = SSHPort;
  ssh.UserName = SSHUserName;
  ssh.Password = SSHPassword;
}

void TSSHConnectionOption::LoadFromRegistry(TRegistry& registry) {
  SSHHost = registry.ReadString("SSHHost");
  SSHPort = registry.ReadInteger("SSHPort");
  SSHUserName = registry.ReadString("SSHUserName");
  SSHSavePassword = registry.ReadBool("SSHSavePassword");
  // An entry without the flag reads as false, so a password stored without it is used as it
  // stands.
  SSHPasswordEncrypted =
      registry.ValueExists("SSHPasswordEncrypted") && registry.ReadBool("SSHPasswordEncrypted");
  SSHPassword = registry.ReadString("SSHPassword");
  // An empty password is never passed to DecryptPassword.
  if (SSHPasswordEncrypted && !SSHPassword.empty()) SSHPassword = DecryptPassword(SSHPassword);
}

void TSSHConnectionOption::SaveToRegistry(TRegistry& registry) const {
  registry.WriteString("SSHHost", SSHHost);
  registry.WriteInteger("SSHPort", SSHPort);
  registry.WriteString("SSHUserName", SSHUserName);
  registry.WriteBool("SSHSavePassword", SSHSavePassword);
  // The flag is always true because the password written below is either encrypted or empty; with
  // SSHSavePassword off, an empty string replaces any stored password.
  registry.WriteBool("SSHPasswordEncrypted", true);
  registry.WriteString("SSHPassword",
                       SSHSavePassword && !SSHPassword.empty() ? EncryptPassword(SSHPassword) : "");
}

void TSSHConnectionOption::LoadFromIni(const TMyIniFile& ini, const std::string& section) {
  SSHHost = ini.ReadString(section, "SSHHost", "");
  // A section without a port gives 22; the registry path sets no default of its own.
  SSHPort = ini.ReadInteger(section, "SSHPort", 22);
  SSHUserName = ini.ReadString(section, "SSHUserName", "");
  SSHSavePassword = ini.ReadBool(section, "SSHSavePassword", false);
  SSHPasswordEncrypted = ini.ReadBool(section, "SSHPasswordEncrypted", false);
  SSHPassword = ini.ReadString(section, "SSHPassword", "");
  if (SSHPasswordEncrypted && !SSHPassword.empty()) SSHPassword = DecryptPassword(SSHPassword);
}

void TSSHConnectionOption::SaveToIni(TMyIniFile& ini, const std::string& section) const {
  ini.WriteString(section, "SSHHost", SSHHost);
  ini.WriteInteger(section, "SSHPort", SSHPort);
  ini.WriteString(section, "SSHUserName", SSHUserName);
  ini.WriteBool(section, "SSHSavePassword", SSHSavePassword);
  ini.WriteBool(section, "SSHPasswordEncrypted", true);
  ini.WriteString(section, "SSHPassword", SSHPassword.empty() ? "" : EncryptPassword(SSHPassword));
}

}  // namespace larkspan
