/*
 * Manages one database logon: the connection and option object that TDBObjectFactory makes for a
 * kind, plus an optional SSH tunnel. Each logon path loads the option object from its source and
 * goes through Connect, which applies the options, opens the tunnel when asked and then the
 * connection, masking passwords in its errors. OpenBeside copies another logon's settings and
 * borrows its open tunnel. CheckConnection tests with the helper's test statement and reconnects
 * once, reporting failures through ShowErrorDialog.
 */
#include "db/UDBLogon.h"

#include <stdexcept>

#include "core/UErrorDialog.h"
#include "db/UDBObjectFactory.h"
#include "db/UPasswordCipher.h"
#include "log/ULog.h"
#include "platform/data/Query.h"

namespace larkspan {

TDBLogon::TDBLogon(std::string dbType)
    : DBType(std::move(dbType)),
      connection_(TDBObjectFactory::NewConnection(DBType)),
      ssh_(std::make_unique<TSSHConnection>()),
      option_(TDBObjectFactory::NewDBLogonOption(DBType)) {
  // The option object sets up the fresh connection before any logon loads settings into it.
  option_->InitConnection(*connection_);
}

TDBLogon::~TDBLogon() {
  // Errors from closing the tunnel are swallowed so that the connection is still closed.
  try {
    ssh_->Close();
  } catch (const std::exception&) {
    // Shutting down: nothing to report to.
  }
  connection_->Close();
}

void TDBLogon::OpenTunnel() {
  ssh_->RemotePort = connection_->Port;
  ssh_->Open();
  // Once the tunnel is open, the connection is redirected to its local end on this machine.
  connection_->Server = "127.0.0.1";
  connection_->Port = ssh_->LocalPort;
  // Marks that this logon opened its own tunnel, so CheckConnection reopens it on reconnect.
  tunnelled_ = true;
}

bool TDBLogon::OpenConnection() {
  // Closing first and clearing the flag lets a repeated call start from scratch.
  connection_->Close();
  tunnelled_ = false;
  if (option_->UseSSH) OpenTunnel();
  connection_->Open();
  return connection_->Connected();
}

void TDBLogon::ReopenTunnel() {
  try {
    ssh_->Open();
  } catch (const std::exception& e) {
    ssh_->Close();
    // On failure the tunnel is closed and the SSH password masked out of the message before it is
    // raised.
    throw std::runtime_error(
        "The SSH tunnel to " + ssh_->Host +
        " is down and cannot be opened again, so the database " + connection_->Database +
        " was not reconnected: " + MaskPassword(e.what(), option_->SSHOption.SSHPassword));
  }
  // The connection takes the local port the reopened tunnel reports.
  connection_->Port = ssh_->LocalPort;
}

bool TDBLogon::Connect(const std::string& prefix) {
  tunnelled_ = false;
  option_->ApplyToConnectionAndSSH(*connection_, *ssh_);
  // Read after the options are applied, so error texts name the database just set.
  const std::string database = connection_->Database;
  if (option_->UseSSH) {
    try {
      OpenTunnel();
    } catch (const std::exception& e) {
      throw std::runtime_error(prefix + database + ". At SSH connect: " +
                               MaskPassword(e.what(), option_->SSHOption.SSHPassword));
    }
  }
  try {
    connection_->Open();
  } catch (const std::exception& e) {
    // Connection errors mask the database password, while tunnel errors above mask the SSH
    // password.
    throw std::runtime_error(prefix + database + ". " + MaskPassword(e.what(), option_->Password));
  }
  return connection_->Connected();
}

bool TDBLogon::LogonByIni(const std::string& fileName, const std::string& section) {
  option_->LoadFromIni(fileName, section);
  const bool connected = Connect("Can not via ini login database ");
  // Runs whenever Connect returns, even when it reports not connected; a thrown error skips it.
  option_->AfterConnect(*connection_);
  return connected;
}

bool TDBLogon::LogonByRegistry(const std::string& name) {
  option_->LoadFromRegistry(name);
  // The logon dialog's path: no AfterConnect, which only unattended logons run.
  return Connect("Can not login database ");
}

bool TDBLogon::LogonByParams(const TStringList& params) {
  option_->LoadFromParams(params);
  // The command line never asks for a tunnel.
  option_->UseSSH = false;
  const bool connected = Connect("Can not via cmd login database ");
  option_->AfterConnect(*connection_);
  return connected;
}

void TDBLogon::OpenBeside(TDBLogon& main) {
  connection_->Close();
  tunnelled_ = false;
  // The tunnel is borrowed only when main opened one itself; this logon's own tunnelled_ stays
  // false, so it never reopens the borrowed one.
  lentTunnel_ = main.tunnelled_ ? main.ssh_.get() : nullptr;
  option_->LoadFromConnectionAndSSH(*main.connection_, *main.ssh_);
  option_->UseSSH = main.option_->UseSSH;
  option_->SSHOption = main.option_->SSHOption;
  const data::TConnection& from = *main.connection_;
  connection_->Server = from.Server;
  connection_->Port = from.Port;
  connection_->Database = from.Database;
  connection_->Username = from.Username;
  connection_->Password = from.Password;
  connection_->LoginPrompt = from.LoginPrompt;
  connection_->ReadTimeout = from.ReadTimeout;
  connection_->SpecificOptions = from.SpecificOptions;
  // A borrowed tunnel that is down fails before Open, so the connection is not opened on a local
  // port no tunnel holds.
  if (lentTunnel_ && !lentTunnel_->Active()) throw std::runtime_error(TunnelDownText(*lentTunnel_));
  connection_->Open();
}

std::string TDBLogon::TunnelDownText(const TSSHConnection& tunnel) const {
  return "The SSH tunnel to " + tunnel.Host + " is down, so the database " + connection_->Database +
         " was not connected";
}

bool TDBLogon::TestStatementWorks(std::string& error) {
  // A fresh helper for the provider supplies the test statement; with none, the connected flag is
  // the answer.
  const auto helper = TDBObjectFactory::NewDBHelper(connection_->ProviderName);
  const std::string sql = helper->GetTestSql();
  if (sql.empty()) return connection_->Connected();
  try {
    data::TQuery query(*connection_);
    query.SetSQL(sql);
    query.Open();
    return true;
  } catch (const std::exception& e) {
    // The masked error goes back to the caller through the out parameter.
    error = MaskPassword(e.what(), option_->Password);
    TLog::GetGlobalLogger().Debug("TDBLogon.CheckConnection: " + error);
    return false;
  }
}

bool TDBLogon::CheckConnection() {
  std::string error;
  // A connection reported as connected that passes the test returns at once.
  if (connection_->Connected() && TestStatementWorks(error)) return true;
  // A connection still marked open may be dead: reconnect and test again.
  try {
    connection_->Close();
    // The old tunnel may be gone, its local port free for any program to
    // take: a tunnelled logon goes only through a tunnel opened just now.
    if (tunnelled_) ReopenTunnel();
    // A borrowed tunnel is never reopened here; when it is down, the check fails with its text.
    if (lentTunnel_ && !lentTunnel_->Active()) throw std::runtime_error(TunnelDownText(*lentTunnel_));
    connection_->Open();
  } catch (const std::exception& e) {
    ShowErrorDialog(MaskPassword(e.what(), option_->Password));
    return false;
  }
  // After reconnecting, the statement is tested again and its error shown if it still fails.
  if (TestStatementWorks(error)) return true;
  ShowErrorDialog(error);
  return false;
}

std::string TDBLogon::GetConnectionName() const { return option_->GetConnectionName(*connection_); }

void TDBLogon::Disconnect() {
  connection_->Close();
  // The tunnel is closed after the connection that runs through it.
  ssh_->Close();
}

}  // namespace larkspan
