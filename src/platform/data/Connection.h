#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data/DataError.h"
#include "platform/data/Driver.h"

namespace larkspan::data {

// A connection to one database, by provider name ("SQL Server", "MySQL").
// Settings are plain fields so that logon options can copy them in and out.
//
// Servers reached through these client libraries serve one streaming result
// per connection at a time. When a statement runs while another statement's
// result is still being read, the connection runs it on a side connection
// with the same settings (opened on demand, closed with this one), so that
// counting or catalog queries work while a reader streams. Inside a
// transaction that would escape the transaction, so it fails instead.
class TQuery;

class TConnection {
public:
  TConnection() = default;
  explicit TConnection(std::string providerName) : ProviderName(std::move(providerName)) {}
  ~TConnection();
  TConnection(const TConnection&) = delete;
  TConnection& operator=(const TConnection&) = delete;

  std::string ProviderName;
  std::string Server;
  int Port = 0;
  std::string Database;
  std::string Username;
  std::string Password;
  bool LoginPrompt = false;  // never prompts; kept for callers that set it
  // Seconds a statement waits for the server's next answer before it fails;
  // 0 waits for ever.
  int ReadTimeout = 0;
  std::map<std::string, std::string> SpecificOptions;

  void Open();
  void Close();
  bool Connected() const;
  // Opens when closed (does nothing when open).
  void Connect() { if (!Connected()) Open(); }

  std::string ServerVersion();

  void StartTransaction();
  // A commit or rollback that fails closes the connection (the server then
  // rolls back whatever it has not committed) and passes the error on.
  void Commit();
  void Rollback();
  bool InTransaction() const { return inTransaction_; }

  // Runs a statement without parameters and discards any result.
  void ExecSQL(const std::string& sql);
  // Runs a statement that loads rows from a client-side file, with the
  // source's data in its place (see TLocalDataSource).
  TLocalDataOutcome ExecWithLocalData(const std::string& sql, TLocalDataSource& source);

  // The text escaped for use between single quotes on this connection.
  std::string EscapeString(std::string_view text);
  // The same, appended to `out` (no allocation once its capacity suffices).
  void AppendEscaped(std::string& out, std::string_view text);

  TConnectionSettings Settings() const;

  // --- for TQuery / TMetaData ---
  // A physical connection whose results are all consumed: the main one when
  // free, else a side connection.
  TDriverConnection& FreeDriver();
  bool IsMainDriver(const TDriverConnection& driver) const;
  // Marks a physical connection as streaming (or free again).
  void SetStreaming(TDriverConnection& driver, bool streaming);
  // Queries on this connection drop their statements before it closes.
  void Attach(TQuery* query) { queries_.push_back(query); }
  void Detach(TQuery* query) { std::erase(queries_, query); }

private:
  struct Physical {
    std::unique_ptr<TDriverConnection> driver;
    bool streaming = false;
  };

  std::unique_ptr<TDriverConnection> NewOpenDriver();
  void EndTransaction(void (TDriverConnection::*end)());
  Physical* Find(TDriverConnection& driver);
  void RequireOpen() const;

  std::vector<Physical> physicals_;  // [0] is the main connection
  bool inTransaction_ = false;
  std::vector<TQuery*> queries_;
};

}  // namespace larkspan::data
