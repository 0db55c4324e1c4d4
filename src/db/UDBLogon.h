#pragma once

#include <memory>
#include <string>

#include "db/ULogonOption.h"
#include "db/USSHConnection.h"
#include "platform/StringList.h"
#include "platform/data/Connection.h"

namespace larkspan {

// Owns the connection of one database kind and logs on to it: from an INI
// section, from command-line parameters, or (in the workbench) through the
// logon dialog, optionally through an SSH tunnel.
class TDBLogon {
public:
  explicit TDBLogon(std::string dbType);
  ~TDBLogon();
  TDBLogon(const TDBLogon&) = delete;
  TDBLogon& operator=(const TDBLogon&) = delete;

  const std::string DBType;

  TDBLogonOption& GetLogonOption() { return *option_; }
  data::TConnection& GetConnection() { return *connection_; }
  TSSHConnection& GetSSHConnection() { return *ssh_; }

  // The unattended logons; both call the option's AfterConnect.
  // "Can not via ini login database <db>. [At SSH connect: ]<message>" on failure.
  bool LogonByIni(const std::string& fileName, const std::string& section);
  // "Can not via cmd login database <db>. <message>" on failure.
  bool LogonByParams(const TStringList& params);
  // Logs on with a saved entry of the recent-databases list (the logon
  // dialog's path), through the tunnel when the entry says so; no
  // AfterConnect.
  bool LogonByRegistry(const std::string& name);
  // Opens another connection with the settings of `main`'s open one, for
  // work beside it. A tunnelled `main` lends its tunnel: this connection
  // goes through the tunnel's local end, no second SSH session is opened,
  // and reconnecting fails once that tunnel is down (its port may then be
  // anybody's). Errors pass unchanged; no AfterConnect (`main` ran it).
  void OpenBeside(TDBLogon& main);
  // Makes sure the connection works: runs the kind's test statement, and
  // when that fails reconnects and tests again; a tunnelled logon reconnects
  // through a tunnel opened anew (its server key checked again), or fails
  // saying the tunnel is down. An error is shown to the user; the result
  // tells whether the connection works. Never raises.
  bool CheckConnection();
  std::string GetConnectionName() const;
  // Closes the connection, then the tunnel.
  void Disconnect();
  bool IsConnected() const { return connection_->Connected(); }

  // Points the connection at the tunnel's local end after opening it.
  void OpenTunnel();
  // The logon dialog's path, with the option already applied: opens the
  // tunnel when the option asks for one, then the connection. Errors pass
  // unchanged; no AfterConnect.
  bool OpenConnection();

private:
  // False with the reason in `error` when the kind's test statement fails.
  bool TestStatementWorks(std::string& error);
  // Opens the tunnel when asked and connects; errors get `prefix`.
  bool Connect(const std::string& prefix);
  // Opens the tunnel of the last tunnelled logon again and points the
  // connection at its (possibly new) local port; fails saying the tunnel is
  // down.
  void ReopenTunnel();
  std::string TunnelDownText(const TSSHConnection& tunnel) const;

  std::unique_ptr<data::TConnection> connection_;
  std::unique_ptr<TSSHConnection> ssh_;
  std::unique_ptr<TDBLogonOption> option_;
  bool tunnelled_ = false;  // the last logon went through ssh_
  const TSSHConnection* lentTunnel_ = nullptr;  // OpenBeside's tunnel of another logon
};

}  // namespace larkspan
