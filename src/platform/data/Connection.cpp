/*
 * Keeps one main physical connection plus side connections that are opened only on demand, all
 * built by the provider factory from a fresh copy of the public fields. FreeDriver hands out the
 * main driver unless SetStreaming has marked it busy. Otherwise it reuses a free, connected side
 * driver or opens a new one, and refuses inside a transaction, which lives only on the main
 * driver. Close shuts the drivers that allow it first, then notifies the attached queries, then
 * closes every driver while ignoring errors. Commit and Rollback share EndTransaction, which
 * closes everything when the server call fails.
 */
#include "platform/data/Connection.h"

#include "platform/data/Query.h"

namespace larkspan::data {

TConnection::~TConnection() { Close(); }

TConnectionSettings TConnection::Settings() const {
  TConnectionSettings settings;
  settings.ProviderName = ProviderName;
  settings.Server = Server;
  settings.Port = Port;
  settings.Database = Database;
  settings.Username = Username;
  settings.Password = Password;
  settings.ReadTimeout = ReadTimeout;
  settings.SpecificOptions = SpecificOptions;
  return settings;
}

// Settings() is read at each call, so a side connection opened later uses the fields as they are
// at that moment, not as they were at Open.
std::unique_ptr<TDriverConnection> TConnection::NewOpenDriver() {
  auto driver = NewDriverConnection(ProviderName);
  if (!driver) throw EDatabaseError("Unknown provider: \"" + ProviderName + "\"");
  driver->Open(Settings());
  return driver;
}

void TConnection::Open() {
  // Reopening first drops every existing physical connection and notifies the queries, so no side
  // connection outlives the reopen.
  Close();
  Physical main;
  main.driver = NewOpenDriver();
  physicals_.push_back(std::move(main));
}

void TConnection::Close() {
  // Where the driver allows it, close first: a streaming result is then
  // dropped at once rather than read to its end.
  for (auto& physical : physicals_) {
    if (!physical.driver->ClosesBeforeStatements()) continue;
    try {
      physical.driver->Close();
    } catch (const std::exception&) {
    }
  }
  // Queries are notified between the two passes, so a driver that cannot be closed before its
  // statements still has its link while they are dropped.
  for (TQuery* query : queries_) query->Disconnected();
  for (auto& physical : physicals_) {
    try {
      physical.driver->Close();
    } catch (const std::exception&) {
      // Closing a connection whose server is gone is not an error worth raising.
    }
  }
  // Destroying the drivers ends any open transaction on the server, so the flag is cleared with
  // them.
  physicals_.clear();
  inTransaction_ = false;
}

bool TConnection::Connected() const {
  // Only the main driver decides this; a side connection that has dropped does not make the
  // connection count as closed.
  return !physicals_.empty() && physicals_.front().driver->Connected();
}

void TConnection::RequireOpen() const {
  if (!Connected()) throw EDatabaseError("The connection is not open");
}

std::string TConnection::ServerVersion() {
  RequireOpen();
  return physicals_.front().driver->ServerVersion();
}

void TConnection::StartTransaction() {
  RequireOpen();
  physicals_.front().driver->StartTransaction();
  // The flag is set only after the driver succeeded, and it is the reason FreeDriver refuses to
  // move statements to a side connection.
  inTransaction_ = true;
}

void TConnection::Commit() { EndTransaction(&TDriverConnection::Commit); }

void TConnection::Rollback() { EndTransaction(&TDriverConnection::Rollback); }

void TConnection::EndTransaction(void (TDriverConnection::*end)()) {
  RequireOpen();
  // The member pointer lets Commit and Rollback share the close-and-rethrow handling.
  try {
    (*physicals_.front().driver.*end)();
  } catch (...) {
    // The transaction may still be open on the server: without its
    // connection the server rolls it back, and nothing later can commit it.
    Close();
    throw;
  }
  // This is reached only on success; on failure Close has already cleared the flag.
  inTransaction_ = false;
}

void TConnection::ExecSQL(const std::string& sql) {
  // Every result set is drained and the cursor closed, so the chosen driver is free again
  // afterwards and never needs marking as streaming.
  TDriverConnection& driver = FreeDriver();
  auto statement = driver.NewStatement();
  statement->Execute(sql, {});
  while (statement->NextResult()) {
  }
  statement->CloseCursor();
}

TLocalDataOutcome TConnection::ExecWithLocalData(const std::string& sql, TLocalDataSource& source) {
  return FreeDriver().ExecuteWithLocalData(sql, source);
}

std::string TConnection::EscapeString(std::string_view text) {
  RequireOpen();
  return physicals_.front().driver->EscapeString(text);
}

void TConnection::AppendEscaped(std::string& out, std::string_view text) {
  RequireOpen();
  physicals_.front().driver->AppendEscaped(out, text);
}

TDriverConnection& TConnection::FreeDriver() {
  RequireOpen();
  if (!physicals_.front().streaming) return *physicals_.front().driver;
  if (inTransaction_) {
    throw EDatabaseError(
        "Another statement's result is still being read on this connection inside a transaction");
  }
  for (std::size_t i = 1; i < physicals_.size(); ++i) {
    // Side drivers that are streaming or have lost their link are skipped but stay in the list
    // until Close. For example, with the main driver and side 1 both streaming, a new side 2 is
    // opened.
    if (!physicals_[i].streaming && physicals_[i].driver->Connected()) return *physicals_[i].driver;
  }
  Physical side;
  side.driver = NewOpenDriver();
  // The vector may reallocate here, but each Physical holds its driver through a unique_ptr, so
  // references handed out earlier stay valid.
  physicals_.push_back(std::move(side));
  return *physicals_.back().driver;
}

bool TConnection::IsMainDriver(const TDriverConnection& driver) const {
  return !physicals_.empty() && physicals_.front().driver.get() == &driver;
}

TConnection::Physical* TConnection::Find(TDriverConnection& driver) {
  for (auto& physical : physicals_) {
    if (physical.driver.get() == &driver) return &physical;
  }
  return nullptr;
}

void TConnection::SetStreaming(TDriverConnection& driver, bool streaming) {
  // A driver not owned by this connection, for example one from before a Close, is silently
  // ignored.
  if (Physical* physical = Find(driver)) physical->streaming = streaming;
}

}  // namespace larkspan::data
