/*
 * Builds and tears down the per-kind objects of one side. The constructor creates the logon first,
 * then gives that logon's connection to the dictionary and to the executor, so both keep a pointer
 * into an object the logon owns. The static operations build kind classes by a class name made
 * from the kind and a role word, passing the generic base class name alongside.
 */
#include "db/UDBObjectFactory.h"

#include "core/URttiUtil.h"
#include "db/ULogonConfig.h"

namespace larkspan {

// Member order matters here: logon_ is declared before dictionary_ and executor_, so it already
// exists when their initializers ask for its connection. dbType_ is read instead of the moved-from
// parameter.
TDBObjectFactory::TDBObjectFactory(std::string dbType)
    : dbType_(std::move(dbType)),
      logon_(NewDBLogon(dbType_)),
      dictionary_(NewDBDictionary(logon_->GetConnection())),
      executor_(NewSqlExecutor(logon_->GetConnection())) {}

// The executor and the dictionary hold the logon's connection by pointer, so they are released
// before the logon that owns it.
TDBObjectFactory::~TDBObjectFactory() {
  executor_.reset();
  dictionary_.reset();
  logon_.reset();
}

// The kind is reduced to its short name before the provider lookup, so a short name and a provider
// name give the same provider.
std::unique_ptr<data::TConnection> TDBObjectFactory::NewConnection(const std::string& kind) {
  auto connection = std::make_unique<data::TConnection>(GetProviderName(GetShortDBType(kind)));
  connection->LoginPrompt = false;
  connection->ReadTimeout = LogonReadTimeout();
  return connection;
}

// The class is chosen from the connection's provider name, not from a kind argument. The
// dictionary keeps a pointer to the connection, which must outlive it.
std::unique_ptr<TDBDictionary> TDBObjectFactory::NewDBDictionary(data::TConnection& connection) {
  auto dictionary = TRttiUtil::CreateObjectOf<TDBDictionary>(
      GetKindClassName(connection.ProviderName, "DBDictionary"), "TDBDictionary");
  dictionary->SetConnection(&connection);
  return dictionary;
}

std::unique_ptr<TDBHelper> TDBObjectFactory::NewDBHelper(const std::string& kind) {
  return TRttiUtil::CreateObjectOf<TDBHelper>(GetKindClassName(kind, "DBHelper"), "TDBHelper");
}

std::unique_ptr<TDBLogonOption> TDBObjectFactory::NewDBLogonOption(const std::string& kind) {
  return TRttiUtil::CreateObjectOf<TDBLogonOption>(GetKindClassName(kind, "DBLogonOption"),
                                                   "TDBLogonOption");
}

std::unique_ptr<TDBLogon> TDBObjectFactory::NewDBLogon(const std::string& kind) {
  return std::make_unique<TDBLogon>(kind);
}

// Every kind gets the same executor class; only the connection differs.
std::unique_ptr<TSqlExecutor> TDBObjectFactory::NewSqlExecutor(data::TConnection& connection) {
  auto executor = std::make_unique<TUniSqlExecutor>();
  executor->SetConnection(&connection);
  return executor;
}

}  // namespace larkspan
