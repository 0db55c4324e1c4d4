#pragma once

#include <cstdint>
#include <string>

namespace larkspan {

class TRegistry;
class TMyIniFile;
class TSSHConnection;

// The SSH tunnel settings of a logon; passwords are plain in memory and
// protected (EncryptPassword) wherever they are stored.
class TSSHConnectionOption {
public:
  std::string SSHHost;
  std::int32_t SSHPort = 0;
  std::string SSHUserName;
  bool SSHSavePassword = false;
  std::string SSHPassword;
  bool SSHPasswordEncrypted = false;

  void AssignFromSSH(const TSSHConnection& ssh);
  void AssignToSSH(TSSHConnection& ssh) const;

  // Reads from / writes to the open key of `registry`.
  void LoadFromRegistry(TRegistry& registry);
  void SaveToRegistry(TRegistry& registry) const;
  void LoadFromIni(const TMyIniFile& ini, const std::string& section);
  void SaveToIni(TMyIniFile& ini, const std::string& section) const;
};

}  // namespace larkspan
